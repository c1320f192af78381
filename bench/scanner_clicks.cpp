// For reading: each judged click with a scanner beside the program, as an antivirus, the search
// indexer or a cloud-sync client runs on a player's machine, holding each file that appears or is
// renamed in "models" and "data" open for a moment (tests/harness/scanner.cpp).

#include "figures.h"

#include "tests/harness/scanner_process.h"

void MeasureClickUnderScanner(const Options& options, LaunchedProgram& program,
                              const ClickFigure& click, double clickSeconds) {
    // Holds as long as a scanner's, sharing reading and deleting as most do.
    constexpr DWORD kHoldMilliseconds = 300;
    Scanner scanner(ScannerSharing::ReadAndDelete, kHoldMilliseconds);
    std::vector<double> clicks;
    for (int run = -1; run < options.runs; ++run) {
        program.Click(click.other->button);
        ExpectSwitched(click.other->copies, Discarded::MayWaitForAHolder);
        const double seconds = program.Click(click.option->button);
        ExpectSwitched(click.option->copies, Discarded::MayWaitForAHolder);
        if (run >= 0)
            clicks.push_back(seconds);
    }
    const int held = scanner.Stop();
    ExpectSwitched(click.option->copies); // the scanner has let go: nothing is left
    const Spread spread = SpreadOf(clicks);
    Say("%s with a scanner beside the program that holds each new or renamed file for %lu ms\n"
        "(sharing reading and deleting; it held %d files): median %.2f ms (min %.2f, max %.2f),\n"
        "%.2f ms more than without it (median above).\n\n",
        click.figure.c_str(), kHoldMilliseconds, held, spread.median * 1000, spread.min * 1000,
        spread.max * 1000, (spread.median - clickSeconds) * 1000);
}
