// Game folders the player may not write to: the program must say so, name the file and the cause,
// and change nothing. The folders come from support/denied-games.sh, run by CTest before these
// tests, which marks a game file or the "models" folder immutable; Wine then refuses to change
// them with ERROR_ACCESS_DENIED. Wine runs every program elevated, so there the cause is the
// folder's own permissions, never a want of administrator rights.

#include "switching/options.h"
#include "window/control_ids.h"
#include "support/box_checks.h"
#include "support/modal_watchdog.h"
#include "support/program_driver.h"
#include "support/recording_reporter.h"
#include "support/snapshot.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Works in one of the prepared game folders, or skips the test where there are none.
class DeniedGameTest : public testing::Test {
  protected:
    // Makes the prepared game folder the current one, or says why there is none.
    std::string Enter(const char* game) {
        const std::string root = EnvironmentValue("DUZURUZ_DENIED_GAMES");
        if (root.empty())
            return "DUZURUZ_DENIED_GAMES names no prepared folders";
        if (const auto why = ReadBytes(root + "\\unsupported"))
            return *why;
        folder_ = root + "\\" + game;
        previous_.resize(MAX_PATH);
        previous_.resize(GetCurrentDirectoryA(MAX_PATH, previous_.data()));
        if (!SetCurrentDirectoryA(folder_.c_str())) {
            ADD_FAILURE() << "the prepared folder " << folder_ << " is missing";
            return "no folder";
        }
        return "";
    }

    void TearDown() override {
        if (!previous_.empty())
            SetCurrentDirectoryA(previous_.c_str());
    }

    std::string folder_;
    std::string previous_;
};

struct DeniedCase {
    const char* name;
    const char* game; // the prepared folder, named by what in it is immutable
    const Option* option;
    const char* named; // the game file the message must name
};

void PrintTo(const DeniedCase& denied, std::ostream* out) {
    *out << denied.name;
}

const DeniedCase kDenied[] = {
    {"GameFileOneFileOption", "file-colour", &kColour16, "models\\generic.txd"},
    // The first rain file is already in place when the second is refused: it must go back.
    {"GameFileTwoFileOption", "file-rain", &kRainRemove, "data\\particle.cfg"},
    {"ModelsFolderOneFileOption", "folder-colour", &kColour16, "models\\generic.txd"},
    {"ModelsFolderTwoFileOption", "folder-rain", &kRainRemove, "models\\particle.txd"},
};

class AccessDeniedTest : public DeniedGameTest, public testing::WithParamInterface<DeniedCase> {};

TEST_P(AccessDeniedTest, IsReportedWithItsCauseAndChangesNothing) {
    if (const std::string why = Enter(GetParam().game); !why.empty())
        GTEST_SKIP() << why;
    const auto before = Snapshot();
    RecordingReporter reporter;
    const ModalWatchdog watchdog;
    Choose(*GetParam().option, reporter);

    const std::string text = ExpectOneNothingChangedBox(
        reporter.shown, GetParam().named,
        {"Access was denied", "Windows does not let this program", "Error 5: "});
    EXPECT_GT(text.size(), text.find("Error 5: ") + 9) << "the error's text: " << text;
    EXPECT_EQ(text.find("administrator"), std::string::npos) << text;
    EXPECT_EQ(Snapshot(), before) << "every file keeps its bytes and nothing is left beside them";
}

INSTANTIATE_TEST_SUITE_P(Denied, AccessDeniedTest, testing::ValuesIn(kDenied),
                         [](const testing::TestParamInfo<DeniedCase>& denied) {
                             return std::string(denied.param.name);
                         });

TEST_F(DeniedGameTest, TheWindowSaysSoAndKeepsWorking) {
    if (const std::string why = Enter("folder-window"); !why.empty())
        GTEST_SKIP() << why;
    const auto before = Snapshot();
    RunningProgram program(folder_);
    ClickControl(program.Control(IDC_COLOUR16));

    const HWND box =
        program.ExpectBox({L"\"models\\generic.txd\"", L"Windows does not let this program"});
    ASSERT_NE(box, nullptr);
    program.CloseBox(box);
    EXPECT_EQ(Snapshot(), before);
    // "data" is not protected: the pedestrians still switch.
    program.ExpectClickSwitches(IDC_PEDS_PIMPS, "data\\pedgrp.dat",
                                *ReadBytes("Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"));
}

} // namespace
