// A click on an option, against CopyFileW and FlushFileBuffers over the same game files.

#include "figures.h"

#include "window/control_ids.h"

// Runs the click and the yardstick copy as Alternate's two sides. Before each side, the other
// option is clicked untimed, so both sides find the game files holding the other option's bytes.
// After each pair, seen gets the click's seconds, the copy times and which side went first.
void AlternateClickAndCopy(int runs, LaunchedProgram& program, const ClickFigure& click,
                           const PairSeen& seen) {
    const auto reset = [&] {
        program.Click(click.other->button);
        ExpectSwitched(click.other->copies);
    };
    // These carry each side's result out of its lambda to the reporting lambda, which reads the
    // latest run's values.
    double clicked = 0;
    CopyTimes copied;
    Alternate(
        runs,
        [&] {
            reset();
            clicked = program.Click(click.option->button);
            ExpectSwitched(click.option->copies);
        },
        [&] {
            reset();
            copied = CopyOverGameFiles(click.option->copies);
        },
        [&](int run, bool programFirst) { seen(run, programFirst, clicked, copied); });
}

double MeasureClick(const Options& options, LaunchedProgram& program, const ClickFigure& click) {
    Say("%s: %s.\nA click until the window answers again, against CopyFileW(source, game file, "
        "FALSE)\nover the game file(s) in place, each then flushed to the disk with "
        "FlushFileBuffers. Before\neach side the other option is clicked, untimed, so that both "
        "find the game file(s) holding\nthe other option's bytes.\n",
        click.figure.c_str(), SizesText(click.option->copies).c_str());
    Say("  %-4s %11s %12s %9s %7s\n", "run", "program ms", "yardstick ms", "flush ms", "ratio");
    std::vector<double> ratios;
    std::vector<double> clicks;
    AlternateClickAndCopy(options.runs, program, click,
                          [&](int run, bool programFirst, double clicked, const CopyTimes& copied) {
                              clicks.push_back(clicked);
                              // A ratio above 1 means the click took longer than the copy: 30 ms
                              // against 20 ms gives 1.500.
                              ratios.push_back(clicked / copied.Total());
                              // Runs are shown counting from 1.
                              Say("  %-4d %11.2f %12.2f %9.2f %7.3f   %s first\n", run + 1,
                                  clicked * 1000, copied.Total() * 1000, copied.flush * 1000,
                                  ratios.back(), programFirst ? "program" : "yardstick");
                          });
    JudgeRatio(click.figure, ratios, click.bar);
    // The median click is returned so that later breakdowns can set it beside their steps.
    return SpreadOf(clicks).median;
}

double MeasureFrameClick(const Options& options, LaunchedProgram& program) {
    std::vector<double> clicks;
    // Run -1 is a warm-up whose time is dropped, so the median covers exactly options.runs clicks
    // on the frame, which switch nothing.
    for (int run = -1; run < options.runs; ++run) {
        const double seconds = program.Click(IDC_COLOUR_FRAME);
        if (run >= 0)
            clicks.push_back(seconds);
    }
    return SpreadOf(clicks).median;
}
