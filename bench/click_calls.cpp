// Where a click's time goes: the click's switch, run in this process by the program's own code
// (Choose), with a clock at the gate that every call to the disk passes (switching/disk.h). Its
// time is split among the kinds of calls, and the rest is what the switch does between them:
// the game folder's lock, full paths, known folders, the registry, texts, and the closing of
// handles (a file deleted through its handle gives back its bytes as the handle closes). The
// yardstick and the plain copies are timed beside it.

#include "figures.h"

#include "bench_error.h"

#include "platform/text.h"

#include "platform/known_folders.h"
#include "switching/disk.h"
#include "switching/folder_lock.h"
#include "switching/switch_files.h"
#include "tests/harness/clock.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* KindName(DiskCall call) {
    switch (call) {
    case DiskCall::Look:
        return "Look";
    case DiskCall::Open:
        return "Open";
    case DiskCall::Flush:
        return "Flush";
    case DiskCall::Copy:
        return "Copy";
    case DiskCall::Link:
        return "Link";
    case DiskCall::Rename:
        return "Rename";
    case DiskCall::Delete:
        return "Delete";
    case DiskCall::Mark:
        return "Mark";
    case DiskCall::List:
        return "List";
    }
    return "?";
}

// What the Win32 functions behind each kind are (switching/disk.cpp).
const char* KindCalls(DiskCall call) {
    switch (call) {
    case DiskCall::Look:
        return "attributes, identities, final paths, free space";
    case DiskCall::Open:
        return "CreateFileA";
    case DiskCall::Flush:
        return "FlushFileBuffers";
    case DiskCall::Copy:
        return "the shell's copy, SHFileOperationA";
    case DiskCall::Link:
        return "CreateHardLinkA";
    case DiskCall::Rename:
        return "MoveFileExA; SetFileInformationByHandle, a rename";
    case DiskCall::Delete:
        return "SetFileInformationByHandle, a delete";
    case DiskCall::Mark:
        return "SetFileInformationByHandle, attributes";
    case DiskCall::List:
        return "FindFirstFileA, FindNextFileA";
    }
    return "";
}

constexpr DiskCall kKinds[] = {DiskCall::Look,   DiskCall::Open, DiskCall::Flush,
                               DiskCall::Copy,   DiskCall::Link, DiskCall::Rename,
                               DiskCall::Delete, DiskCall::Mark, DiskCall::List};

// A discarded file's name ends in five hexadecimal digits of its own at every click: they are
// shown as "?????", so that a click's calls read the same from run to run.
std::string WithoutDigits(const std::string& path) {
    const size_t dash = path.rfind('-');
    if (dash == std::string::npos || path.size() - dash != 6 ||
        !std::all_of(path.begin() + static_cast<std::ptrdiff_t>(dash) + 1, path.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return path;
    return path.substr(0, dash + 1) + "?????";
}

// One call that passed the gate.
struct Call {
    DiskCall kind;
    std::string path;
    double seconds;
};

// Lets every call run and times it; waits for holds take real time, as in the program.
class TimingHook final : public DiskHook {
  public:
    TimingHook() { calls_.reserve(256); }

    DiskAnswer Before(DiskCall, const std::string& path) override {
        path_ = path;
        start_ = Now();
        return {};
    }
    void After(DiskCall call) override { calls_.push_back({call, path_, Now() - start_}); }
    ULONGLONG Ticks() override { return GetTickCount64(); }
    void Pause(DWORD milliseconds) override { Sleep(milliseconds); }

    // The calls of the last switch, in order; forgets them.
    std::vector<Call> Take() { return std::exchange(calls_, {}); }

  private:
    std::string path_;
    double start_ = 0;
    std::vector<Call> calls_;
};

// Installs the hook for its lifetime.
class HookInstalled {
  public:
    explicit HookInstalled(DiskHook& hook) { SetDiskHook(&hook); }
    ~HookInstalled() { SetDiskHook(nullptr); }
    HookInstalled(const HookInstalled&) = delete;
    HookInstalled& operator=(const HookInstalled&) = delete;
};

void ExpectNoBox(const Outcome& outcome, const char* option) {
    if (outcome)
        throw BenchError(L"Choosing " + Widen(option) + L" would show: " + *outcome);
}

// A way of doing the click's work or part of it, timed in each run: seconds[label] holds one
// duration a run for each of its labels.
struct Timing {
    Timing(std::vector<std::string> names, std::function<std::vector<double>()> timer)
        : labels(std::move(names)), time(std::move(timer)), seconds(labels.size()) {}

    std::vector<std::string> labels;
    std::function<std::vector<double>()> time;
    std::vector<std::vector<double>> seconds;
};

// Each switch's calls, summed by kind, and by kind and file in the order of their first call.
struct CallTally {
    std::map<DiskCall, std::vector<double>> kindSeconds;
    std::map<DiskCall, int> kindCounts;
    std::vector<std::pair<DiskCall, std::string>> order;
    std::map<std::pair<DiskCall, std::string>, std::vector<double>> fileSeconds;
    std::map<std::pair<DiskCall, std::string>, int> fileCounts;
    std::vector<double> gateSeconds; // all the calls of each switch
    std::vector<double> restSeconds; // each switch's time outside its calls

    void Add(const std::vector<Call>& calls, double switchSeconds) {
        std::map<DiskCall, double> byKind;
        std::map<DiskCall, int> kindCount;
        std::map<std::pair<DiskCall, std::string>, double> byFile;
        std::map<std::pair<DiskCall, std::string>, int> fileCount;
        double gate = 0;
        for (const Call& call : calls) {
            const std::pair<DiskCall, std::string> key{call.kind, WithoutDigits(call.path)};
            if (std::find(order.begin(), order.end(), key) == order.end())
                order.push_back(key);
            byKind[call.kind] += call.seconds;
            ++kindCount[call.kind];
            byFile[key] += call.seconds;
            ++fileCount[key];
            gate += call.seconds;
        }
        for (const DiskCall kind : kKinds) {
            kindSeconds[kind].push_back(byKind[kind]);
            kindCounts[kind] = kindCount[kind];
        }
        for (const auto& key : order) {
            fileSeconds[key].push_back(byFile[key]);
            fileCounts[key] = fileCount[key];
        }
        gateSeconds.push_back(gate);
        restSeconds.push_back(switchSeconds - gate);
    }
};

} // namespace

void BreakDownClick(const Options& options, const ClickFigure& click, double clickSeconds,
                    double frameClickSeconds) {
    const OptionCase& option = *click.option;
    // The game files hold the other option's bytes before each timing that replaces them.
    const auto reset = [&] {
        ExpectNoBox(Choose(*click.other->option), click.other->name);
        ExpectSwitched(click.other->copies);
    };
    TimingHook hook;
    CallTally tally;
    std::vector<Timing> timings;
    timings.push_back({{"CopyFileW + FlushFileBuffers over the game file(s) (the yardstick)",
                        "  of which FlushFileBuffers"},
                       [&] {
                           reset();
                           const CopyTimes times = CopyOverGameFiles(option.copies);
                           return std::vector<double>{times.Total(), times.flush};
                       }});
    timings.push_back({{"CopyFileW to fresh name(s), nothing replaced"},
                       [&] { return std::vector<double>{CopyToFreshNames(option.copies)}; }});
    timings.push_back({{"SHFileOperationA to fresh name(s), the program's request"},
                       [&] { return std::vector<double>{ShellCopyToFreshNames(option.copies)}; }});
    timings.push_back({{"Choose, the program's switch, whole"}, [&] {
                           reset();
                           const double start = Now();
                           const Outcome outcome = Choose(*option.option);
                           const double seconds = Now() - start;
                           ExpectNoBox(outcome, option.name);
                           ExpectSwitched(option.copies);
                           return std::vector<double>{seconds};
                       }});
    timings.push_back({{"Choose with a clock at the disk gate, whole"}, [&] {
                           reset();
                           double seconds = 0;
                           Outcome outcome;
                           {
                               const HookInstalled installed(hook);
                               const double start = Now();
                               outcome = Choose(*option.option);
                               seconds = Now() - start;
                           }
                           ExpectNoBox(outcome, option.name);
                           ExpectSwitched(option.copies);
                           tally.Add(hook.Take(), seconds);
                           return std::vector<double>{seconds};
                       }});
    timings.push_back({{"the game folder's lock, taken and released",
                        "one known folder's path (SHGetKnownFolderPath, local application data)"},
                       [&] {
                           double start = Now();
                           {
                               const GameFolderLock lock;
                               if (lock.Error() != ERROR_SUCCESS)
                                   throw BenchError(L"The game folder's lock was refused.");
                           }
                           const double locked = Now() - start;
                           start = Now();
                           if (KnownFolder(FOLDERID_LocalAppData).empty())
                               throw BenchError(L"The local application data has no folder.");
                           return std::vector<double>{locked, Now() - start};
                       }});
    // Each run starts with another timing, so that none always follows the same one.
    for (int run = -1; run < options.runs; ++run) {
        for (size_t i = 0; i < timings.size(); ++i) {
            Timing& timing = timings[(i + static_cast<size_t>(run + 1)) % timings.size()];
            const std::vector<double> seconds = timing.time();
            for (size_t label = 0; run >= 0 && label < seconds.size(); ++label)
                timing.seconds[label].push_back(seconds[label]);
        }
        if (run < 0)
            tally = {}; // the warm-up's switch is not counted
    }

    const double yardstick = SpreadOf(timings.front().seconds.front()).median;
    const auto line = [&](double seconds, const std::string& label) {
        Say("  %8.2f %6.2fx  %s\n", seconds * 1000, seconds / yardstick, label.c_str());
    };
    Say("%s, its switch run in the benchmark's process by the program's own code (median of %d,\n"
        "in ms, and as a multiple of the yardstick):\n",
        click.figure.c_str(), options.runs);
    for (size_t t = 0; t + 1 < timings.size(); ++t) {
        for (size_t label = 0; label < timings[t].labels.size(); ++label)
            line(SpreadOf(timings[t].seconds[label]).median, timings[t].labels[label]);
    }
    Say("  The switch's calls to the disk, by kind (calls in one switch; median ms):\n");
    for (const DiskCall kind : kKinds) {
        if (tally.kindCounts[kind] == 0)
            continue;
        const double median = SpreadOf(tally.kindSeconds[kind]).median;
        Say("  %8.2f %6.2fx    %-6s %3d  %s\n", median * 1000, median / yardstick, KindName(kind),
            tally.kindCounts[kind], KindCalls(kind));
    }
    int calls = 0;
    for (const auto& [kind, count] : tally.kindCounts)
        calls += count;
    line(SpreadOf(tally.gateSeconds).median,
         "  all " + std::to_string(calls) + " calls to the disk, together");
    line(SpreadOf(tally.restSeconds).median,
         "  the rest, outside the gate: the lock's mutex, paths, known folders, closes");
    Say("  For reading, each timed alone:\n");
    for (size_t label = 0; label < timings.back().labels.size(); ++label)
        line(SpreadOf(timings.back().seconds[label]).median, "  " + timings.back().labels[label]);
    line(clickSeconds, "the click in the program (median above)");
    line(frameClickSeconds,
         "  a click there that switches nothing (on a frame): messages, painting");
    Say("  The switch's calls to the disk, by kind and file, in the order of each one's first\n"
        "  call (calls in one switch; median ms of all of them):\n");
    for (const auto& key : tally.order) {
        Say("  %8.3f  %-6s %2d  %s\n", SpreadOf(tally.fileSeconds[key]).median * 1000,
            KindName(key.first), tally.fileCounts[key], key.second.c_str());
    }
    Say("\n");
}
