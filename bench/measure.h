#pragma once
// What every figure shares: the run's options, pairs whose sides alternate, medians, and the
// verdicts that the summary prints.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

inline constexpr double kMiB = 1024.0 * 1024.0;

struct Options {
    std::wstring program; // the program run here
    std::wstring floor;   // the start-up floor: the program's manifest and banner, no controls
    std::wstring empty;   // the empty window
    std::wstring probe;   // the start-up probe
    std::wstring shipped; // the shipped program, whose size is judged (it need not run here)
    std::wstring game;    // the game folder filled by bench/run.sh
    int runs = 11;        // counted pairs per judged figure
    int growthRuns = 5;   // counted pairs per size in the growth table
};

Options ParseOptions(int argc, wchar_t** argv);

struct Spread {
    double median;
    double min;
    double max;
};

Spread SpreadOf(std::vector<double> values);

// Runs the sides of each run in turn, each run beginning with the next side, after one warm-up
// run that is not counted (it brings code and files into the caches), so that no side always
// follows the same one. afterRun sees each counted run and the side it began with.
void Rotate(int runs, const std::vector<std::function<void()>>& sides,
            const std::function<void(int run, size_t first)>& afterRun);

// Rotate for a pair: the program's side first in even runs and second in odd ones.
void Alternate(int runs, const std::function<void()>& programSide,
               const std::function<void()>& yardstickSide,
               const std::function<void(int run, bool programFirst)>& afterPair);

// Prints a ratio figure and records its verdict: the median of the per-pair ratios against the bar.
void JudgeRatio(const std::string& figure, const std::vector<double>& ratios, double bar);

// Records a verdict worked out by the caller (the size, which is no ratio).
void RecordVerdict(const std::string& figure, const std::string& measured, const std::string& bar,
                   bool pass);

// Prints every verdict; returns whether all were met.
bool PrintSummary();

// printf, flushed at once, so that a long run shows its progress.
void Say(const char* format, ...);
