// A game on a drive too full for a new file: the shell's copy runs out of space part of the way
// through. The box must say so and how much room the file needs, and once it is shown no game
// file has changed and nothing is left beside them. The drive is a small file system that
// support/full-disk.sh mounts before these tests (Wine's shell calls this failure a cancel).

#include "switching/switch_files.h"
#include "support/box_checks.h"
#include "support/snapshot.h"
#include "support/switching_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TreeFile {
    const char* source;
    const char* target;
    size_t size;
};

struct FullDiskCase {
    const char* name;
    const Option* option;
    std::vector<TreeFile> files;
    const char* named;  // the game file the box names
    const char* needed; // the room it says the copy needs
};

void PrintTo(const FullDiskCase& full, std::ostream* out) {
    *out << full.name;
}

// The drive holds 1 MiB: the game files and the tree files take their share of it first.
const FullDiskCase kFullDisks[] = {
    {"OneFileGroup",
     &kColour16,
     {{"Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd", 768 << 10}},
     "models\\generic.txd",
     "needs 768.0 KB"},
    // The first copy fits, the second does not: neither file of the pair may change.
    {"SecondFileOfAPair",
     &kRainRemove,
     {{"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd", "models\\particle.txd", 320 << 10},
      {"Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg", "data\\particle.cfg", 320 << 10}},
     "data\\particle.cfg",
     "need 640.0 KB together"},
};

class FullDiskTest : public SwitchingFixture, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, SaysHowMuchRoomIsNeededAndChangesNothing) {
    const std::string root = EnvironmentValue("DUZURUZ_FULL_DISK");
    if (root.empty())
        GTEST_SKIP() << "DUZURUZ_FULL_DISK names no small file system";
    if (const auto why = ReadBytes(root + ".unsupported"))
        GTEST_SKIP() << *why;
    // The game's temporary folder is made on the small drive.
    ASSERT_TRUE(SetEnvironmentVariableA("TMP", root.c_str()));
    const TempFolder game;
    for (const TreeFile& file : GetParam().files) {
        WriteBytes(file.source, std::string(file.size, 'n'));
        WriteBytes(file.target, std::string("the game's own ") + file.target);
    }
    const auto before = Snapshot();

    const Outcome shown = Choose(*GetParam().option);

    const std::string text = ExpectOneNothingChangedBox(
        shown, GetParam().named, {"not enough free space", GetParam().needed});
    EXPECT_EQ(text.find("ancel"), std::string::npos) << "nobody cancelled: " << text;
    // The free space is what the drive has once the box is shown, after every copy has gone.
    ULARGE_INTEGER free;
    ASSERT_TRUE(GetDiskFreeSpaceExA(".", &free, nullptr, nullptr));
    const ULONGLONG tenths = free.QuadPart * 10 / 1024;
    const std::string figure =
        std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " KB is free";
    EXPECT_NE(text.find(figure), std::string::npos) << "should say " << figure << ": " << text;
    EXPECT_EQ(Snapshot(), before) << "every file keeps its bytes and nothing is left beside them";
}

INSTANTIATE_TEST_SUITE_P(FullDisk, FullDiskTest, testing::ValuesIn(kFullDisks),
                         [](const testing::TestParamInfo<FullDiskCase>& full) {
                             return std::string(full.param.name);
                         });

} // namespace
