// Start-up time and peak memory, against the empty window.

#include "figures.h"

#include "window/app_identity.h"

namespace {

struct StartSample {
    double seconds = 0;
    double peakMiB = 0;
};

StartSample StartAndClose(const std::wstring& program, const std::wstring& folder,
                          const wchar_t* windowClass) {
    LaunchedProgram launched(program, folder, windowClass);
    const StartSample sample{launched.StartSeconds(),
                             static_cast<double>(launched.PeakWorkingSet()) / kMiB};
    launched.Close();
    return sample;
}

} // namespace

StartMedians MeasureStart(const Options& options) {
    Say("Start: from CreateProcess until the window is shown, the process idle and the window\n"
        "answering; peak working set (GetProcessMemoryInfo) read right after that. Both\n"
        "programs start in the game folder.\n");
    Say("  %-4s %11s %11s %7s   %11s %11s %7s\n", "run", "program ms", "empty ms", "ratio",
        "program MiB", "empty MiB", "ratio");
    std::vector<double> timeRatios;
    std::vector<double> memoryRatios;
    std::vector<double> programTimes;
    std::vector<double> emptyTimes;
    StartSample program;
    StartSample empty;
    Alternate(
        options.runs,
        [&] { program = StartAndClose(options.program, options.game, kMainWindowClass); },
        [&] { empty = StartAndClose(options.empty, options.game, kEmptyWindowClass); },
        [&](int run, bool programFirst) {
            programTimes.push_back(program.seconds);
            emptyTimes.push_back(empty.seconds);
            timeRatios.push_back(program.seconds / empty.seconds);
            memoryRatios.push_back(program.peakMiB / empty.peakMiB);
            Say("  %-4d %11.1f %11.1f %7.3f   %11.1f %11.1f %7.3f   %s first\n", run + 1,
                program.seconds * 1000, empty.seconds * 1000, timeRatios.back(), program.peakMiB,
                empty.peakMiB, memoryRatios.back(), programFirst ? "program" : "empty");
        });
    JudgeRatio("Start until the window is idle", timeRatios, 1.35);
    JudgeRatio("Peak working set", memoryRatios, 1.5);
    return {SpreadOf(programTimes).median, SpreadOf(emptyTimes).median};
}
