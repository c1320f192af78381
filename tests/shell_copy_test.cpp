// The shell copy and the texts of its failures.

#include "../platform/text.h"
#include "../switching/error_text.h"
#include "../switching/shell_copy.h"
#include "support/modal_watchdog.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class ShellCopyTest : public testing::Test {
  protected:
    void TearDown() override {
        for (const std::wstring& texts : watchdog_.Seen())
            ADD_FAILURE() << "an unexpected window was shown: " << Narrow(texts);
    }

    TempFolder folder_;
    RecordingReporter reporter_;
    ModalWatchdog watchdog_;
};

TEST_F(ShellCopyTest, CopiesToTheFileNamedAndSaysNothing) {
    WriteBytes("Duzuruzo5\\Colour\\16\\generic.txd", "sixteen colours");
    CreateDirectoryA("models", nullptr);
    EXPECT_TRUE(
        CopyFileWindowsWay("Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd", reporter_));
    EXPECT_EQ(reporter_.shown, std::vector<std::wstring>{});
    // The destination is the copy's own name, not a folder to copy into.
    EXPECT_EQ(ReadBytes("models\\generic.txd"), "sixteen colours");
    EXPECT_EQ(FilesBelow("models"), std::vector<std::string>{"models\\generic.txd"});
}

TEST_F(ShellCopyTest, MissingSourceIsReportedWithBothNamesAndARealCode) {
    CreateDirectoryA("models", nullptr);
    EXPECT_FALSE(CopyFileWindowsWay("Duzuruzo5\\nowhere.txd", "models\\generic.txd", reporter_));
    ASSERT_EQ(reporter_.shown.size(), 1u);
    const std::string text = Narrow(reporter_.shown[0]);
    EXPECT_NE(text.find("\"Duzuruzo5\\nowhere.txd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"models\\generic.txd\""), std::string::npos) << text;
    EXPECT_NE(text.find("rror"), std::string::npos) << text;
    EXPECT_EQ(text.find("rror 0:"), std::string::npos) << "0 means success: " << text;
    EXPECT_FALSE(FileExists("models\\generic.txd"));
}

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

} // namespace
