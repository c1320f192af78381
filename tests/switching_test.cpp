// The six options on real files in temporary game folders, with the real shell copy.

#include "../switching/option_actions.h"
#include "support/modal_watchdog.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Action = void (*)(Reporter&);
using Copies = std::vector<std::pair<std::string, std::string>>;

struct OptionCase {
    const char* name;
    Action action;
    Copies copies; // game file -> tree file it must end up as, in the option's order
};

void PrintTo(const OptionCase& option, std::ostream* out) {
    *out << option.name;
}

const OptionCase kOptions[] = {
    {"ColourDefault",
     ColourDefault,
     {{"models\\generic.txd", "Duzuruzo5\\Colour\\Default\\generic.txd"}}},
    {"Colour16", Colour16, {{"models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"}}},
    // The pedestrians' default comes from "Normal".
    {"PedsDefault", PedsDefault, {{"data\\pedgrp.dat", "Duzuruzo5\\Peds\\Normal\\pedgrp.dat"}}},
    {"PedsPimps", PedsPimps, {{"data\\pedgrp.dat", "Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"}}},
    {"RainKeep",
     RainKeep,
     {{"models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Keep\\particle.txd"},
      {"data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg"}}},
    {"RainRemove",
     RainRemove,
     {{"models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Remove\\particle.txd"},
      {"data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"}}},
};

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Fails the test for any window the code opened (the reporter stands in for message boxes, so a
// window here is the shell's own).
class SwitchingTest : public testing::Test {
  protected:
    void TearDown() override {
        for (const std::wstring& texts : watchdog_.Seen())
            ADD_FAILURE() << "an unexpected window was shown: " << Narrow(texts);
        EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
    }

    // Each game file holds either what it held at the start or the given replacement, whole.
    static void ExpectGameFiles(const Copies& replaced) {
        for (const char* file : kGameFiles) {
            const auto found = std::find_if(replaced.begin(), replaced.end(),
                                            [&](const auto& copy) { return copy.first == file; });
            const std::string expected = found == replaced.end()
                                             ? GameFolder::OriginalBytes(file)
                                             : GameFolder::OriginalBytes(found->second);
            EXPECT_EQ(ReadBytes(file), expected)
                << file << " should hold "
                << (found == replaced.end() ? "its original bytes" : found->second);
        }
    }

    GameFolder game_;
    RecordingReporter reporter_;
    ModalWatchdog watchdog_;
};

class OptionTest : public SwitchingTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, ReplacesItsFilesAndNothingElse) {
    GetParam().action(reporter_);
    EXPECT_EQ(reporter_.shown, std::vector<std::wstring>{});
    ExpectGameFiles(GetParam().copies);
}

TEST_P(OptionTest, ChosenTwiceLeavesWhatOnceLeaves) {
    GetParam().action(reporter_);
    GetParam().action(reporter_);
    EXPECT_EQ(reporter_.shown, std::vector<std::wstring>{});
    ExpectGameFiles(GetParam().copies);
}

TEST_P(OptionTest, RepairsAMissingGameFile) {
    for (const auto& [target, source] : GetParam().copies)
        ASSERT_TRUE(DeleteFileA(target.c_str()));
    GetParam().action(reporter_);
    EXPECT_EQ(reporter_.shown, std::vector<std::wstring>{});
    ExpectGameFiles(GetParam().copies);
}

TEST_P(OptionTest, MissingSourceChangesNothing) {
    // The last source of the option is missing: even the files before it stay as they were.
    const std::string missing = GetParam().copies.rbegin()->second;
    ASSERT_TRUE(DeleteFileA(missing.c_str()));
    GetParam().action(reporter_);
    ASSERT_EQ(reporter_.shown.size(), 1u);
    const std::string text = Narrow(reporter_.shown[0]);
    EXPECT_NE(text.find("\"" + missing + "\" is missing"), std::string::npos) << text;
    EXPECT_NE(text.find("game's folder"), std::string::npos) << text;
    ExpectGameFiles({});
}

TEST_P(OptionTest, StartedOutsideTheGameFolderChangesNothing) {
    const TempFolder elsewhere;
    GetParam().action(reporter_);
    ASSERT_EQ(reporter_.shown.size(), 1u);
    const std::string text = Narrow(reporter_.shown[0]);
    EXPECT_NE(text.find(GetParam().copies.begin()->second), std::string::npos) << text;
    EXPECT_NE(text.find(elsewhere.Path()), std::string::npos) << "names the folder it looked in";
    EXPECT_EQ(FilesBelow("."), std::vector<std::string>{}) << "nothing may be created";
}

INSTANTIATE_TEST_SUITE_P(AllOptions, OptionTest, testing::ValuesIn(kOptions), CaseName<OptionCase>);

// A game file that must not or cannot be replaced: each case leaves every file as it was, says
// why, and names the file.
struct BlockedCase {
    const char* name;
    Action action;
    const char* blocked;
    bool readOnly; // marked read-only; otherwise held open by another program
    const char* expected;
};

void PrintTo(const BlockedCase& blocked, std::ostream* out) {
    *out << blocked.name;
}

const BlockedCase kBlocked[] = {
    {"ReadOnlyColour", Colour16, "models\\generic.txd", true, "read-only"},
    {"ReadOnlySecondRainFile", RainRemove, "data\\particle.cfg", true, "read-only"},
    {"OpenFirstRainFile", RainRemove, "models\\particle.txd", false, "Close the game"},
    {"OpenSecondRainFile", RainKeep, "data\\particle.cfg", false, "Close the game"},
    {"OpenPedestrians", PedsPimps, "data\\pedgrp.dat", false, "Close the game"},
};

class BlockedTest : public SwitchingTest, public testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedTest, LeavesEveryFileAsItWas) {
    const BlockedCase& blocked = GetParam();
    HANDLE held = INVALID_HANDLE_VALUE;
    if (blocked.readOnly) {
        ASSERT_TRUE(SetFileAttributesA(blocked.blocked, FILE_ATTRIBUTE_READONLY));
    } else {
        // As the running game holds its files: open, and shared with no one.
        held = CreateFileA(blocked.blocked, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }

    blocked.action(reporter_);

    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    ASSERT_EQ(reporter_.shown.size(), 1u);
    const std::string text = Narrow(reporter_.shown[0]);
    EXPECT_NE(text.find(std::string("\"") + blocked.blocked + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(blocked.expected), std::string::npos) << text;
    EXPECT_NE(text.find(blocked.readOnly ? "Error 5:" : "Error 32:"), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing was changed"), std::string::npos) << text;
    if (blocked.readOnly) {
        EXPECT_TRUE(GetFileAttributesA(blocked.blocked) & FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(blocked.blocked, FILE_ATTRIBUTE_NORMAL);
    }
    ExpectGameFiles({});
}

INSTANTIATE_TEST_SUITE_P(Blocked, BlockedTest, testing::ValuesIn(kBlocked), CaseName<BlockedCase>);

TEST_F(SwitchingTest, FailedCopyPutsTheGameFileBack) {
    // The source exists but cannot be read, so the copy fails after the game file was moved aside.
    const char* source = "Duzuruzo5\\Colour\\16\\generic.txd";
    const HANDLE held = CreateFileA(source, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Colour16(reporter_);
    CloseHandle(held);

    ASSERT_EQ(reporter_.shown.size(), 1u);
    const std::string text = Narrow(reporter_.shown[0]);
    EXPECT_NE(text.find("Could not copy \"Duzuruzo5\\Colour\\16\\generic.txd\" to "
                        "\"models\\generic.txd\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Error 0:"), std::string::npos) << "a failure is never reported as 0";
    ExpectGameFiles({});
}

TEST_F(SwitchingTest, FailedFirstRainCopyStillCopiesTheSecond) {
    const HANDLE held = CreateFileA("Duzuruzo5\\Rain_Litter\\Remove\\particle.txd", GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    RainRemove(reporter_);
    CloseHandle(held);

    ASSERT_EQ(reporter_.shown.size(), 1u);
    EXPECT_NE(reporter_.shown[0].find(L"models\\particle.txd"), std::wstring::npos);
    ExpectGameFiles({{"data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"}});
}

// A run cut short (a power cut mid-click) leaves the game file renamed beside its place. The next
// run must know which file is the game's: the renamed one when nothing is in its place, the one in
// its place otherwise (the copy had finished; only the tidying was cut short).
struct LeftoverCase {
    const char* name;
    const char* inPlace; // what lies at the game file's place, or null for nothing
    const char* kept;    // the file the game keeps when the next copy fails
};

void PrintTo(const LeftoverCase& leftover, std::ostream* out) {
    *out << leftover.name;
}

const LeftoverCase kLeftovers[] = {
    {"NothingInPlace", nullptr, "models\\generic.txd"},
    {"CopyInPlace", "Duzuruzo5\\Colour\\Default\\generic.txd",
     "Duzuruzo5\\Colour\\Default\\generic.txd"},
};

class LeftoverTest : public SwitchingTest, public testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverTest, IsTidiedByTheNextRun) {
    const std::string aside = "models\\generic.txd.duzuruz-aside";
    ASSERT_TRUE(MoveFileA("models\\generic.txd", aside.c_str()));
    if (GetParam().inPlace)
        WriteBytes("models\\generic.txd", GameFolder::OriginalBytes(GetParam().inPlace));

    // The next copy fails, so what the game keeps shows which file the run took for the game's.
    const HANDLE held = CreateFileA("Duzuruzo5\\Colour\\16\\generic.txd", GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Colour16(reporter_);
    CloseHandle(held);
    EXPECT_EQ(reporter_.shown.size(), 1u);
    EXPECT_FALSE(FileExists(aside));
    ExpectGameFiles({{"models\\generic.txd", GetParam().kept}});

    reporter_.shown.clear();
    Colour16(reporter_);
    EXPECT_EQ(reporter_.shown, std::vector<std::wstring>{});
    ExpectGameFiles({{"models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"}});
}

INSTANTIATE_TEST_SUITE_P(Leftover, LeftoverTest, testing::ValuesIn(kLeftovers),
                         CaseName<LeftoverCase>);

} // namespace
