// The shell copy and the texts of its failures.

#include "platform/handles.h"
#include "platform/text.h"
#include "platform/error_text.h"
#include "switching/shell_codes.h"
#include "switching/messages.h"
#include "switching/shell_copy.h"
#include "support/switching_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class ShellCopyTest : public SwitchingFixture {
  protected:
    TempFolder folder_;
};

TEST_F(ShellCopyTest, CopiesToTheFileNamedAndSaysNothing) {
    WriteBytes("Duzuruzo5\\Colour\\16\\generic.txd", "sixteen colours");
    CreateDirectoryA("models", nullptr);
    const std::optional<CopyFailure> failure =
        CopyFileWindowsWay("Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd");
    EXPECT_FALSE(failure) << "a failure of cause " << static_cast<int>(failure->cause);
    // The destination is the copy's own name, not a folder to copy into.
    EXPECT_EQ(ReadBytes("models\\generic.txd"), "sixteen colours");
    EXPECT_EQ(FilesBelow("models"), std::vector<std::string>{"models\\generic.txd"});
}

TEST_F(ShellCopyTest, MissingSourceIsReportedWithBothNamesAndARealCode) {
    CreateDirectoryA("models", nullptr);
    const std::optional<CopyFailure> failure =
        CopyFileWindowsWay("Duzuruzo5\\nowhere.txd", "models\\generic.txd");
    ASSERT_TRUE(failure);
    const std::string text =
        Narrow(CopyFailedText("Duzuruzo5\\nowhere.txd", "models\\generic.txd", *failure));
    EXPECT_NE(text.find("\"Duzuruzo5\\nowhere.txd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"models\\generic.txd\""), std::string::npos) << text;
    EXPECT_NE(text.find("rror"), std::string::npos) << text;
    EXPECT_EQ(text.find("rror 0:"), std::string::npos) << "0 means success: " << text;
    EXPECT_FALSE(FileExists("models\\generic.txd"));
}

// What the shell hands back does not always say what happened: Wine's shell returns
// ERROR_CANCELLED for a full disk and for a source that another program holds open. The cause is
// looked for on the disk first, and a cancel is the player's only when none is found. (A real
// cancel needs a hand on the shell's progress window, so the shell's outcome is given here.)
struct OutcomeCase {
    const char* name;
    ShellOutcome shell;
    bool sourceHeld; // another program holds the source open and shares it with no one
    const char* expected;
};

void PrintTo(const OutcomeCase& outcome, std::ostream* out) {
    *out << outcome.name;
}

const OutcomeCase kOutcomes[] = {
    {"CancelledWithNothingWrong",
     {ERROR_CANCELLED, ERROR_SUCCESS, TRUE},
     false,
     "You cancelled the copy of \"Duzuruzo5\\Colour\\16\\generic.txd\" to "
     "\"models\\generic.txd\". Nothing was changed."},
    {"ShellsOwnCancelCode", {0x75, ERROR_SUCCESS, TRUE}, false, "You cancelled the copy"},
    {"AbortedWithoutACode", {0, ERROR_SUCCESS, TRUE}, false, "You cancelled the copy"},
    {"CancelledWhileTheSourceIsHeld",
     {ERROR_CANCELLED, ERROR_SUCCESS, TRUE},
     true,
     ": the mod's file is open in another program"},
    {"UnknownShellError", {0x402, ERROR_SUCCESS, FALSE}, false, "Shell error 1026 (0x402)"},
};

class ShellOutcomeTest : public ShellCopyTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ShellOutcomeTest, IsExplainedByWhatIsOnTheDisk) {
    const char* source = "Duzuruzo5\\Colour\\16\\generic.txd";
    WriteBytes(source, "sixteen colours");
    CreateDirectoryA("models", nullptr);
    KernelHandle held;
    if (GetParam().sourceHeld) {
        held =
            KernelHandle(CreateFileA(source, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
    }
    const CopyFailure failure =
        ExplainCopyFailure(source, "models\\generic.txd.duzuruz-new", GetParam().shell);
    held.Reset();

    const std::string text = Narrow(CopyFailedText(source, "models\\generic.txd", failure));
    EXPECT_NE(text.find(GetParam().expected), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing was changed."), std::string::npos) << text;
    if (std::string(GetParam().expected).find("cancelled") == std::string::npos) {
        EXPECT_EQ(text.find("ancel"), std::string::npos) << "nobody cancelled: " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ShellOutcomeTest, testing::ValuesIn(kOutcomes),
                         [](const testing::TestParamInfo<OutcomeCase>& outcome) {
                             return std::string(outcome.param.name);
                         });

struct CodeCase {
    int code;
    const char* expected;
};

// The shell's own codes share numbers with unrelated system errors: 0x402 is not the system's
// error 1026, and 0x75 is not error 117. Real system codes are described by the system.
const CodeCase kCodes[] = {
    {0x402, "Shell error 1026 (0x402): An unknown error occurred"},
    {0x75, "Shell error 117 (0x75): The operation was cancelled."},
    {0x7C, "Shell error 124 (0x7C): The source or destination path is not valid."},
    {0x10000, "Shell error 65536 (0x10000): An unspecified error occurred on the destination."},
    {ERROR_ACCESS_DENIED, "Error 5: "},
    {ERROR_SHARING_VIOLATION, "Error 32: "},
};

void PrintTo(const CodeCase& code, std::ostream* out) {
    *out << code.code;
}

class ShellCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ShellCodeTest, IsDescribedFromTheRightList) {
    const std::string text = Narrow(ShellErrorText(GetParam().code));
    EXPECT_EQ(text.rfind(GetParam().expected, 0), 0u) << text;
    EXPECT_GT(text.size(), text.find(": ") + 2) << "has a description: " << text;
}

INSTANTIATE_TEST_SUITE_P(Codes, ShellCodeTest, testing::ValuesIn(kCodes));

TEST(SystemErrorTextTest, StatusCodesAreWrittenInHexWithADescription) {
    const std::string text = Narrow(SystemErrorText(0xC0000005));
    EXPECT_EQ(text.rfind("Error 0xC0000005: ", 0), 0u) << text;
    EXPECT_EQ(text.find("No description"), std::string::npos) << text;
}

TEST(SystemErrorTextTest, UnknownCodeStillGetsAText) {
    EXPECT_EQ(Narrow(SystemErrorText(0x2FFFFFFF)),
              "Error 805306367: No description is known for this error.");
}

// The box that asks for an administrator, shown while the program runs without those rights,
// names the player's own copies of the game's files that Windows keeps: started as administrator,
// the program may run as another account and would not find them after its switch. Wine runs
// every program elevated, so the box is made here as the switch makes it.
TEST(NeedsAdministratorTextTest, NamesThePlayersCopiesKeptByWindows) {
    const VirtualCopy copies[] = {{"models\\particle.txd",
                                   L"C:\\Users\\Player\\AppData\\Local\\VirtualStore\\Program "
                                   L"Files\\Game\\models\\particle.txd"}};
    const Failure denied{ERROR_ACCESS_DENIED, "models", Refusal::NeedsAdministrator};
    std::string text = Narrow(NotWritableText("models\\particle.txd", denied, copies));
    std::erase(text, '\n'); // a long path is broken into lines
    for (const char* phrase :
         {"Start this program as administrator", "a copy of \"models\\particle.txd\" of your own",
          "VirtualStore\\Program Files\\Game\\models\\particle.txd", "delete it"})
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase << " in: " << text;
    // Without the need for an administrator, the copies are told after the switch as ever.
    const Failure notAllowed{ERROR_ACCESS_DENIED, "models", Refusal::NotAllowed};
    EXPECT_EQ(
        Narrow(NotWritableText("models\\particle.txd", notAllowed, copies)).find("VirtualStore"),
        std::string::npos);
}

} // namespace
