// Where a click's time goes: the click's work done in this process, step by step, with the
// program's public switching functions and the Win32 calls the switch is made of, against the
// yardstick and the plain copies.

#include "figures.h"

#include "bench_error.h"

#include "../platform/text.h"
#include "../platform/clock.h"
#include "../platform/handles.h"
#include "../switching/error_text.h"
#include "../switching/reporter.h"
#include "../switching/shell_copy.h"
#include "../switching/switch_files.h"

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

void Expect(bool done, const std::string& what) {
    if (!done)
        throw BenchError(LastErrorText(Widen(what)));
}

// A switch that never leaves a game file partial: every source is copied beside its game file
// first and flushed to the disk, then each game file is renamed aside and its copy renamed into
// place, written through, then the replaced files are deleted. Each kind of step is timed on its
// own, summed over the files.
std::vector<double> SwitchStepByStep(const std::vector<FilePair>& files, Reporter& reporter) {
    enum Step { Checks, Copy, ReadOnly, Flush, Aside, InPlace, Delete, kSteps };
    std::vector<double> seconds(kSteps, 0.0);
    const auto timed = [&](Step step, const std::function<void()>& work) {
        const double start = Now();
        work();
        seconds[step] += Now() - start;
    };
    timed(Checks, [&] {
        for (const FilePair& file : files) {
            const DWORD source = GetFileAttributesA(file.source);
            Expect(source != INVALID_FILE_ATTRIBUTES, std::string("Finding ") + file.source);
            const std::string target = file.target;
            Expect(GetFileAttributesA((target + ".duzuruz-new").c_str()) ==
                           INVALID_FILE_ATTRIBUTES &&
                       GetFileAttributesA((target + ".duzuruz-aside").c_str()) ==
                           INVALID_FILE_ATTRIBUTES,
                   "Looking for leftovers of " + target);
            const DWORD attributes = GetFileAttributesA(target.c_str());
            Expect(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY),
                   "Checking " + target + " is writable");
        }
    });
    for (const FilePair& file : files) {
        const std::string copy = std::string(file.target) + ".duzuruz-new";
        timed(Copy, [&] {
            Expect(CopyFileWindowsWay(file.source, copy, reporter), "Copying to " + copy);
        });
        timed(ReadOnly, [&] {
            const DWORD attributes = GetFileAttributesA(copy.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                Expect(SetFileAttributesA(copy.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY),
                       "Clearing the read-only flag of " + copy);
        });
    }
    for (const FilePair& file : files) {
        const std::string copy = std::string(file.target) + ".duzuruz-new";
        timed(Flush, [&] {
            const KernelHandle written(CreateFileA(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                   nullptr));
            Expect(written && FlushFileBuffers(written.Get()), "Flushing " + copy);
        });
    }
    for (const FilePair& file : files) {
        const std::string target = file.target;
        timed(Aside, [&] {
            Expect(MoveFileExA(target.c_str(), (target + ".duzuruz-aside").c_str(),
                               MOVEFILE_WRITE_THROUGH),
                   "Renaming " + target + " aside");
        });
        timed(InPlace, [&] {
            Expect(MoveFileExA((target + ".duzuruz-new").c_str(), target.c_str(),
                               MOVEFILE_WRITE_THROUGH),
                   "Renaming the copy to " + target);
        });
    }
    for (const FilePair& file : files) {
        const std::string aside = std::string(file.target) + ".duzuruz-aside";
        timed(Delete, [&] { Expect(DeleteFileA(aside.c_str()), "Deleting " + aside); });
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
        {{"  the switch's steps: checks (sources, leftovers, read-only game files)",
          "  CopyFileWindowsWay to <game file>.duzuruz-new (SHFileOperationA, size check)",
          "  the copy's read-only flag (GetFileAttributesA; cleared if set)",
          "  FlushFileBuffers of the copy", "  MoveFileExA of the game file aside (write-through)",
          "  MoveFileExA of the copy into place (write-through)",
          "  DeleteFileA of the replaced file"},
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
