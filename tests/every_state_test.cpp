// Every state a switch can leave a game folder in, gone through one by one rather than sampled.
// The switching code's every call to the disk passes one gate (switching/disk.h); here the gate
// ends a click at its Nth call as a kill would (nothing after it reaches the disk), or fails the
// Nth call, and every retry of it, with a given error, or lets the Nth call do its work and then
// report that error (as a rename that a drive carries out and then reports failed). For each N
// until the click ends before it, and from each state so left for each M of the next click, the
// game folder is checked:
// - every game file holds its bytes of one of the group's versions whole (the game's own, or
//   either option's), or, on a drive without hard links, is missing with such bytes aside;
// - once a click ends of itself, the group is whole (every file of one version), or the sign that
//   a switch was cut short is still there for the next click to act on;
// - nothing outside the group's game files and the names beside them changed;
// - a click whose rename, delete or link did its work and reported a failure switches the group as
//   if nothing had failed: the switch looks at the disk after a failure;
// - a click with nothing in its way then switches the group, shows nothing, and leaves nothing.

#include "platform/handles.h"
#include "platform/text.h"
#include "switching/disk.h"
#include "switching/switch_files.h"
#include "harness/option_cases.h"
#include "support/temp_folder.h"
#include "harness/wait_factor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What a cut-short click's calls report from the cut on: an error no step treats as a hold or as
// a missing file, as a drive that dropped out gives.
constexpr DWORD kCutError = ERROR_NOT_READY;

// The drive without hard links that FAT and exFAT are: every hard link is refused.
constexpr DWORD kNoHardLinksError = ERROR_INVALID_FUNCTION;

// Whether a call can fail with the error on Windows. A hold (sharing violation) meets only calls
// that open the file; a full disk, only calls that may need room; "not found" is no failure of a
// call that looks for a file but its answer, which no program can tell from the truth. Denial
// meets any call.
bool CanFail(DiskCall call, DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
        return call != DiskCall::Look && call != DiskCall::List && call != DiskCall::Flush;
    case ERROR_DISK_FULL:
        return call == DiskCall::Open || call == DiskCall::Copy || call == DiskCall::Flush ||
               call == DiskCall::Link || call == DiskCall::Rename;
    case ERROR_FILE_NOT_FOUND:
        return call != DiskCall::Look && call != DiskCall::List && call != DiskCall::Flush;
    default:
        return true;
    }
}

// Whether a call can do its work and then report a failure, and so leave another state than one
// refused outright: one that changes the disk, and a link only where the drive has hard links.
bool CanWorkAndFail(DiskCall call, bool hardLinks) {
    return call == DiskCall::Copy || call == DiskCall::Rename || call == DiskCall::Delete ||
           call == DiskCall::Mark || (call == DiskCall::Link && hardLinks);
}

// The calls whose failures the switch looks at the disk after: a rename, delete or link that did
// its work counts as done.
bool RecheckedAfterFailure(DiskCall call) {
    return call == DiskCall::Link || call == DiskCall::Rename || call == DiskCall::Delete;
}

class StepFaults final : public DiskHook {
  public:
    enum class Mode { None, Cut, Fail, FailAfterWork };

    explicit StepFaults(bool hardLinks) : hardLinks_(hardLinks) {}

    // The next click: cut short at its call number `at`, or that call failed with `error` (before
    // or after it did its work), or neither.
    void Arm(Mode mode, int at = 0, DWORD error = ERROR_SUCCESS) {
        mode_ = mode;
        at_ = at;
        error_ = error;
        calls_ = 0;
        trace_.clear();
        cut_ = false;
        failing_ = false;
        answered_ = false;
    }

    // Whether the last click made call number `at`, where the fault was, and whether that call
    // can fail so (CanFail).
    bool Reached() const { return calls_ >= at_; }
    bool Faulted() const { return Reached() && !answered_; }
    int Calls() const { return calls_; }
    // The call that was faulted.
    DiskCall FaultedCall() const { return failedCall_; }

    // The calls of the last click, in order.
    const std::vector<DiskCall>& Trace() const { return trace_; }

    DiskAnswer Before(DiskCall call, const std::string& path) override {
        ++calls_;
        trace_.push_back(call);
        if (cut_)
            return {kCutError, false};
        if (mode_ == Mode::Cut && calls_ == at_) {
            cut_ = true;
            return {kCutError, false};
        }
        if (calls_ == at_ && (mode_ == Mode::Fail || mode_ == Mode::FailAfterWork)) {
            answered_ = !CanFail(call, error_) ||
                        (mode_ == Mode::FailAfterWork && !CanWorkAndFail(call, hardLinks_));
            failedCall_ = call;
            failedPath_ = path;
            // The call did its work: a retry finds the disk as it left it.
            if (!answered_ && mode_ == Mode::FailAfterWork)
                return {error_, true};
            failing_ = !answered_;
        }
        // The failed call's retries (the same call on the same file) fail too: a hold that
        // outlasts the wait, a denial that stays.
        if (failing_ && call == failedCall_ && path == failedPath_)
            return {error_, false};
        if (!hardLinks_ && call == DiskCall::Link)
            return {kNoHardLinksError, false};
        return {};
    }

  private:
    bool hardLinks_;
    Mode mode_ = Mode::None;
    int at_ = 0;
    DWORD error_ = ERROR_SUCCESS;
    int calls_ = 0;
    std::vector<DiskCall> trace_;
    bool cut_ = false;
    bool failing_ = false;
    bool answered_ = false;
    DiskCall failedCall_ = DiskCall::Look;
    std::string failedPath_;
};

// A file of "models" or "data" as the next click finds it: its bytes, its marks, and which other
// names it shares its file with (a second name of a game file, kept aside, is one).
struct FileState {
    std::string bytes;
    DWORD attributes;
    std::string sameFileAs; // the first file of the state that is this file too, or ""
    bool operator==(const FileState&) const = default;
    bool operator<(const FileState& other) const {
        return std::tie(bytes, attributes, sameFileAs) <
               std::tie(other.bytes, other.attributes, other.sameFileAs);
    }
};
using FolderState = std::map<std::string, FileState>;

// The files of "models" and "data", each opened once: its bytes, marks and identity.
FolderState ReadState() {
    struct Read {
        FileState file;
        std::pair<DWORD, ULONGLONG> identity;
        bool linked;
    };
    std::map<std::string, Read> files;
    for (const std::string folder : {"models", "data"}) {
        WIN32_FIND_DATAA found;
        const FileSearch search(FindFirstFileA((folder + "\\*").c_str(), &found));
        if (!search)
            continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            const std::string path = folder + "\\" + found.cFileName;
            Read& read = files[path];
            read.file.attributes =
                found.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
            const KernelHandle file(CreateFileA(
                path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                nullptr, OPEN_EXISTING, 0, nullptr));
            // A file's identity takes its volume's, which Wine asks of its mount manager in
            // another process: a quarter of this test's time when asked of every file. Only a
            // file with other names needs it.
            FILE_STANDARD_INFO standard;
            BY_HANDLE_FILE_INFORMATION info;
            if (!file ||
                !GetFileInformationByHandleEx(file.Get(), FileStandardInfo, &standard,
                                              sizeof(standard)) ||
                (standard.NumberOfLinks > 1 && !GetFileInformationByHandle(file.Get(), &info))) {
                read.file.bytes = "<unreadable>";
                continue;
            }
            read.linked = standard.NumberOfLinks > 1;
            if (read.linked)
                read.identity = {info.dwVolumeSerialNumber,
                                 (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) |
                                     info.nFileIndexLow};
            const DWORD size = static_cast<DWORD>(standard.EndOfFile.QuadPart);
            read.file.bytes.resize(size);
            DWORD got = 0;
            if (!ReadFile(file.Get(), read.file.bytes.data(), size, &got, nullptr))
                got = 0;
            read.file.bytes.resize(got);
        } while (FindNextFileA(search.Get(), &found));
    }
    FolderState state;
    for (auto& [path, read] : files) {
        for (const auto& [earlier, other] : files) {
            if (earlier == path || !read.linked)
                break;
            if (other.linked && other.identity == read.identity) {
                read.file.sameFileAs = earlier;
                break;
            }
        }
        state[path] = read.file;
    }
    return state;
}

// The state with each discarded file's name (the game file's, ".duzuruz-" and five digits that
// differ at each click) made alike: two states that differ only there are the same to a click.
FolderState Alike(const FolderState& state) {
    FolderState alike;
    for (const auto& [path, file] : state) {
        const size_t mark = path.rfind(".duzuruz-");
        const bool discarded =
            mark != std::string::npos && path.size() == mark + 14 &&
            path.find_first_not_of("0123456789abcdef", mark + 9) == std::string::npos;
        alike[discarded ? path.substr(0, mark + 9) + "#####" : path] = file;
    }
    return alike;
}

bool HasSecondNames(const FolderState& state) {
    for (const auto& [path, file] : state) {
        if (!file.sameFileAs.empty())
            return true;
    }
    return false;
}

// The state in a line a file: its name, the first line of its bytes (which name the file they
// came from), and the name it is a second name of.
std::string Describe(const FolderState& state) {
    std::ostringstream out;
    for (const auto& [path, file] : state) {
        out << "\n  " << path << ": " << file.bytes.substr(0, file.bytes.find('\n'));
        if (!file.sameFileAs.empty())
            out << ", the same file as " << file.sameFileAs;
    }
    return out.str();
}

// A group and the two clicks driven in it: the first, to its lighter option, is cut short at each
// N; the next, back to its default, is cut short or failed at each M, and then made whole.
struct Scenario {
    const char* name;
    const OptionCase* first;
    const OptionCase* next;
    bool hardLinks; // otherwise the drive refuses them, and a switch takes two renames
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

const Scenario kScenarios[] = {
    {"OneFileWithSecondName", &kOptionCases[1], &kOptionCases[0], true},
    {"OneFileInTwoRenames", &kOptionCases[1], &kOptionCases[0], false},
    {"TwoFilesWithSecondNames", &kOptionCases[5], &kOptionCases[4], true},
    {"TwoFilesInTwoRenames", &kOptionCases[5], &kOptionCases[4], false},
};

// The errors a call is failed with: access denied, a hold that outlasts the wait, a full disk, a
// file gone.
const DWORD kErrors[] = {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL,
                         ERROR_FILE_NOT_FOUND};

class EveryStateTest : public testing::TestWithParam<Scenario> {
  protected:
    EveryStateTest() : faults_(GetParam().hardLinks) {
        WriteBytes("outside\\file.txt", "a file beside the game's folder");
        game_.MoveInto(L"game");
        for (const auto& [target, source] : GetParam().first->copies) {
            targets_.push_back(target);
            versions_.push_back({});
        }
        // The group's versions: the game's own files, and each option's.
        for (size_t t = 0; t < targets_.size(); ++t) {
            versions_[t].push_back(GameFolder::OriginalBytes(targets_[t]));
            versions_[t].push_back(GameFolder::OriginalBytes(GetParam().first->copies[t].second));
            versions_[t].push_back(GameFolder::OriginalBytes(GetParam().next->copies[t].second));
        }
        start_ = now_ = ReadState();
        elsewhere_ = Elsewhere();
    }

    ~EveryStateTest() override { SetDiskHook(nullptr); }

    // Makes the group's files (its game files and the names beside them), which are as in `now`,
    // as in `wanted`, second names as second names. Where neither has any, only the files that
    // differ are made again.
    void Restore(const FolderState& wanted, const FolderState& now) const {
        const bool whole = HasSecondNames(wanted) || HasSecondNames(now);
        for (const auto& [path, file] : now) {
            const auto kept = wanted.find(path);
            if (!InGroup(path) || (!whole && kept != wanted.end() && kept->second == file))
                continue;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ASSERT_TRUE(DeleteFileA(path.c_str())) << path;
        }
        for (const auto& [path, file] : wanted) {
            const auto kept = now.find(path);
            if (!InGroup(path) || (!whole && kept != now.end() && kept->second == file))
                continue;
            if (!file.sameFileAs.empty())
                ASSERT_TRUE(CreateHardLinkA(path.c_str(), file.sameFileAs.c_str(), nullptr));
            else
                WriteBytes(path, file.bytes);
            if (file.attributes)
                SetFileAttributesA(path.c_str(), file.attributes);
        }
    }

    bool InGroup(const std::string& path) const {
        for (const std::string& target : targets_) {
            if (path.compare(0, target.size(), target) == 0)
                return true;
        }
        return false;
    }

    // Everything but the group's game files and the names beside them: the other game files, the
    // mod's tree, and the folder outside the game's; each file's size, time of writing and marks.
    std::map<std::string, std::string> Elsewhere() const {
        std::map<std::string, std::string> files;
        ListElsewhere("..", files);
        return files;
    }

    void ListElsewhere(const std::string& folder, std::map<std::string, std::string>& files) const {
        WIN32_FIND_DATAA found;
        const FileSearch search(FindFirstFileA((folder + "\\*").c_str(), &found));
        if (!search)
            return;
        do {
            const std::string name = found.cFileName;
            const std::string path = folder + "\\" + name;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ListElsewhere(path, files);
                continue;
            }
            if (path.compare(0, 8, "..\\game\\") != 0 || !InGroup(path.substr(8)))
                files[path] = std::to_string(found.nFileSizeLow) + " bytes, written " +
                              std::to_string(found.ftLastWriteTime.dwLowDateTime) + ", marks " +
                              std::to_string(found.dwFileAttributes);
        } while (FindNextFileA(search.Get(), &found));
    }

    void ExpectNothingElseChanged(const std::string& where) const {
        const std::map<std::string, std::string> now = Elsewhere();
        if (now == elsewhere_)
            return;
        std::string changes;
        for (const auto& [path, file] : elsewhere_) {
            const auto found = now.find(path);
            if (found == now.end() || found->second != file)
                changes += "\n  " + path + ": " + file + " -> " +
                           (found == now.end() ? "gone" : found->second);
        }
        for (const auto& [path, file] : now) {
            if (!elsewhere_.count(path))
                changes += "\n  " + path + ": new, " + file;
        }
        ADD_FAILURE() << "something else changed " << where << changes;
    }

    Outcome Click(const OptionCase& option, StepFaults::Mode mode, int at = 0,
                  DWORD error = ERROR_SUCCESS) {
        faults_.Arm(mode, at, error);
        SetDiskHook(&faults_);
        const Outcome shown = Choose(*option.option);
        SetDiskHook(nullptr);
        return shown;
    }

    // The version (0, 1, 2) that game file t holds, or -1.
    int VersionOf(size_t t, const FolderState& state) const {
        const auto found = state.find(targets_[t]);
        if (found == state.end())
            return -1;
        for (size_t v = 0; v < versions_[t].size(); ++v) {
            if (found->second.bytes == versions_[t][v])
                return static_cast<int>(v);
        }
        return -1;
    }

    // Every game file of the group whole.
    void ExpectWhole(const FolderState& state, const std::string& where) {
        for (size_t t = 0; t < targets_.size(); ++t) {
            if (VersionOf(t, state) >= 0)
                continue;
            const auto aside = state.find(targets_[t] + ".duzuruz-aside");
            const bool missingWithAside =
                !state.count(targets_[t]) && !GetParam().hardLinks && aside != state.end() &&
                std::count(versions_[t].begin(), versions_[t].end(), aside->second.bytes) > 0;
            EXPECT_TRUE(missingWithAside)
                << targets_[t] << " is not whole " << where << Describe(state);
        }
    }

    // The sign that the next click takes for a switch cut short: a new copy beside a game file,
    // or a game file missing with its aside.
    bool CutShortSign(const FolderState& state) const {
        for (const std::string& target : targets_) {
            if (state.count(target + ".duzuruz-new") ||
                (state.count(target + ".duzuruz-aside") && !state.count(target)))
                return true;
        }
        return false;
    }

    void ExpectGroupWholeOrSigned(const FolderState& state, const std::string& where) {
        bool whole = VersionOf(0, state) >= 0;
        for (size_t t = 1; t < targets_.size(); ++t)
            whole = whole && VersionOf(t, state) == VersionOf(0, state);
        EXPECT_TRUE(whole || CutShortSign(state))
            << "the group is mixed, and nothing tells the next click so, " << where
            << Describe(state);
    }

    // The click switched the group to `next`, with no box and nothing left.
    void ExpectSwitchedWithoutABox(const Outcome& shown, const std::string& where) {
        EXPECT_EQ(shown, std::nullopt) << "after " << where << Describe(now_);
        for (size_t t = 0; t < targets_.size(); ++t)
            EXPECT_EQ(VersionOf(t, now_), 2) << targets_[t] << " after " << where << Describe(now_);
        EXPECT_EQ(now_.size(), std::size(kGameFiles)) << "left after " << where << Describe(now_);
    }

    // A click with nothing in its way switches the group to `next`, with no box and nothing left.
    void ExpectCleanClickMends(const FolderState& before, const std::string& where) {
        if (!mended_.insert(Alike(before)).second)
            return; // the same state has been mended already
        const Outcome shown = Click(*GetParam().next, StepFaults::Mode::None);
        EXPECT_EQ(shown, std::nullopt) << "the clean click after " << where << Describe(before);
        now_ = ReadState();
        for (size_t t = 0; t < targets_.size(); ++t)
            EXPECT_EQ(VersionOf(t, now_), 2) << targets_[t] << " after " << where;
        EXPECT_EQ(now_.size(), std::size(kGameFiles)) << "left after " << where << Describe(now_);
        ExpectNothingElseChanged("after the clean click after " + where);
    }

    // Clicks from `from`, then reads the state the click left.
    Outcome ClickFrom(const FolderState& from, const OptionCase& option, StepFaults::Mode mode,
                      int at, DWORD error = 0) {
        Restore(from, now_);
        const Outcome shown = Click(option, mode, at, error);
        now_ = ReadState();
        return shown;
    }

    StepFaults faults_;
    GameFolder game_;
    std::vector<std::string> targets_;
    std::vector<std::vector<std::string>> versions_;
    FolderState start_;
    FolderState now_; // the state the last click left
    std::map<std::string, std::string> elsewhere_;
    std::set<FolderState> mended_;
};

TEST_P(EveryStateTest, EveryCutAndFailureLeavesTheGameWholeAndTheNextClickMendsIt) {
    const Scenario& scenario = GetParam();
    // The states the first click leaves when cut short at each N, the folder as it was first.
    std::vector<FolderState> leftovers = {start_};
    std::set<FolderState> seen = {Alike(start_)};
    int firstCalls = 0;
    for (int n = 1;; ++n) {
        ClickFrom(start_, *scenario.first, StepFaults::Mode::Cut, n);
        if (!faults_.Reached()) {
            firstCalls = n - 1;
            break;
        }
        ExpectWhole(now_, "after the first click cut at call " + std::to_string(n));
        ExpectNothingElseChanged("after the first click cut at call " + std::to_string(n));
        if (seen.insert(Alike(now_)).second)
            leftovers.push_back(now_);
        if (HasFailure())
            return;
    }
    // From each, the next click cut short at each M, or its Mth call failed with each error that
    // call can meet. A click runs as it would untouched up to its fault, so the calls it makes
    // are known from one untouched click. From the states a cut left, a denial is what fails
    // (a tidy-up held up by the game, say); the other errors take the same ways through the
    // switch as a denial, but for its waits and its words, and are tried from the clean folder.
    struct Fault {
        StepFaults::Mode mode;
        DWORD error;
    };
    std::vector<Fault> faults = {{StepFaults::Mode::Cut, kCutError}};
    for (const StepFaults::Mode mode : {StepFaults::Mode::Fail, StepFaults::Mode::FailAfterWork}) {
        for (const DWORD error : kErrors)
            faults.push_back({mode, error});
    }
    int states = 0;
    for (const FolderState& leftover : leftovers) {
        ClickFrom(leftover, *scenario.next, StepFaults::Mode::None, 0);
        const std::vector<DiskCall> calls = faults_.Trace();
        for (const Fault& fault : faults) {
            const bool failing = fault.mode != StepFaults::Mode::Cut;
            if (failing && fault.error != ERROR_ACCESS_DENIED && &leftover != &leftovers.front())
                continue;
            for (size_t m = 1; m <= calls.size(); ++m) {
                if (failing && !CanFail(calls[m - 1], fault.error))
                    continue;
                if (fault.mode == StepFaults::Mode::FailAfterWork &&
                    !CanWorkAndFail(calls[m - 1], scenario.hardLinks))
                    continue;
                const Outcome shown = ClickFrom(leftover, *scenario.next, fault.mode,
                                                static_cast<int>(m), fault.error);
                ASSERT_TRUE(faults_.Faulted()) << "call " << m << " was not made the same way";
                ++states;
                const char* how = fault.mode == StepFaults::Mode::Cut ? " cut short"
                                  : fault.mode == StepFaults::Mode::Fail
                                      ? " failed with error "
                                      : " done, then failed with error ";
                const std::string where = "the next click with call " + std::to_string(m) + how +
                                          (failing ? std::to_string(fault.error) : "") + ", from" +
                                          Describe(leftover) + "\nto";
                ExpectWhole(now_, "after " + where);
                if (failing)
                    ExpectGroupWholeOrSigned(now_, "after " + where);
                if (fault.mode == StepFaults::Mode::FailAfterWork &&
                    RecheckedAfterFailure(faults_.FaultedCall()))
                    ExpectSwitchedWithoutABox(shown, where);
                ExpectCleanClickMends(now_, where);
                if (HasFailure())
                    return;
            }
            // Only the group's files are made again between clicks, so a change elsewhere stays
            // to be seen here, and at every clean click.
            ExpectNothingElseChanged("in the clicks from" + Describe(leftover));
        }
    }
    std::cout << scenario.name << ": the first click makes " << firstCalls
              << " calls to the disk and leaves " << leftovers.size() - 1
              << " states of its own when cut short; from those and a clean folder, " << states
              << " states of the next click cut short or failed, " << mended_.size()
              << " of them different, each then mended by a clean click.\n";
    RecordProperty("states", states);
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryStateTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& scenario) {
                             return std::string(scenario.param.name);
                         });

} // namespace
