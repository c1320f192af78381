// Start-up time and peak memory: the program against its floor, a window with the program's
// manifest and banner (bench/banner_window.cpp), and the empty window (bench/empty_window.cpp).

#include "figures.h"

#include "window/app_identity.h"

namespace {

// The program may take this much longer than the floor, for its buttons, frames, labels, fonts,
// icon and layout.
constexpr double kStartBar = 1.10;
// And hold this much more memory than a window that has nothing of the program's.
constexpr double kMemoryBar = 1.5;

// One launch's figures: seconds until the window is idle, and peak working set in MiB.
struct StartSample {
    double seconds = 0;
    double peakMiB = 0;
};

// Each sample comes from a fresh process that is closed again before the next side starts, so no
// two measured programs run at once.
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
        "answering; peak working set (GetProcessMemoryInfo) read right after that. The three\n"
        "programs start in the game folder, in turn, each run beginning with the next.\n");
    Say("  %-4s %10s %9s %7s %9s %7s   %11s %9s %7s\n", "run", "program ms", "floor ms", "ratio",
        "empty ms", "ratio", "program MiB", "empty MiB", "ratio");
    // Indexed by the first value that Rotate passes, so this order must match the order of the
    // three lambdas given to Rotate.
    const char* const sides[] = {"program", "floor", "empty"};
    std::vector<double> floorRatios;
    std::vector<double> emptyRatios;
    std::vector<double> memoryRatios;
    std::vector<double> programTimes;
    std::vector<double> floorTimes;
    std::vector<double> emptyTimes;
    // Each side overwrites its sample on every run. Rotate calls afterRun only after all three
    // sides have run, so the row it prints pairs samples from a single run.
    StartSample program;
    StartSample floor;
    StartSample empty;
    Rotate(options.runs,
           {[&] { program = StartAndClose(options.program, options.game, kMainWindowClass); },
            [&] { floor = StartAndClose(options.floor, options.game, kBannerWindowClass); },
            [&] { empty = StartAndClose(options.empty, options.game, kEmptyWindowClass); }},
           [&](int run, size_t first) {
               programTimes.push_back(program.seconds);
               floorTimes.push_back(floor.seconds);
               emptyTimes.push_back(empty.seconds);
               // The ratios are taken per run, not from the medians. For example, program 120 ms
               // against floor 110 ms gives 1.091.
               floorRatios.push_back(program.seconds / floor.seconds);
               emptyRatios.push_back(program.seconds / empty.seconds);
               // Memory is compared with the empty window, not with the floor.
               memoryRatios.push_back(program.peakMiB / empty.peakMiB);
               Say("  %-4d %10.1f %9.1f %7.3f %9.1f %7.3f   %11.1f %9.1f %7.3f   %s first\n",
                   run + 1, program.seconds * 1000, floor.seconds * 1000, floorRatios.back(),
                   empty.seconds * 1000, emptyRatios.back(), program.peakMiB, empty.peakMiB,
                   memoryRatios.back(), sides[first]);
           });
    // These medians go back to the caller, which passes them to BreakDownStart for its comparison
    // text.
    const StartMedians medians{SpreadOf(programTimes).median, SpreadOf(floorTimes).median,
                               SpreadOf(emptyTimes).median};
    const Spread beyondEmpty = SpreadOf(emptyRatios);
    Say("  Medians: program %.1f ms, floor %.1f ms, empty window %.1f ms. Against the empty\n"
        "  window, not judged: ratio median %.3f (min %.3f, max %.3f).\n",
        medians.programSeconds * 1000, medians.floorSeconds * 1000, medians.emptySeconds * 1000,
        beyondEmpty.median, beyondEmpty.min, beyondEmpty.max);
    // Only the floor ratio and the memory ratio become verdicts; the ratio against the empty
    // window is printed above and not judged.
    JudgeRatio("Start until the window is idle", floorRatios, kStartBar);
    JudgeRatio("Peak working set", memoryRatios, kMemoryBar);
    return medians;
}
