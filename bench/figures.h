#pragma once
// The benchmark's figures, one file each: start.cpp, clicks.cpp, growth.cpp, start_steps.cpp,
// click_calls.cpp, scanner_clicks.cpp and size.cpp. driver.cpp runs them in order.

#include "game_files.h"
#include "launched_program.h"
#include "measure.h"

#include <functional>

// The window classes of the start-up floor (bench/banner_window.cpp) and the empty window
// (bench/empty_window.cpp).
inline constexpr wchar_t kBannerWindowClass[] = L"DuzuruzBenchBannerWindow";
inline constexpr wchar_t kEmptyWindowClass[] = L"DuzuruzBenchEmptyWindow";

struct StartMedians {
    double programSeconds;
    double floorSeconds;
    double emptySeconds;
};

// Judged: start until the window is idle, against the floor, and the peak working set, against
// the empty window. The start of the empty window is printed beside, not judged.
StartMedians MeasureStart(const Options& options);

// Each counted pair of a click and its yardstick: the run, which side went first, and the two
// times in seconds.
using PairSeen =
    std::function<void(int run, bool programFirst, double clicked, const CopyTimes& copied)>;

// Pairs of a click of the option and the yardstick over its game files, the sides alternating;
// before each side the other option is clicked, untimed, so that both find the other option's
// bytes.
void AlternateClickAndCopy(int runs, LaunchedProgram& program, const ClickFigure& click,
                           const PairSeen& seen);

// Judged: one click, against CopyFileW + FlushFileBuffers over the game files. Returns the clicks'
// median seconds.
double MeasureClick(const Options& options, LaunchedProgram& program, const ClickFigure& click);

// For reading: the click again, with a scanner beside the program that holds each new or renamed
// game file open for a moment, against the click's median seconds without it.
void MeasureClickUnderScanner(const Options& options, LaunchedProgram& program,
                              const ClickFigure& click, double clickSeconds);

// The median seconds of a click that switches nothing: on a frame, a button to the system whose
// click reaches the program's handler, which has nothing to do for it.
double MeasureFrameClick(const Options& options, LaunchedProgram& program);

// The colour click at several file sizes against the same yardstick, for reading, but for 1 MiB,
// which is judged and broken down by its calls to the disk (frameClickSeconds: a click that
// switches nothing). Rewrites the colour option's files; run it last.
void MeasureGrowth(const Options& options, LaunchedProgram& program, double frameClickSeconds);

// For reading: the program's extra start-up steps, timed one by one by the probe.
void BreakDownStart(const Options& options, const StartMedians& start);

// For reading: the click's switch run in this process by the program's own code, its time split
// among the calls it makes to the disk and the rest, against the yardstick.
void BreakDownClick(const Options& options, const ClickFigure& click, double clickSeconds,
                    double frameClickSeconds);

// Judged: the size of the shipped 32-bit program.
void MeasureSize(const Options& options);
