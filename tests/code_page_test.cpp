// Game folders named in any script, under the code pages players' Windows use. The program's own
// paths are ASCII, but the ANSI file functions see the game folder through the system's code page,
// where a character may take two bytes (932, Japanese) or none of the folder's characters may
// exist (1252). CTest runs this program once in each of three code pages, which Wine takes from
// LANG; DUZURUZ_CODE_PAGE says which.

#include "../platform/text.h"
#include "../switching/option_actions.h"
#include "support/modal_watchdog.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Option {
    const char* name;
    void (*action)(Reporter&);
    const char* target;
    const char* source;
};

const Option kOptions[] = {
    {"Colour16", Colour16, "models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"},
    {"ColourDefault", ColourDefault, "models\\generic.txd",
     "Duzuruzo5\\Colour\\Default\\generic.txd"},
    {"PedsPimps", PedsPimps, "data\\pedgrp.dat", "Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"},
    {"PedsDefault", PedsDefault, "data\\pedgrp.dat", "Duzuruzo5\\Peds\\Normal\\pedgrp.dat"},
    {"RainRemove", RainRemove, "data\\particle.cfg",
     "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"},
    {"RainKeep", RainKeep, "models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Keep\\particle.txd"},
};

// The longest path a switch uses, relative to the game folder: a rain option's tree file.
constexpr size_t kLongestRelative = sizeof("Duzuruzo5\\Rain_Litter\\Remove\\particle.txd") - 1;

class CodePageTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* expected = std::getenv("DUZURUZ_CODE_PAGE");
        ASSERT_NE(expected, nullptr) << "DUZURUZ_CODE_PAGE names no code page";
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)))
            << "Wine did not take the code page from LANG: is its locale made?";
    }
    void TearDown() override {
        for (const std::wstring& texts : watchdog_.Seen())
            ADD_FAILURE() << "an unexpected window was shown: " << Narrow(texts);
    }

    GameFolder game_;
    RecordingReporter reporter_;
    ModalWatchdog watchdog_;
};

TEST_F(CodePageTest, EveryOptionSwitchesInAFolderNamedInTwoScripts) {
    game_.MoveInto(L"\u0418\u0433\u0440\u044b \u30b2\u30fc\u30e0"); // "Игры ゲーム"
    for (const Option& option : kOptions) {
        option.action(reporter_);
        EXPECT_EQ(reporter_.shown, std::vector<std::wstring>{}) << option.name;
        reporter_.shown.clear();
        EXPECT_TRUE(ReadBytes(option.target) == GameFolder::OriginalBytes(option.source))
            << option.target << " after " << option.name;
    }
}

// The file functions' limit is on characters, not on the bytes of the code page: a folder named in
// Japanese whose longest path is 259 characters switches, and one of 260 is refused as 260.
TEST_F(CodePageTest, AFolderIsMeasuredInCharacters) {
    for (const size_t longest : {259u, 260u}) {
        // Names of at most 60 characters: each takes three bytes on Linux, whose limit is 255.
        const size_t length = longest - kLongestRelative - 1 - game_.Path().size() - 1;
        std::wstring folder = std::to_wstring(longest);
        while (folder.size() < length) {
            const bool separator = folder.size() % 61 == 60 && folder.size() + 1 < length;
            folder += separator ? L'\\' : L'\u30b2';
        }
        game_.MoveInto(folder);

        RainRemove(reporter_);
        if (longest == 259) {
            EXPECT_EQ(reporter_.shown, std::vector<std::wstring>{});
        } else {
            ASSERT_EQ(reporter_.shown.size(), 1u);
            const std::string text = Narrow(reporter_.shown[0]);
            EXPECT_NE(text.find("folder path is too long"), std::string::npos) << text;
            EXPECT_NE(text.find("is 260 characters long"), std::string::npos) << text;
        }
        reporter_.shown.clear();
        // Back to the game folder's first place, for the next length.
        SetCurrentDirectoryA(game_.Path().c_str());
        for (const wchar_t* part : {L"models", L"data", L"Duzuruzo5"}) {
            const std::wstring from = folder + L"\\" + part;
            ASSERT_TRUE(MoveFileW(from.c_str(), part));
        }
    }
}

} // namespace
