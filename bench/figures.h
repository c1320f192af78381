#pragma once
// The benchmark's figures, one file each: start.cpp, clicks.cpp, growth.cpp, start_steps.cpp,
// click_steps.cpp and size.cpp. driver.cpp runs them in order.

#include "game_files.h"
#include "launched_program.h"
#include "measure.h"

#include <functional>

// The window class of the empty-window yardstick (bench/empty_window.cpp).
inline constexpr wchar_t kEmptyWindowClass[] = L"DuzuruzBenchEmptyWindow";

struct StartMedians {
    double programSeconds;
    double emptySeconds;
};

// Judged: start until the window is idle, and the peak working set, against the empty window.
StartMedians MeasureStart(const Options& options);

// Each counted pair of a click and its yardstick: the run, which side went first, and the two
// times in seconds.
using PairSeen =
    std::function<void(int run, bool programFirst, double clicked, const CopyTimes& copied)>;

// Pairs of a click of the option and the yardstick over its game files, the sides alternating;
// before each side the other option is clicked, untimed, so that both find the other option's
// bytes.
void AlternateClickAndCopy(int runs, LaunchedProgram& program, const OptionCase& option,
                           const PairSeen& seen);

// Judged: one click, against CopyFileW + FlushFileBuffers over the game files. Returns the clicks'
// median seconds.
double MeasureClick(const Options& options, LaunchedProgram& program, const OptionCase& option);

// For reading: the click again, with a scanner beside the program that holds each new or renamed
// game file open for a moment, against the click's median seconds without it.
void MeasureClickUnderScanner(const Options& options, LaunchedProgram& program,
                              const OptionCase& option, double clickSeconds);

// The median seconds of a click that switches nothing: on a frame, a button to the system whose
// click reaches the program's handler, which has nothing to do for it.
double MeasureFrameClick(const Options& options, LaunchedProgram& program);

// The colour click at several file sizes against the same yardstick, for reading, but for 1 MiB,
// which is judged and broken down step by step (frameClickSeconds: a click that switches
// nothing). Rewrites the colour option's files; run it last.
void MeasureGrowth(const Options& options, LaunchedProgram& program, double frameClickSeconds);

// For reading: the program's extra start-up steps, timed one by one by the probe.
void BreakDownStart(const Options& options, const StartMedians& start);

// For reading: the click's work done step by step in this process, against the yardstick.
void BreakDownClick(const Options& options, const OptionCase& option, double clickSeconds,
                    double frameClickSeconds);

// Judged: the size of the shipped 32-bit program.
void MeasureSize(const Options& options);
