// A fault campaign: switches of large game files killed at moments spread over the whole switch
// (before, during and after the copies and the renames), as a crash or a power cut would end the
// program, and killed at each boundary between two of its steps. After every kill each game file
// must be whole, old bytes or new bytes, or missing with its old bytes beside it; the next click
// must then leave whole files of one option and nothing else. The switching code runs in
// support/switch_runner.exe, which the test starts and kills.

#include "harness/clock.h"
#include "platform/handles.h"
#include "harness/option_cases.h"
#include "support/switch_process.h"
#include "support/temp_folder.h"
#include "harness/wait_factor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Kills of each group's switches: thirty, or DUZURUZ_KILLS_PER_GROUP. The emulated machine runs
// a shorter campaign over the same moments of a switch, where every run costs ten times as much;
// the whole one runs on the host, against the same switching code.
int KillsPerGroup() {
    char text[16] = {};
    const DWORD length = GetEnvironmentVariableA("DUZURUZ_KILLS_PER_GROUP", text, sizeof(text));
    const int kills = length > 0 && length < sizeof(text) ? std::atoi(text) : 0;
    return kills > 0 ? kills : 30;
}

// Bytes that differ from every other file's at every word, so that a cut-off or mixed copy
// cannot pass for a whole one.
std::string Pattern(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t word = seed;
    for (size_t i = 0; i < size; ++i) {
        if (i % 4 == 0)
            word = word * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(word >> (8 * (i % 4)));
    }
    return bytes;
}

// Ends a run the given time after its Go(), as a crash or a power cut would; returns whether the
// switch had already finished. It sleeps once, to two milliseconds before the moment, and spins
// the rest: sleeping a millisecond at a time, each through the Wine server, took processor time
// from the switch, in the emulated machine most of all, and so moved the moments within it.
bool KillAfter(SwitchProcess& run, DWORD microseconds) {
    const double deadline = Now() + microseconds / 1e6;
    const double sleep = deadline - Now() - 0.002;
    if (sleep > 0)
        Sleep(static_cast<DWORD>(sleep * 1000));
    while (Now() < deadline) {
    }
    const bool finished = run.HasEnded();
    if (!finished)
        run.Kill();
    if (!run.HasEnded())
        throw std::runtime_error("a killed run did not end");
    return finished;
}

// Waits for a switch to end; returns how long it took, or throws with what it printed.
ULONGLONG FinishWithoutMessages(SwitchProcess& run) {
    const std::string printed = run.Finish();
    const size_t took = printed.rfind("took ");
    if (run.Messages() != 0 || took == std::string::npos)
        throw std::runtime_error("the switch showed a message: " + printed);
    return std::stoull(printed.substr(took + 5));
}

class InterruptionTest : public testing::Test {
  protected:
    // Files large enough that a switch takes a while, so that kills at moments spread over it
    // land in its middle.
    InterruptionTest() : InterruptionTest(1) {}

    // The game's files and the tree's, each of its own bytes; the game files hold the first
    // option's. A divisor makes them smaller.
    explicit InterruptionTest(size_t divisor) {
        const size_t sizes[][2] = {{24 << 20, 20 << 20}, {8 << 20, 6 << 20}};
        const size_t configSizes[] = {64 << 10, 48 << 10};
        uint32_t seed = 1;
        for (size_t g = 0; g < std::size(kGroups); ++g) {
            for (size_t option = 0; option < 2; ++option) {
                for (size_t t = 0; t < kGroups[g].targets.size(); ++t) {
                    const size_t size = (t == 0 ? sizes[g][option] : configSizes[option]) / divisor;
                    const std::string& bytes = bytes_[kGroups[g].sources[option][t]] =
                        Pattern(size, seed++);
                    WriteBytes(kGroups[g].sources[option][t], bytes);
                    if (option == 0)
                        WriteBytes(kGroups[g].targets[t], bytes);
                }
            }
        }
        WriteBytes("data\\pedgrp.dat", Pattern(4096, seed));
    }

    // Which option's bytes a file holds whole, or -1.
    int OptionOf(const Group& group, size_t target, const std::optional<std::string>& bytes) {
        for (int option = 0; option < 2; ++option) {
            if (bytes && *bytes == bytes_[group.sources[option][target]])
                return option;
        }
        return -1;
    }

    // Checks what a kill left of the group's files, and names the state, e.g.
    // "models\generic.txd: 0, aside 1, partial copy".
    std::string CheckWholeAfterKill(const Group& group) {
        std::string state;
        for (size_t t = 0; t < group.targets.size(); ++t) {
            const std::string target = group.targets[t];
            const auto inPlace = ReadBytes(target);
            const auto aside = ReadBytes(target + ".duzuruz-aside");
            const auto copy = ReadBytes(target + ".duzuruz-new");
            const int placed = OptionOf(group, t, inPlace);
            state += (t ? "; " : "") + target + ": " +
                     (inPlace ? std::to_string(placed) : std::string("missing"));
            if (inPlace)
                EXPECT_GE(placed, 0) << target << " is not whole (" << inPlace->size() << " bytes)";
            else
                EXPECT_TRUE(aside) << target << " is missing and its old bytes are gone";
            if (aside) {
                EXPECT_GE(OptionOf(group, t, aside), 0) << "the file aside is not whole";
                state += ", aside " + std::to_string(OptionOf(group, t, aside));
            }
            if (copy)
                state += OptionOf(group, t, copy) >= 0 ? ", whole copy" : ", partial copy";
        }
        return state;
    }

    void ExpectSwitchedTo(const Group& group, int option) {
        for (size_t t = 0; t < group.targets.size(); ++t)
            EXPECT_EQ(OptionOf(group, t, ReadBytes(group.targets[t])), option)
                << group.targets[t] << " after a whole click of " << group.options[option];
        EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
    }

    TempFolder folder_;
    std::map<std::string, std::string> bytes_;
};

// What the test does, in order, to stop a switch at a boundary between two of its steps: a file
// held open as the game holds its files (sharing reading) or as a scanner does (sharing reading
// and deleting) keeps the switch waiting at the step that needs it, for up to two seconds; what
// is on the disk tells when the switch has got there.
struct Step {
    enum Kind {
        HoldSharingRead,
        HoldSharingReadAndDelete,
        Release,
        WaitUntilThere,
        WaitUntilGone, // once there
        WaitUntilWhole // a new copy, as large as its tree file
    };
    Kind kind;
    const char* path;
};

struct BoundaryCase {
    const char* name;
    size_t group; // in kGroups
    std::vector<Step> steps;
};

void PrintTo(const BoundaryCase& boundary, std::ostream* out) {
    *out << boundary.name;
}

// The boundaries of a switch that keeps its game files' old files aside as second names (hard
// links): after the copies, between a link and its replacement, between two files of the group,
// and while the old files go.
// clang-format off
const BoundaryCase kBoundaries[] = {
    {"ColourAfterTheCopy", 0,
     {{Step::HoldSharingRead, "models\\generic.txd"}, {Step::WaitUntilWhole, "models\\generic.txd.duzuruz-new"}}},
    {"ColourBetweenTheLinkAndTheReplacement", 0,
     {{Step::HoldSharingReadAndDelete, "models\\generic.txd"}, {Step::WaitUntilThere, "models\\generic.txd.duzuruz-aside"}}},
    {"RainBetweenTheFirstLinkAndItsReplacement", 1,
     {{Step::HoldSharingReadAndDelete, "models\\particle.txd"}, {Step::WaitUntilThere, "models\\particle.txd.duzuruz-aside"}}},
    {"RainBetweenTheTwoFiles", 1,
     {{Step::HoldSharingRead, "data\\particle.cfg"}, {Step::WaitUntilThere, "models\\particle.txd.duzuruz-aside"},
      {Step::WaitUntilGone, "models\\particle.txd.duzuruz-new"}}},
    {"RainBetweenTheSecondLinkAndItsReplacement", 1,
     {{Step::HoldSharingReadAndDelete, "data\\particle.cfg"}, {Step::WaitUntilThere, "data\\particle.cfg.duzuruz-aside"}}},
    {"RainWhileTheOldFilesGo", 1,
     {{Step::HoldSharingReadAndDelete, "data\\particle.cfg"}, {Step::WaitUntilThere, "data\\particle.cfg.duzuruz-aside"},
      {Step::HoldSharingRead, "models\\particle.txd.duzuruz-aside"}, {Step::Release, "data\\particle.cfg"},
      {Step::WaitUntilGone, "data\\particle.cfg.duzuruz-new"}}},
};
// clang-format on

class BoundaryTest : public InterruptionTest, public testing::WithParamInterface<BoundaryCase> {
  protected:
    // Holds stop the switch, so its files may be small.
    BoundaryTest() : InterruptionTest(16) {}

    // Waits until the disk shows what the step waits for, while the switch runs.
    bool WaitUntilOnDisk(const Step& step, const Group& group, const SwitchProcess& run) {
        const std::string path = step.path;
        size_t whole = 0; // a new copy's size once whole: its tree file's
        for (size_t t = 0; t < group.targets.size(); ++t) {
            if (path == std::string(group.targets[t]) + ".duzuruz-new")
                whole = bytes_[group.sources[1][t]].size();
        }
        const auto arrived = [&] {
            WIN32_FILE_ATTRIBUTE_DATA data;
            const bool there = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
            switch (step.kind) {
            case Step::WaitUntilThere:
                return there;
            case Step::WaitUntilGone:
                return !there;
            default:
                return there && data.nFileSizeLow == whole && data.nFileSizeHigh == 0;
            }
        };
        const ULONGLONG deadline = GetTickCount64() + Scaled(20000);
        while (!arrived() && !run.HasEnded() && GetTickCount64() < deadline)
            Sleep(1);
        return arrived();
    }
};

TEST_P(BoundaryTest, AKillThereLeavesEveryGameFileWhole) {
    const Group& group = kGroups[GetParam().group];
    SwitchProcess cut(group.options[1]);
    std::map<std::string, KernelHandle> held;
    cut.Go();
    for (const Step& step : GetParam().steps) {
        const std::string path = step.path;
        if (step.kind == Step::HoldSharingRead || step.kind == Step::HoldSharingReadAndDelete) {
            const DWORD share = step.kind == Step::HoldSharingRead
                                    ? FILE_SHARE_READ
                                    : FILE_SHARE_READ | FILE_SHARE_DELETE;
            held[path] = KernelHandle(
                CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held[path]) << "cannot hold " << path;
        } else if (step.kind == Step::Release) {
            held.erase(path);
        } else {
            ASSERT_TRUE(WaitUntilOnDisk(step, group, cut))
                << path << ": the switch did not get there";
        }
    }
    ASSERT_FALSE(cut.HasEnded()) << "the switch ended before the kill";
    cut.Kill();
    held.clear();
    const std::string state = CheckWholeAfterKill(group);
    for (const char* target : group.targets)
        EXPECT_TRUE(FileExists(target)) << target << " is missing after the kill: " << state;
    std::cout << GetParam().name << ": " << state << "\n";

    SwitchProcess again(group.options[1]);
    again.Go();
    FinishWithoutMessages(again);
    ExpectSwitchedTo(group, 1);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, BoundaryTest, testing::ValuesIn(kBoundaries),
                         [](const testing::TestParamInfo<BoundaryCase>& boundary) {
                             return std::string(boundary.param.name);
                         });

TEST_F(InterruptionTest, KilledSwitchesNeverLeaveAPartialGameFile) {
    // How long a switch itself takes here; the kills are spread over it and a little beyond. The
    // middle two of four whole switches tell it: the first reads its files cold, and a slow
    // machine has outliers, which would leave most kills after the switch's end.
    ULONGLONG typical[std::size(kGroups)] = {};
    for (size_t g = 0; g < std::size(kGroups); ++g) {
        std::vector<ULONGLONG> took;
        for (int option : {1, 0, 1, 0}) {
            SwitchProcess runner(kGroups[g].options[option]);
            runner.Go();
            took.push_back(FinishWithoutMessages(runner));
            ExpectSwitchedTo(kGroups[g], option);
        }
        std::sort(took.begin(), took.end());
        typical[g] = (took[1] + took[2]) / 2;
    }

    std::map<std::string, int> states;
    int inPlace[std::size(kGroups)] = {};
    int kills = 0;
    const int killsPerGroup = KillsPerGroup();
    for (int k = 0; k < killsPerGroup; ++k) {
        for (size_t g = 0; g < std::size(kGroups); ++g) {
            const Group& group = kGroups[g];
            const int option = 1 - inPlace[g];
            const auto moment =
                static_cast<DWORD>(typical[g] * 6 / 5 * (2 * k + 1) / (2 * killsPerGroup));
            SwitchProcess cut(group.options[option]);
            cut.Go();
            const bool finished = KillAfter(cut, moment);
            ++kills;
            const std::string state = CheckWholeAfterKill(group);
            ++states[std::string(group.name) + (finished ? " finished | " : " killed | ") + state];
            if (HasFailure())
                FAIL() << "after kill " << kills << " at " << moment << " us: " << state;

            // The player clicks again.
            SwitchProcess again(group.options[option]);
            again.Go();
            FinishWithoutMessages(again);
            ExpectSwitchedTo(group, option);
            inPlace[g] = option;
            if (HasFailure())
                FAIL() << "the click after kill " << kills << " (" << state << ")";
        }
    }

    int interrupted = 0;
    std::cout << kills << " kills; a whole switch took about " << typical[0] / 1000 << " ms ("
              << kGroups[0].name << ") and " << typical[1] / 1000 << " ms (" << kGroups[1].name
              << "); " << states.size() << " distinct states after a kill:\n";
    for (const auto& [state, count] : states) {
        std::cout << "  " << count << "  " << state << "\n";
        interrupted +=
            state.find("aside") != std::string::npos || state.find("copy") != std::string::npos;
    }
    RecordProperty("kills", kills);
    RecordProperty("states", static_cast<int>(states.size()));
    EXPECT_GT(interrupted, 0) << "no kill landed in the middle of a switch";
}

} // namespace
