// Runs one option of the switching code in the current folder, as the program's click does, for
// the interruption test, which kills it at chosen moments as a crash or a power cut would end the
// program in the middle of a switch. So that a kill can be aimed at the switch itself rather than
// at the process's start, it prints "ready" once loaded and waits for a line on its input before
// it switches. Then it prints what it would have shown the player, a message to a line, and
// "took <microseconds>". Usage: switch_runner OPTION; the exit code is the number of messages.

#include "platform/clock.h"
#include "switching/options.h"

#include <windows.h>

#include <cstdio>

namespace {

class PrintingReporter final : public Reporter {
  public:
    void Show(const std::wstring& text) override {
        std::fwprintf(stdout, L"%ls\n", text.c_str());
        ++shown;
    }
    int shown = 0;
};

} // namespace

int main(int argc, char** argv) {
    const Option* chosen = argc == 2 ? FindOption(argv[1]) : nullptr;
    if (!chosen)
        return 100;

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[8];
    if (!std::fgets(line, sizeof(line), stdin))
        return 101;

    PrintingReporter reporter;
    const double start = Now();
    Choose(*chosen, reporter);
    std::fwprintf(stdout, L"took %lld\n", static_cast<long long>((Now() - start) * 1e6));
    std::fflush(stdout);
    return reporter.shown;
}
