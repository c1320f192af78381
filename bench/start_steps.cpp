// Where the start-up time goes: the program's extra steps, timed by the probe in fresh processes.

#include "figures.h"

#include "bench_error.h"

#include "platform/text.h"
#include "platform/handles.h"
#include "platform/error_text.h"

#include <cstdlib>
#include <utility>

namespace {

// Runs the probe once and returns its "<ms>\t<step>" lines, in seconds.
std::vector<std::pair<std::string, double>> RunProbe(const Options& options) {
    // Inheritable, so the probe can be handed the write end as its stdout and stderr.
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 1 << 16))
        throw BenchError(LastErrorText(L"CreatePipe"));
    const KernelHandle reader(readEnd);
    KernelHandle writer(writeEnd);
    // The read end is kept out of the child. Otherwise the probe would hold both ends, and the
    // pipe would never report an end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine =
        L"\"" + options.probe + L"\" \"" + options.program + L"\" \"" + options.empty + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION created{};
    // bInheritHandles is TRUE for the pipe's write end, and the probe runs in the game folder, as
    // the measured programs do.
    if (!CreateProcessW(options.probe.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, options.game.c_str(), &startup, &created))
        throw BenchError(LastErrorText(L"Starting " + options.probe));
    const KernelHandle process(created.hProcess);
    const KernelHandle thread(created.hThread);
    // Closing this side's copy of the write end leaves the probe as its only holder, so ReadFile
    // below stops once the probe has exited instead of waiting.
    writer.Reset(); // the pipe ends when the probe ends
    // The probe's few lines fit in the pipe, so it never waits for this side to read.
    if (WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0) {
        // A probe that hangs is ended before the error is raised, so it does not outlive the
        // benchmark.
        TerminateProcess(process.Get(), 1);
        throw BenchError(L"The start-up probe did not end within 60 s.");
    }
    std::string output;
    char buffer[4096];
    DWORD read = 0;
    // The loop reads what is left in the pipe until ReadFile fails at the closed write end or
    // returns zero bytes.
    while (ReadFile(reader.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        output.append(buffer, read);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    // The probe reports a failure as an "error" line and a nonzero exit code, so the output is
    // passed on as the message.
    if (exitCode != 0)
        throw BenchError(L"The start-up probe failed: " + Widen(output));

    std::vector<std::pair<std::string, double>> steps;
    size_t begin = 0;
    // Lines are split at their first tab; lines without a tab are skipped. For example,
    // "12.345\tCoInitializeEx\r" becomes ("CoInitializeEx", 0.012345) once the trailing \r is
    // trimmed.
    while (begin < output.size()) {
        size_t end = output.find('\n', begin);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(begin, end - begin);
        if (const size_t tab = line.find('\t'); tab != std::string::npos) {
            std::string name = line.substr(tab + 1);
            while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
                name.pop_back();
            steps.emplace_back(name, std::atof(line.substr(0, tab).c_str()) / 1000);
        }
        begin = end + 1;
    }
    if (steps.empty())
        throw BenchError(L"The start-up probe printed nothing.");
    return steps;
}

} // namespace

void BreakDownStart(const Options& options, const StartMedians& start) {
    std::vector<std::string> names;
    std::vector<std::vector<double>> seconds;
    // Run -1 warms the caches and is dropped, as in Rotate.
    for (int run = -1; run < options.runs; ++run) {
        const auto steps = RunProbe(options);
        if (run < 0)
            continue;
        // Steps are matched by their position in each run's output. The names come from the first
        // run that reaches that position.
        for (size_t i = 0; i < steps.size(); ++i) {
            if (names.size() <= i) {
                names.push_back(steps[i].first);
                seconds.emplace_back();
            }
            seconds[i].push_back(steps[i].second);
        }
    }
    Say("Start: the program took %.1f ms, its floor %.1f ms and the empty window %.1f ms "
        "(medians\nabove). The program's steps beyond the empty window's, timed one by one in "
        "fresh processes\n(median of %d, ms):\n",
        start.programSeconds * 1000, start.floorSeconds * 1000, start.emptySeconds * 1000,
        options.runs);
    // This is the sum of each step's median, not the median of each run's total.
    double sum = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const double median = SpreadOf(seconds[i]).median;
        sum += median;
        Say("  %8.2f  %s\n", median * 1000, names[i].c_str());
    }
    Say("  %8.2f  their sum, one after the other\n"
        "In the program, too, they come one after the other before the window is shown (the\n"
        "banner is decoded as the window applies its DPI). The floor takes the same steps; what\n"
        "the program takes beyond the floor (%.1f ms) is its controls, fonts, layout, icon and\n"
        "painting.\n\n",
        sum * 1000, (start.programSeconds - start.floorSeconds) * 1000);
}
