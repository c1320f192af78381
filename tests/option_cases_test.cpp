// The tests and the benchmark judge the switch by a table of their own (harness/option_cases.h),
// written out by hand. It must say what the program's table (switching/options.h) says, option by
// option and file by file, or the two could drift apart unseen: a test would then pass against a
// wrong path, or fail for a right one.

#include "harness/option_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OptionCasesTest, SayWhatTheProgramsTableSays) {
    ASSERT_EQ(std::size(kOptionCases), std::size(kOptions));
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        const Option& program = *kOptions[i];
        const OptionCase& expected = kOptionCases[i];
        EXPECT_STREQ(program.name, expected.name) << "option " << i;
        EXPECT_EQ(expected.option, &program) << expected.name << " runs another option";
        ASSERT_EQ(program.files.size(), expected.copies.size()) << expected.name;
        for (size_t f = 0; f < program.files.size(); ++f) {
            EXPECT_EQ(program.files[f].target, expected.copies[f].first)
                << expected.name << ", file " << f;
            EXPECT_EQ(program.files[f].source, expected.copies[f].second)
                << expected.name << ", file " << f;
        }
    }
}

// Each button chooses one option; two cases with one button would leave an option unclicked.
TEST(OptionCasesTest, GiveEachOptionAButtonOfItsOwn) {
    for (const OptionCase& one : kOptionCases) {
        for (const OptionCase& other : kOptionCases) {
            if (&one != &other) {
                EXPECT_NE(one.button, other.button) << one.name << " and " << other.name;
            }
        }
    }
}

// The game files taken from the table: each once, in the order the game folders' files are made.
TEST(OptionCasesTest, NameEachGameFileOnce) {
    const std::vector<std::string> gameFiles(kGameFiles.begin(), kGameFiles.end());
    EXPECT_EQ(gameFiles, (std::vector<std::string>{"models\\generic.txd", "data\\pedgrp.dat",
                                                   "models\\particle.txd", "data\\particle.cfg"}));
}

} // namespace
