// Two copies of the program switching one group in one game folder at once, each in a process of
// its own (support/switch_runner.exe), as a player who starts the program twice and clicks in
// both would have them. The second switch must wait for the first to end and then run: neither
// shows a message, and the files end as the last click asks.

#include "harness/option_cases.h"
#include "support/switch_process.h"
#include "support/temp_folder.h"
#include "harness/wait_factor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The files' sizes, for each option and game file of each group: large enough that a switch
// takes a while, so that the second click lands in the middle of the first switch.
const std::vector<size_t> kSizes[std::size(kGroups)][2] = {
    {{24 << 20}, {20 << 20}},
    {{16 << 20, 64 << 10}, {12 << 20, 48 << 10}},
};

class TwoCopiesTest : public testing::TestWithParam<Group> {
  protected:
    // The game files start as the first option's.
    TwoCopiesTest() {
        const Group& group = GetParam();
        size_t g = 0;
        while (std::string(kGroups[g].name) != group.name)
            ++g;
        const auto& sizes = kSizes[g];
        char fill = 'a';
        for (int option = 0; option < 2; ++option) {
            for (size_t t = 0; t < group.targets.size(); ++t) {
                const std::string& bytes = bytes_[group.sources[option][t]] =
                    std::string(sizes[option][t], fill++);
                WriteBytes(group.sources[option][t], bytes);
                if (option == 0)
                    WriteBytes(group.targets[t], bytes);
            }
        }
    }

    // Waits until the switch is copying its first file, which it does holding the game folder.
    static bool CaughtCopying(const SwitchProcess& process) {
        const std::string copy = std::string(GetParam().targets[0]) + ".duzuruz-new";
        const ULONGLONG deadline = GetTickCount64() + Scaled(20000);
        while (!FileExists(copy)) {
            if (process.HasEnded() || GetTickCount64() > deadline)
                return false;
            Sleep(1);
        }
        return true;
    }

    // Lets the earlier switch go, clicks the later one while the earlier is copying, and expects
    // neither to show a box and the files to end as the later one's option, `last`, has them.
    void ExpectTheLaterToWaitAndHaveTheLastWord(SwitchProcess& earlier, SwitchProcess& later,
                                                int last) {
        earlier.Go();
        ASSERT_TRUE(CaughtCopying(earlier))
            << "the first switch ended before the second click; its files are too small";
        later.Go();
        const std::string earlierPrinted = earlier.Finish();
        const std::string laterPrinted = later.Finish();
        EXPECT_EQ(earlier.Messages(), 0u) << "the first switch printed: " << earlierPrinted;
        EXPECT_EQ(later.Messages(), 0u) << "the second switch printed: " << laterPrinted;
        ExpectSwitchedTo(last);
    }

    void ExpectSwitchedTo(int option) {
        const Group& group = GetParam();
        for (size_t t = 0; t < group.targets.size(); ++t) {
            EXPECT_EQ(ReadBytes(group.targets[t]), bytes_[group.sources[option][t]])
                << group.targets[t] << " should hold " << group.sources[option][t] << " whole";
        }
        EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
    }

    // The game folder is alone in a folder of its own, where its short name is its own
    // (ThroughShortName).
    TempFolder parent_;
    TempFolder folder_{parent_.Path() + "\\"};
    std::map<std::string, std::string> bytes_;
};

TEST_P(TwoCopiesTest, TheSecondSwitchWaitsForTheFirstAndHasTheLastWord) {
    const Group& group = GetParam();
    for (const int first : {1, 0}) {
        const int last = 1 - first;
        SwitchProcess earlier(group.options[first]);
        SwitchProcess later(group.options[last]);
        ExpectTheLaterToWaitAndHaveTheLastWord(earlier, later, last);
        if (HasFailure())
            return;
    }
}

// The folder is the same folder whatever path reaches it: here the second copy of the program
// works through the folder's short (8.3) name, as a shortcut or an old launcher may start it, and
// still waits for the first.
TEST_P(TwoCopiesTest, TheSecondSwitchWaitsWhenItReachesTheFolderByAnotherPath) {
    const Group& group = GetParam();
    const std::string shortPath = ThroughShortName(folder_.Path());
    ASSERT_NE(shortPath, folder_.Path()) << "the folder has no short name";
    SwitchProcess earlier(group.options[0]);
    ASSERT_TRUE(SetCurrentDirectoryA(shortPath.c_str()));
    SwitchProcess later(group.options[1]);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
    ExpectTheLaterToWaitAndHaveTheLastWord(earlier, later, 1);
}

// The system hands the killed switch's hold on the game folder to the next one, which then tidies
// up after it.
TEST_P(TwoCopiesTest, ASwitchKilledInTheMiddleDoesNotHoldUpTheNext) {
    const Group& group = GetParam();
    SwitchProcess killed(group.options[1]);
    SwitchProcess next(group.options[1]);
    killed.Go();
    ASSERT_TRUE(CaughtCopying(killed)) << "the switch ended before it could be killed";
    killed.Kill();
    next.Go();
    const std::string printed = next.Finish();
    EXPECT_EQ(next.Messages(), 0u) << "printed: " << printed;
    ExpectSwitchedTo(1);
}

INSTANTIATE_TEST_SUITE_P(Groups, TwoCopiesTest, testing::ValuesIn(kGroups),
                         [](const testing::TestParamInfo<Group>& group) {
                             return std::string(group.param.name);
                         });

} // namespace
