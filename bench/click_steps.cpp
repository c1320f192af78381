// Where a click's time goes: the click's work done in this process, whole and step by step, with
// the program's own switching functions, against the yardstick and the plain copies.

#include "figures.h"

#include "bench_error.h"

#include "platform/text.h"
#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/error_text.h"
#include "switching/file_aside.h"
#include "switching/folder_lock.h"
#include "switching/recovery.h"
#include "switching/reporter.h"
#include "switching/shell_copy.h"
#include "switching/switch_checks.h"
#include "switching/switch_files.h"

#include <functional>
#include <string>
#include <utility>

namespace {

class ThrowingReporter final : public Reporter {
  public:
    void Show(const std::wstring& text) override {
        throw BenchError(L"The switching code reported: " + text);
    }
};

// One way of doing a click's work, or its steps; time() returns one duration per label. The
// steps of the switch are added up, to compare with the whole.
struct Timing {
    enum Kind { Whole, Steps };
    Timing(std::vector<const char*> names, std::function<std::vector<double>()> timer,
           Kind timingKind = Whole)
        : labels(std::move(names)), time(std::move(timer)), seconds(labels.size()),
          kind(timingKind) {}

    std::vector<const char*> labels;
    std::function<std::vector<double>()> time;
    std::vector<std::vector<double>> seconds;
    Kind kind;
};

// Throws with the system's reason unless a step of the switch succeeded.
void Expect(DWORD error, const std::string& what) {
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        throw BenchError(LastErrorText(Widen(what)));
    }
}

void Expect(bool done, const std::string& what) {
    if (!done)
        throw BenchError(Widen(what) + L" failed.");
}

// The switch done with the program's own steps, in the program's order (switching/switch_files.cpp
// puts them together): the lock, the checks and the tidying, then each source copied beside its
// game file, marked and flushed to the disk, then each copy put in place, then the game's old
// files discarded. Each kind of step is timed on its own, summed over the files.
std::vector<double> SwitchStepByStep(const std::vector<FilePair>& files, Reporter& reporter) {
    enum Step {
        Lock,
        Paths,
        Checks,
        Tidying,
        Probes,
        Copy,
        Marks,
        Flush,
        Replace,
        Discarding,
        kSteps
    };
    std::vector<double> seconds(kSteps, 0.0);
    const auto timed = [&](Step step, const std::function<void()>& work) {
        const double start = Now();
        work();
        seconds[step] += Now() - start;
    };
    timed(Lock, [] { Expect(GameFolderLock().Error(), "Taking the game folder's lock"); });
    timed(Paths, [&] { Expect(CheckPathLengths(files, reporter), "Checking the paths"); });
    timed(Checks, [&] {
        Expect(CheckSources(files, reporter) && CheckGameFolders(files, reporter) &&
                   CheckNoFolderInTheWay(files, reporter),
               "Checking the folders");
    });
    timed(Tidying, [&] { Expect(RecoverInterruptedSwitch(files, reporter), "Tidying up"); });
    timed(Probes, [&] { Expect(CheckTargets(files, reporter), "Checking the game files"); });
    for (const FilePair& file : files) {
        const std::string target = file.target;
        timed(Copy, [&] {
            Expect(!CopyFileWindowsWay(file.source, NewCopyName(target)),
                   "Copying to " + NewCopyName(target));
        });
        timed(Marks, [&] { Expect(MarkNewCopy(target), "Marking the copy of " + target); });
        timed(Flush,
              [&] { Expect(FlushToDisk(NewCopyName(target)), "Flushing the copy of " + target); });
    }
    for (const FilePair& file : files) {
        timed(Replace, [&] {
            Expect(PutNewCopyInPlace(file.target).error, std::string("Replacing ") + file.target);
        });
    }
    for (const FilePair& file : files) {
        timed(Discarding, [&] {
            Expect(Discard(AsideName(file.target), file.target),
                   std::string("Discarding the old ") + file.target);
        });
    }
    return seconds;
}

} // namespace

void BreakDownClick(const Options& options, const OptionCase& option, double clickSeconds,
                    double frameClickSeconds) {
    ThrowingReporter reporter;
    // The game files hold the other option's bytes before each timing that replaces them.
    const auto reset = [&] {
        SwitchFiles(option.resetFiles, reporter);
        ExpectSwitched(option.resetFiles);
    };
    std::vector<Timing> timings;
    timings.push_back({{"CopyFileW + FlushFileBuffers over the game file(s) (the yardstick)",
                        "  of which FlushFileBuffers"},
                       [&] {
                           reset();
                           const CopyTimes times = CopyOverGameFiles(option.files);
                           return std::vector<double>{times.Total(), times.flush};
                       }});
    timings.push_back({{"CopyFileW to fresh name(s), nothing replaced"},
                       [&] { return std::vector<double>{CopyToFreshNames(option.files)}; }});
    timings.push_back({{"SHFileOperationA to fresh name(s), the program's request"},
                       [&] { return std::vector<double>{ShellCopyToFreshNames(option.files)}; }});
    timings.push_back({{"SwitchFiles, the program's switching, whole"}, [&] {
                           reset();
                           const double start = Now();
                           SwitchFiles(option.files, reporter);
                           const double seconds = Now() - start;
                           ExpectSwitched(option.files);
                           return std::vector<double>{seconds};
                       }});
    timings.push_back(
        {{"  the switch's steps: the game folder's lock, taken and released",
          "  the paths' lengths (GetFullPathNameW of each)",
          "  the tree files, the game's folders, no folder in the way",
          "  tidying after a cut-short switch (nothing to tidy here)",
          "  the game files: read-only? a file may be made beside them?",
          "  CopyFileWindowsWay to <game file>.duzuruz-new (SHFileOperationA, size check)",
          "  the copy's marks (read-only cleared, hidden and system as the game file's)",
          "  FlushFileBuffers of the copy",
          "  the copy in place: hold check, second name, one rename (write-through)",
          "  the old file discarded: renamed to a fresh name, deleted"},
         [&] {
             reset();
             const std::vector<double> seconds = SwitchStepByStep(option.files, reporter);
             ExpectSwitched(option.files);
             return seconds;
         },
         Timing::Steps});
    // Each run starts with another timing, so that none always follows the same one.
    for (int run = -1; run < options.runs; ++run) {
        for (size_t i = 0; i < timings.size(); ++i) {
            Timing& timing = timings[(i + static_cast<size_t>(run + 1)) % timings.size()];
            const std::vector<double> seconds = timing.time();
            for (size_t label = 0; run >= 0 && label < seconds.size(); ++label)
                timing.seconds[label].push_back(seconds[label]);
        }
    }

    Say("%s, its work done in the benchmark's process (median of %d, in ms,\n"
        "and as a multiple of the yardstick):\n",
        option.figure.c_str(), options.runs);
    const double yardstick = SpreadOf(timings.front().seconds.front()).median;
    const auto line = [&](double seconds, const char* label) {
        Say("  %8.2f %6.2fx  %s\n", seconds * 1000, seconds / yardstick, label);
    };
    double stepSum = 0;
    for (const Timing& timing : timings) {
        for (size_t label = 0; label < timing.labels.size(); ++label) {
            const double median = SpreadOf(timing.seconds[label]).median;
            line(median, timing.labels[label]);
            if (timing.kind == Timing::Steps)
                stepSum += median;
        }
    }
    line(stepSum, "  the steps' sum");
    line(clickSeconds, "the click in the program (median above)");
    line(frameClickSeconds,
         "  a click there that switches nothing (on a frame): messages, painting");
    Say("\n");
}
