// Runs one option of the switching code in the current folder, as the program's click does, for
// the interruption test, which kills it at chosen moments as a crash or a power cut would end the
// program in the middle of a switch. So that a kill can be aimed at the switch itself rather than
// at the process's start, it prints "ready" once loaded and waits for a line on its input before
// it switches. Then it prints what it would have shown the player, a message to a line, and
// "took <microseconds>". Usage: switch_runner OPTION; the exit code is the number of messages.

#include "tests/harness/clock.h"
#include "switching/switch_files.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    const Option* chosen = argc == 2 ? FindOption(argv[1]) : nullptr;
    if (!chosen)
        return 100;

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[8];
    if (!std::fgets(line, sizeof(line), stdin))
        return 101;

    const double start = Now();
    const Outcome outcome = Choose(*chosen);
    const double took = Now() - start;
    if (outcome)
        std::fwprintf(stdout, L"%ls\n", outcome->c_str());
    std::fwprintf(stdout, L"took %lld\n", static_cast<long long>(took * 1e6));
    std::fflush(stdout);
    return outcome ? 1 : 0;
}
