/*
 * Gathers what every benchmark figure shares. ParseOptions turns name and value pairs into Options
 * and rejects incomplete runs. Rotate and Alternate call the measuring sides in a turning order
 * after one uncounted warm-up run, and SpreadOf reduces each figure's samples to median, min and
 * max. JudgeRatio and RecordVerdict append to one file-local verdict list, which PrintSummary
 * prints in the order the verdicts were recorded, so the summary belongs after every figure has
 * been judged.
 */
#include "measure.h"

#include "bench_error.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

struct Verdict {
    std::string figure;
    std::string measured;
    std::string bar;
    bool pass;
};

// A function-local static is built on first use, so the list exists whenever the first verdict
// arrives, whatever the order in which other files' statics start.
std::vector<Verdict>& Verdicts() {
    static std::vector<Verdict> verdicts;
    return verdicts;
}

} // namespace

Options ParseOptions(int argc, wchar_t** argv) {
    Options options;
    // Arguments come in name and value pairs; the bound i + 1 < argc stops before a final name
    // that has no value after it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i];
        const std::wstring value = argv[i + 1];
        if (name == L"--program")
            options.program = value;
        else if (name == L"--floor")
            options.floor = value;
        else if (name == L"--empty")
            options.empty = value;
        else if (name == L"--probe")
            options.probe = value;
        else if (name == L"--shipped")
            options.shipped = value;
        else if (name == L"--game")
            options.game = value;
        else if (name == L"--runs")
            options.runs = _wtoi(value.c_str());
        else if (name == L"--growth-runs")
            options.growthRuns = _wtoi(value.c_str());
        else
            throw BenchError(L"Unknown option " + name);
    }
    // _wtoi gives 0 for text that is no number, so a bad --runs or --growth-runs fails the minimum
    // checks here.
    if (options.program.empty() || options.floor.empty() || options.empty.empty() ||
        options.shipped.empty() || options.game.empty() || options.probe.empty() ||
        options.runs < 5 || options.growthRuns < 3)
        throw BenchError(L"Usage: duzuruz-bench --program P --floor F --empty E --probe R "
                         L"--shipped S --game G [--runs N, at least 5] [--growth-runs N, at "
                         L"least 3]");
    return options;
}

Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        throw BenchError(L"A figure has no samples.");
    // values is taken by value, so sorting leaves the caller's samples in their order.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // With five sorted values the median is values[2]; with four, {1, 2, 3, 4}, it is (values[1] +
    // values[2]) / 2 = 2.5.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

void Rotate(int runs, const std::vector<std::function<void()>>& sides,
            const std::function<void(int run, size_t first)>& afterRun) {
    for (int run = -1; run < runs; ++run) {
        const int count = static_cast<int>(sides.size());
        // run -1 is the warm-up. With three sides, run -1 begins with side 2, and the counted runs
        // 0, 1, 2, 3 begin with sides 0, 1, 2, 0. sides must not be empty, since count is the
        // divisor.
        const size_t first = static_cast<size_t>((run + count) % count);
        for (size_t i = 0; i < sides.size(); ++i)
            sides[(first + i) % sides.size()]();
        // Every side has run before afterRun is called, so afterRun reads one complete run; the
        // warm-up's results are not passed on.
        if (run >= 0)
            afterRun(run, first);
    }
}

void Alternate(int runs, const std::function<void()>& programSide,
               const std::function<void()>& yardstickSide,
               const std::function<void(int run, bool programFirst)>& afterPair) {
    // With two sides, first is 0 on even runs, so afterPair sees programFirst true on runs 0, 2,
    // 4.
    Rotate(runs, {programSide, yardstickSide},
           [&](int run, size_t first) { afterPair(run, first == 0); });
}

void JudgeRatio(const std::string& figure, const std::vector<double>& ratios, double bar) {
    const Spread spread = SpreadOf(ratios);
    char measured[96];
    std::snprintf(measured, sizeof(measured), "median %.3f (min %.3f, max %.3f)", spread.median,
                  spread.min, spread.max);
    char limit[32];
    std::snprintf(limit, sizeof(limit), "<= %.2f", bar);
    // A median equal to the bar passes. Ratios 1.05, 1.12 and 1.08 give median 1.08, which passes
    // a bar of 1.10.
    const bool pass = spread.median <= bar;
    Say("  %s: ratio %s, bar %s: %s\n\n", figure.c_str(), measured, limit, pass ? "PASS" : "FAIL");
    RecordVerdict(figure, measured, limit, pass);
}

void RecordVerdict(const std::string& figure, const std::string& measured, const std::string& bar,
                   bool pass) {
    Verdicts().push_back({figure, measured, bar, pass});
}

bool PrintSummary() {
    Say("Summary\n");
    // Starting at true means that an empty verdict list reports success.
    bool all = true;
    for (const Verdict& verdict : Verdicts()) {
        Say("  %-4s  %-34s %-40s bar %s\n", verdict.pass ? "PASS" : "FAIL", verdict.figure.c_str(),
            verdict.measured.c_str(), verdict.bar.c_str());
        all = all && verdict.pass;
    }
    return all;
}

void Say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    // Flushing after each call shows a long run's progress line by line, even when stdout is a
    // pipe.
    std::fflush(stdout);
}
