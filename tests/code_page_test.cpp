// Game folders named in any script, under the code pages players' Windows use. The program's own
// paths are ASCII, but the ANSI file functions see the game folder through the system's code page,
// where a character may take two bytes (932, Japanese) or none of the folder's characters may
// exist (1252). CTest runs this program once in each of three code pages, which Wine takes from
// LANG; DUZURUZ_CODE_PAGE says which.

#include "switching/switch_files.h"
#include "support/box_checks.h"
#include "harness/option_cases.h"
#include "support/switching_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The longest path a switch uses, relative to the game folder: a rain option's tree file.
constexpr size_t kLongestRelative = sizeof("Duzuruzo5\\Rain_Litter\\Remove\\particle.txd") - 1;

class CodePageTest : public SwitchingFixture {
  protected:
    void SetUp() override {
        const char* expected = std::getenv("DUZURUZ_CODE_PAGE");
        ASSERT_NE(expected, nullptr) << "DUZURUZ_CODE_PAGE names no code page";
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)))
            << "Wine did not take the code page from LANG: is its locale made?";
    }

    GameFolder game_;
};

TEST_F(CodePageTest, EveryOptionSwitchesInAFolderNamedInTwoScripts) {
    game_.MoveInto(L"\u0418\u0433\u0440\u044b \u30b2\u30fc\u30e0"); // "Игры ゲーム"
    for (const OptionCase& option : kOptionCases) {
        EXPECT_EQ(Choose(*option.option), std::nullopt) << option.name;
        for (const auto& [target, source] : option.copies)
            EXPECT_TRUE(ReadBytes(target) == GameFolder::OriginalBytes(source))
                << target << " after " << option.name;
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

        const Outcome shown = Choose(kRainRemove);
        if (longest == 259) {
            EXPECT_EQ(shown, std::nullopt);
        } else {
            ExpectOneNothingChangedBox(shown, "",
                                       {"folder path is too long", "is 260 characters long"});
        }
        // Back to the game folder's first place, for the next length.
        SetCurrentDirectoryA(game_.Path().c_str());
        for (const wchar_t* part : {L"models", L"data", L"Duzuruzo5"}) {
            const std::wstring from = folder + L"\\" + part;
            ASSERT_TRUE(MoveFileW(from.c_str(), part));
        }
    }
}

} // namespace
