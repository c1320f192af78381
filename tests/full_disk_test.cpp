// A game on a drive too full for a new file: the shell's copy runs out of space part of the way
// through. The box must say so and how much room the file needs, and once it is shown no game
// file has changed and nothing is left beside them. The drive is a small file system that
// support/full-disk.sh mounts before these tests (Wine's shell calls this failure a cancel).

#include "../switching/option_actions.h"
#include "support/modal_watchdog.h"
#include "support/recording_reporter.h"
#include "support/snapshot.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TreeFile {
    const char* source;
    const char* target;
    size_t size;
};

struct FullDiskCase {
    const char* name;
    void (*action)(Reporter&);
    std::vector<TreeFile> files;
    const wchar_t* named;  // the game file the box names
    const wchar_t* needed; // the room it says the copy needs
};

void PrintTo(const FullDiskCase& full, std::ostream* out) {
    *out << full.name;
}

// The drive holds 1 MiB: the game files and the tree files take their share of it first.
const FullDiskCase kFullDisks[] = {
    {"OneFileGroup",
     Colour16,
     {{"Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd", 768 << 10}},
     L"\"models\\generic.txd\"",
     L"needs 768.0 KB"},
    // The first copy fits, the second does not: neither file of the pair may change.
    {"SecondFileOfAPair",
     RainRemove,
     {{"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd", "models\\particle.txd", 320 << 10},
      {"Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg", "data\\particle.cfg", 320 << 10}},
     L"\"data\\particle.cfg\"",
     L"needs 320.0 KB"},
};

class FullDiskTest : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, SaysHowMuchRoomIsNeededAndChangesNothing) {
    char root[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("DUZURUZ_FULL_DISK", root, MAX_PATH))
        GTEST_SKIP() << "DUZURUZ_FULL_DISK names no small file system";
    if (const auto why = ReadBytes(std::string(root) + ".unsupported"))
        GTEST_SKIP() << *why;
    // The game's temporary folder is made on the small drive.
    ASSERT_TRUE(SetEnvironmentVariableA("TMP", root));
    const TempFolder game;
    for (const TreeFile& file : GetParam().files) {
        WriteBytes(file.source, std::string(file.size, 'n'));
        WriteBytes(file.target, std::string("the game's own ") + file.target);
    }
    const auto before = Snapshot();
    RecordingReporter reporter;
    ModalWatchdog watchdog;

    GetParam().action(reporter);

    ASSERT_EQ(reporter.shown.size(), 1u);
    const std::wstring& text = reporter.shown[0];
    EXPECT_NE(text.find(GetParam().named), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"not enough free space"), std::wstring::npos) << text;
    EXPECT_NE(text.find(GetParam().needed), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Nothing was changed."), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"ancel"), std::wstring::npos) << "nobody cancelled: " << text;
    EXPECT_EQ(Snapshot(), before) << "every file keeps its bytes and nothing is left beside them";
    for (const std::wstring& window : watchdog.Seen())
        ADD_FAILURE() << "an unexpected window was shown: " << window;
}

INSTANTIATE_TEST_SUITE_P(FullDisk, FullDiskTest, testing::ValuesIn(kFullDisks),
                         [](const testing::TestParamInfo<FullDiskCase>& full) {
                             return std::string(full.param.name);
                         });

} // namespace
