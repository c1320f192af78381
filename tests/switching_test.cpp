// The six options on real files in temporary game folders, with the real shell copy.

#include "platform/handles.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "switching/disk.h"
#include "switching/names.h"
#include "switching/folder_lock.h"
#include "switching/switch_files.h"
#include "support/box_checks.h"
#include "harness/option_cases.h"
#include "harness/scanner_process.h"
#include "support/snapshot.h"
#include "support/switching_fixture.h"
#include "support/temp_folder.h"
#include "harness/wait_factor.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <algorithm>
#include <iostream>
#include <tuple>
#include <vector>

namespace {

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// In a game folder of its own; nothing may be left beside the game files.
class SwitchingTest : public SwitchingFixture {
  protected:
    void TearDown() override {
        SwitchingFixture::TearDown();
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
};

class OptionTest : public SwitchingTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, ReplacesItsFilesAndNothingElse) {
    EXPECT_EQ(Choose(*GetParam().option), std::nullopt);
    ExpectGameFiles(GetParam().copies);
}

TEST_P(OptionTest, ChosenTwiceLeavesWhatOnceLeaves) {
    EXPECT_EQ(Choose(*GetParam().option), std::nullopt);
    EXPECT_EQ(Choose(*GetParam().option), std::nullopt);
    ExpectGameFiles(GetParam().copies);
}

TEST_P(OptionTest, RepairsAMissingGameFile) {
    for (const auto& [target, source] : GetParam().copies)
        ASSERT_TRUE(DeleteFileA(target.c_str()));
    EXPECT_EQ(Choose(*GetParam().option), std::nullopt);
    ExpectGameFiles(GetParam().copies);
}

TEST_P(OptionTest, MissingSourceChangesNothing) {
    // The last source of the option is missing: even the files before it stay as they were.
    const std::string missing = GetParam().copies.rbegin()->second;
    ASSERT_TRUE(DeleteFileA(missing.c_str()));
    const Outcome shown = Choose(*GetParam().option);
    const std::string text =
        ExpectOneNothingChangedBox(shown, missing, {"is missing", "game's folder"});
    EXPECT_NE(text.find("\"" + missing + "\" is missing"), std::string::npos) << text;
    ExpectGameFiles({});
}

TEST_P(OptionTest, StartedOutsideTheGameFolderChangesNothing) {
    const TempFolder elsewhere;
    const Outcome shown = Choose(*GetParam().option);
    const std::string text = ExpectOneNothingChangedBox(shown, GetParam().copies.begin()->second);
    EXPECT_NE(text.find(elsewhere.Path()), std::string::npos) << "names the folder it looked in";
    EXPECT_EQ(FilesBelow("."), std::vector<std::string>{}) << "nothing may be created";
}

// The mod's folder alone, where a player unpacked it and started the program: it holds
// "Duzuruzo5" but no "models" or "data". One box says this is not the game's folder, names the
// folder looked in and the game folder it lacks, and nothing is made.
TEST_P(OptionTest, InTheModsFolderAloneSaysSoAndMakesNothing) {
    for (const char* game : {"models", "data"}) {
        for (const std::string& file : FilesBelow(game))
            ASSERT_TRUE(DeleteFileA(file.c_str()));
        ASSERT_TRUE(RemoveDirectoryA(game));
    }
    const auto before = Snapshot();
    const Outcome shown = Choose(*GetParam().option);
    const std::string folder =
        GetParam().copies.begin()->first.substr(0, 4) == "data" ? "data" : "models";
    const std::string text = ExpectOneNothingChangedBox(shown, folder, {"not the game's folder"});
    EXPECT_NE(text.find(game_.Path()), std::string::npos) << "names the folder: " << text;
    EXPECT_NE(text.find("no \"" + folder + "\" folder"), std::string::npos) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << "no error code to puzzle over: " << text;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(FileExists("models") || FileExists("data")) << "no game folder is made";
}

INSTANTIATE_TEST_SUITE_P(AllOptions, OptionTest, testing::ValuesIn(kOptionCases),
                         CaseName<OptionCase>);

// On a player's machine an antivirus, the search indexer or a cloud-sync client holds each file
// that is written or renamed open for a moment, sharing reading only, or reading and deleting.
// Every option switches all the same, with no box; and once the scanner has let go, nothing is
// left beside the game files. Each group is switched away and back, and one option is chosen
// twice in a row: a delete that waits for the scanner must not stand in the next click's way.
struct ScannerCase {
    const char* name;
    ScannerSharing sharing;
};

void PrintTo(const ScannerCase& scanner, std::ostream* out) {
    *out << scanner.name;
}

const ScannerCase kScanners[] = {
    {"SharingReading", ScannerSharing::Read},
    {"SharingReadingAndDeleting", ScannerSharing::ReadAndDelete},
};

class ScannerTest : public SwitchingTest, public testing::WithParamInterface<ScannerCase> {};

TEST_P(ScannerTest, EveryOptionSwitchesWithNoBoxAndLeavesNothing) {
    Scanner scanner(GetParam().sharing, 300);
    for (const size_t index : {1, 0, 0, 3, 2, 5, 4}) {
        const OptionCase& option = kOptionCases[index];
        EXPECT_EQ(Choose(*option.option), std::nullopt) << "after " << option.name;
        for (const auto& [target, source] : option.copies)
            EXPECT_TRUE(ReadBytes(target) == GameFolder::OriginalBytes(source))
                << target << " should hold " << source << " after " << option.name;
    }
    const int held = scanner.Stop();
    EXPECT_GT(held, 0) << "the scanner held no file: the test shows nothing";
    RecordProperty("held", held);
    std::cout << "The scanner held " << held << " files.\n";
}

// The lock that keeps two copies of the program from switching in one folder at once is the
// folder's, not its path's: reached through its short (8.3) name, the folder has the same lock,
// and another folder has another.
TEST_F(SwitchingTest, TheLockBelongsToTheFolderWhateverPathReachesIt) {
    game_.MoveInto(L"A Folder With A Long Name");
    const std::string full = game_.Path() + "\\A Folder With A Long Name";
    const std::string shortPath = ThroughShortName(full);
    ASSERT_NE(shortPath, full) << "the folder has no short name";
    const std::wstring lock = GameFolderLockName();
    ASSERT_TRUE(SetCurrentDirectoryA(shortPath.c_str()));
    EXPECT_EQ(GameFolderLockName(), lock) << "through " << shortPath;
    ASSERT_TRUE(SetCurrentDirectoryA("models"));
    EXPECT_NE(GameFolderLockName(), lock) << "another folder";
    ASSERT_TRUE(SetCurrentDirectoryA(full.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Scanner, ScannerTest, testing::ValuesIn(kScanners), CaseName<ScannerCase>);

// A game file that must not or cannot be replaced: each case leaves every file as it was, says
// why, and names the file.
enum class Block {
    ReadOnly,
    HeldSharingNothing,    // as the running game holds its files
    HeldSharingEverything, // as a sync client or a scanner may: the rename over it is denied
};

struct BlockedCase {
    const char* name;
    const Option* option;
    const char* blocked;
    Block block;
    const char* expected;
    const char* error;
};

void PrintTo(const BlockedCase& blocked, std::ostream* out) {
    *out << blocked.name;
}

const BlockedCase kBlocked[] = {
    {"ReadOnlyColour", &kColour16, "models\\generic.txd", Block::ReadOnly, "read-only", "Error 5:"},
    {"ReadOnlySecondRainFile", &kRainRemove, "data\\particle.cfg", Block::ReadOnly, "read-only",
     "Error 5:"},
    {"OpenFirstRainFile", &kRainRemove, "models\\particle.txd", Block::HeldSharingNothing,
     "Another program has the file open", "Error 32:"},
    {"OpenSecondRainFile", &kRainKeep, "data\\particle.cfg", Block::HeldSharingNothing,
     "Another program has the file open", "Error 32:"},
    {"OpenPedestrians", &kPedsPimps, "data\\pedgrp.dat", Block::HeldSharingNothing,
     "Another program has the file open", "Error 32:"},
    {"OpenSharingEverything", &kPedsPimps, "data\\pedgrp.dat", Block::HeldSharingEverything,
     "Another program has the file open", "Error 5:"},
    {"OpenSharingEverythingSecondRainFile", &kRainRemove, "data\\particle.cfg",
     Block::HeldSharingEverything, "Another program has the file open", "Error 5:"},
};

class BlockedTest : public SwitchingTest, public testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedTest, LeavesEveryFileAsItWas) {
    const BlockedCase& blocked = GetParam();
    KernelHandle held;
    if (blocked.block == Block::ReadOnly) {
        ASSERT_TRUE(SetFileAttributesA(blocked.blocked, FILE_ATTRIBUTE_READONLY));
    } else {
        const DWORD sharing = blocked.block == Block::HeldSharingNothing
                                  ? 0
                                  : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        held = KernelHandle(CreateFileA(blocked.blocked, GENERIC_READ, sharing, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
    }

    const ULONGLONG started = GetTickCount64();
    const Outcome shown = Choose(*blocked.option);
    const ULONGLONG took = GetTickCount64() - started;

    held.Reset();
    // A hold that lasts is waited out for two seconds, as a scanner's would be, and no longer.
    EXPECT_LT(took, Scaled(5000)) << "the box came after " << took << " ms";
    const std::string text =
        ExpectOneNothingChangedBox(shown, blocked.blocked, {blocked.expected, blocked.error});
    // Only a protected folder asks for the administrator, and only of a program not elevated.
    EXPECT_EQ(text.find("administrator"), std::string::npos) << text;
    if (blocked.block == Block::ReadOnly) {
        EXPECT_TRUE(GetFileAttributesA(blocked.blocked) & FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(blocked.blocked, FILE_ATTRIBUTE_NORMAL);
    }
    ExpectGameFiles({});
}

INSTANTIATE_TEST_SUITE_P(Blocked, BlockedTest, testing::ValuesIn(kBlocked), CaseName<BlockedCase>);

// A copy that fails leaves every game file of its group as it was, and the box names the cause:
// here another program holds the tree file open and shares it with no one, so the copy fails
// before any game file is touched. The shell calls that a cancel; nobody cancelled. In the rain
// group, whichever of the two copies fails, neither rain file changes.
struct FailedCopyCase {
    const char* name;
    const Option* option;
    const char* held; // the tree file another program holds open
    const char* target;
};

void PrintTo(const FailedCopyCase& failed, std::ostream* out) {
    *out << failed.name;
}

const FailedCopyCase kFailedCopies[] = {
    {"Colour", &kColour16, "Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd"},
    {"FirstRainFile", &kRainRemove, "Duzuruzo5\\Rain_Litter\\Remove\\particle.txd",
     "models\\particle.txd"},
    {"SecondRainFile", &kRainRemove, "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg",
     "data\\particle.cfg"},
};

class FailedCopyTest : public SwitchingTest, public testing::WithParamInterface<FailedCopyCase> {};

TEST_P(FailedCopyTest, NamesTheCauseAndChangesNoGameFile) {
    KernelHandle held(
        CreateFileA(GetParam().held, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const Outcome shown = Choose(*GetParam().option);
    held.Reset();

    const std::string text =
        ExpectOneNothingChangedBox(shown, GetParam().target, {"is open in another program"});
    EXPECT_NE(text.find(std::string("Could not copy \"") + GetParam().held + "\" to \"" +
                        GetParam().target + "\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Error 0:"), std::string::npos) << "a failure is never reported as 0";
    EXPECT_EQ(text.find("ancel"), std::string::npos) << "nobody cancelled: " << text;
    ExpectGameFiles({});
}

INSTANTIATE_TEST_SUITE_P(FailedCopy, FailedCopyTest, testing::ValuesIn(kFailedCopies),
                         CaseName<FailedCopyCase>);

// A run cut short (the program killed, a power cut) leaves files beside the game's: new copies,
// whole or not, and game files kept aside, renamed or as a second name ("link") of the game file.
// Each case is a state such a run can leave in the rain group; the next click must first bring the
// group back to a whole state: the one before the cut click, unless every new file was already in
// place.
struct LeftoverCase {
    const char* name;
    // For each rain file: what lies in its place, aside, and under the new copy's name, as tree
    // files ("old" for the game's own bytes, "part" for a cut-off copy, null for nothing).
    const char* state[2][3];
    const char* kept[2]; // what the game keeps when every copy of the next click fails
};

void PrintTo(const LeftoverCase& leftover, std::ostream* out) {
    *out << leftover.name;
}

constexpr const char* kRainTargets[] = {"models\\particle.txd", "data\\particle.cfg"};
constexpr const char* kRemoveFiles[] = {"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd",
                                        "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"};

// clang-format off
const LeftoverCase kLeftovers[] = {
    //                            in place  aside   new copy     in place  aside   new copy
    {"CutDuringACopy",         {{"old",     nullptr, "part"},   {"old",    nullptr, nullptr}}, {"old", "old"}},
    {"CutBeforeTheRenames",    {{"old",     nullptr, "new"},    {"old",    nullptr, "new"}},   {"old", "old"}},
    {"CutAfterALink",          {{"old",     "link",  "new"},    {"old",    nullptr, "new"}},   {"old", "old"}},
    {"CutAfterTheSecondLink",  {{"new",     "old",   nullptr},  {"old",    "link",  "new"}},   {"old", "old"}},
    {"CutBetweenTheRenames",   {{nullptr,   "old",   "new"},    {"old",    nullptr, "new"}},   {"old", "old"}},
    {"CutWithOneFileInPlace",  {{"new",     "old",   nullptr},  {"old",    nullptr, "new"}},   {"old", "old"}},
    {"CutBetweenSecondRenames",{{"new",     "old",   nullptr},  {nullptr,  "old",   "new"}},   {"old", "old"}},
    {"CutWhileTidying",        {{"new",     nullptr, nullptr},  {"new",    "old",   nullptr}}, {"new", "new"}},
    {"OnlyAnAsideLeft",        {{nullptr,   "old",   nullptr},  {"old",    nullptr, nullptr}}, {"old", "old"}},
};
// clang-format on

class LeftoverTest : public SwitchingTest, public testing::WithParamInterface<LeftoverCase> {
  protected:
    static std::string BytesOf(const char* what, size_t file) {
        const std::string old = GameFolder::OriginalBytes(kRainTargets[file]);
        const std::string fresh = GameFolder::OriginalBytes(kRemoveFiles[file]);
        if (std::string(what) == "old")
            return old;
        if (std::string(what) == "new")
            return fresh;
        return fresh.substr(0, fresh.size() / 2); // "part"
    }

    static void Lay(const char* what, size_t file, const std::string& path) {
        DeleteFileA(path.c_str());
        if (what && std::string(what) == "link")
            ASSERT_TRUE(CreateHardLinkA(path.c_str(), kRainTargets[file], nullptr));
        else if (what)
            WriteBytes(path, BytesOf(what, file));
    }
};

TEST_P(LeftoverTest, IsTidiedByTheNextClickOfItsGroup) {
    for (size_t file = 0; file < 2; ++file) {
        const std::string target = kRainTargets[file];
        Lay(GetParam().state[file][0], file, target);
        Lay(GetParam().state[file][1], file, target + ".duzuruz-aside");
        Lay(GetParam().state[file][2], file, target + ".duzuruz-new");
    }

    // Every copy of the next click fails (the shell refuses it, at the gate every call to the disk
    // passes), so what the game keeps is what the tidying left.
    struct CopyRefused final : DiskHook {
        DiskAnswer Before(DiskCall call, const std::string&) override {
            if (call == DiskCall::Copy)
                return {ERROR_IO_DEVICE, false};
            return {};
        }
    } refused;
    const Outcome shown = ChooseThrough(refused, kRainRemove);
    EXPECT_TRUE(shown) << "the first failed copy stops the group";
    for (size_t file = 0; file < 2; ++file) {
        EXPECT_EQ(ReadBytes(kRainTargets[file]), BytesOf(GetParam().kept[file], file))
            << kRainTargets[file] << " should hold the " << GetParam().kept[file] << " bytes";
    }
    EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
    EXPECT_EQ(Choose(kRainRemove), std::nullopt);
    ExpectGameFiles({{kRainTargets[0], kRemoveFiles[0]}, {kRainTargets[1], kRemoveFiles[1]}});
}

INSTANTIATE_TEST_SUITE_P(Leftover, LeftoverTest, testing::ValuesIn(kLeftovers),
                         CaseName<LeftoverCase>);

// A tidy-up that cannot put the game's own file back (the game holds it) stops with a box, and
// leaves the group's new copies: they tell the next click that the switch before was cut short.
// Were they removed first, the next click would take the half-switched group for a whole one, and
// discard the game's own bytes kept aside.
TEST_F(SwitchingTest, ATidyUpThatCannotFinishKeepsTheSignOfTheSwitchCutShort) {
    // "Remove" cut short with its first rain file in place and the second's copy beside it.
    const std::string aside = std::string(kRainTargets[0]) + ".duzuruz-aside";
    const std::string copy = std::string(kRainTargets[1]) + ".duzuruz-new";
    WriteBytes(aside, GameFolder::OriginalBytes(kRainTargets[0]));
    WriteBytes(kRainTargets[0], GameFolder::OriginalBytes(kRemoveFiles[0]));
    WriteBytes(copy, GameFolder::OriginalBytes(kRemoveFiles[1]));

    KernelHandle held(
        CreateFileA(aside.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const Outcome shown = Choose(kRainKeep);
    held.Reset();
    ExpectOneNothingChangedBox(shown, aside, {"Could not tidy up"});
    EXPECT_TRUE(FileExists(copy)) << "the sign that the switch was cut short is gone";
    EXPECT_EQ(Choose(kRainKeep), std::nullopt);
    ExpectGameFiles({{kRainTargets[0], "Duzuruzo5\\Rain_Litter\\Keep\\particle.txd"},
                     {kRainTargets[1], "Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg"}});
}

// A game file the player marked read-only after a switch was cut short: the tidy-up would put the
// game's own file back over it, which Windows refuses (Wine allows it). The box says read-only,
// and nothing changes.
TEST_F(SwitchingTest, ATidyUpLeavesAReadOnlyGameFileAlone) {
    const std::string aside = std::string(kRainTargets[0]) + ".duzuruz-aside";
    WriteBytes(aside, GameFolder::OriginalBytes(kRainTargets[0]));
    WriteBytes(kRainTargets[0], GameFolder::OriginalBytes(kRemoveFiles[0]));
    WriteBytes(std::string(kRainTargets[1]) + ".duzuruz-new",
               GameFolder::OriginalBytes(kRemoveFiles[1]));
    ASSERT_TRUE(SetFileAttributesA(kRainTargets[0], FILE_ATTRIBUTE_READONLY));
    const auto before = Snapshot();

    const Outcome shown = Choose(kRainKeep);

    ExpectOneNothingChangedBox(shown, kRainTargets[0], {"read-only"});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(GetFileAttributesA(kRainTargets[0]) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(kRainTargets[0], FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Choose(kRainKeep), std::nullopt);
}

// On Windows a leftover whose delete waits for a program that still has it open (a scanner, the
// game) is denied to every look but a listing. The tidy-up cannot tell whether it is there, stops,
// and names that program as the cause, not the folder's permissions; the leftover stays for the
// next click. The denial is the gate's, as Wine shows such a file as any other.
TEST_F(SwitchingTest, ALeftoverWhoseDeleteWaitsIsToldAsInUse) {
    const std::string leftover = std::string(kRainTargets[1]) + ".duzuruz-new";
    WriteBytes(leftover, GameFolder::OriginalBytes(kRemoveFiles[1]));
    struct DeletePending final : DiskHook {
        std::string path;
        DiskAnswer Before(DiskCall call, const std::string& about) override {
            if (call == DiskCall::Look && about == path)
                return {ERROR_ACCESS_DENIED, false};
            return {};
        }
    } pending;
    pending.path = leftover;
    const auto before = Snapshot();
    const Outcome shown = ChooseThrough(pending, kRainKeep);

    const std::string text = ExpectOneNothingChangedBox(
        shown, leftover, {"Could not tidy up", "Another program has the file open"});
    EXPECT_EQ(text.find("Windows does not let"), std::string::npos) << text;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Choose(kRainKeep), std::nullopt);
}

// A scanner's brief hold on the mod's file is waited out, as one on a game file is: the click
// switches with no box.
TEST_F(SwitchingTest, ABriefHoldOnTheModsFileIsWaitedOut) {
    struct Hold {
        KernelHandle file;
        static DWORD WINAPI LetGo(void* parameter) {
            Sleep(800);
            static_cast<Hold*>(parameter)->file.Reset();
            return 0;
        }
    } hold{KernelHandle(
        CreateFileA(kRemoveFiles[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))};
    ASSERT_TRUE(hold.file);
    const KernelHandle letGo(CreateThread(nullptr, 0, Hold::LetGo, &hold, 0, nullptr));
    const Outcome shown = Choose(kRainRemove);
    WaitForSingleObject(letGo.Get(), INFINITE);
    EXPECT_EQ(shown, std::nullopt);
    ExpectGameFiles({{kRainTargets[0], kRemoveFiles[0]}, {kRainTargets[1], kRemoveFiles[1]}});
}

// The name filter of what earlier discards left: Windows' listing for "<file>.duzuruz-?????" also
// returns names with fewer characters there ("?" matches none at the end), and other names of the
// switch's; only the game file's name, ".duzuruz-" and five hexadecimal digits pass.
TEST(DiscardedNameTest, PassesOnlyAGameFilesNameAndFiveHexadecimalDigits) {
    const struct {
        const char* name;
        bool discarded;
    } kNames[] = {
        {"generic.txd.duzuruz-3fa0c", true},
        {"GENERIC.TXD.DUZURUZ-3FA0C", true},
        {"generic.txd.duzuruz-new", false},
        {"generic.txd.duzuruz-aside", false},
        {"generic.txd.duzuruz-3fa0", false},
        {"generic.txd.duzuruz-", false},
        {"generic.txd.duzuruz-3fa0cd", false},
        {"generic.txd.duzuruz-3fa0g", false},
        {"particle.txd.duzuruz-3fa0c", false},
        {"generic.txd.duzuruz-3f a0", false},
        {"generic.txd", false},
    };
    for (const auto& [name, discarded] : kNames)
        EXPECT_EQ(IsDiscardedName(name, "generic.txd"), discarded) << name;
}

// A folder where a switch needs a file (a player's mistake): the box names it and says that it is
// in the way, and nothing changes.
struct FolderInTheWayCase {
    const char* name;
    const Option* option;
    const char* folder;
};

void PrintTo(const FolderInTheWayCase& folder, std::ostream* out) {
    *out << folder.name;
}

const FolderInTheWayCase kFoldersInTheWay[] = {
    {"AtTheNewCopysName", &kColour16, "models\\generic.txd.duzuruz-new"},
    {"AtTheAsidesName", &kRainRemove, "data\\particle.cfg.duzuruz-aside"},
    {"AtTheGameFilesName", &kPedsPimps, "data\\pedgrp.dat"},
    {"AtTheModFilesName", &kPedsPimps, "Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"},
};

class FolderInTheWayTest : public SwitchingTest,
                           public testing::WithParamInterface<FolderInTheWayCase> {};

TEST_P(FolderInTheWayTest, IsNamedAndNothingChanges) {
    const std::string folder = GetParam().folder;
    DeleteFileA(folder.c_str());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    WriteBytes(folder + "\\notes.txt", "the player's own");
    const auto before = Snapshot();

    const Outcome shown = Choose(*GetParam().option);

    const std::string text = ExpectOneNothingChangedBox(shown, folder);
    EXPECT_NE(text.find("A folder named \"" + folder + "\" is in the way"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("ccess"), std::string::npos) << "no access was denied: " << text;
    EXPECT_EQ(Snapshot(), before);
    DeleteFileA((folder + "\\notes.txt").c_str());
    RemoveDirectoryA(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(FolderInTheWay, FolderInTheWayTest, testing::ValuesIn(kFoldersInTheWay),
                         CaseName<FolderInTheWayCase>);

// The ANSI file functions take full paths of at most 259 characters (MAX_PATH with the NUL).
// Windows holds to that on every call and Wine on some only, so each option is tried in game
// folders whose paths put its longest path just within the limit and just beyond it, and in one
// with a path of 244 characters, where the longer tree paths of some options failed in the shell
// while the shorter ones worked.
struct LongFolderCase {
    const char* name;
    size_t longestPath; // the length of the switch's longest full path, or 0 for folderPath
    size_t folderPath;  // the length of the game folder's full path
    bool refused;
};

void PrintTo(const LongFolderCase& folder, std::ostream* out) {
    *out << folder.name;
}

const LongFolderCase kLongFolders[] = {
    {"LongestPathOf259", 259, 0, false},
    {"LongestPathOf260", 260, 0, true},
    {"FolderPathOf244", 0, 244, true},
};

using LongFolderParam = std::tuple<OptionCase, LongFolderCase>;

class LongFolderTest : public SwitchingTest, public testing::WithParamInterface<LongFolderParam> {
  protected:
    // Moves the game into a folder with a path of the given length and works there.
    void MoveGameToFolderOfLength(size_t length) {
        game_.MoveInto(std::wstring(length - game_.Path().size() - 1, L'g'));
    }
};

TEST_P(LongFolderTest, IsRefusedBeforeAnythingChangesOrWorks) {
    const auto& [option, folder] = GetParam();
    // The names a switch uses for each game file: the file, its new copy, and its old bytes aside.
    size_t longestRelative = 0;
    for (const auto& [target, source] : option.copies) {
        for (const std::string& path :
             {source, target, target + ".duzuruz-new", target + ".duzuruz-aside"})
            longestRelative = std::max(longestRelative, path.size());
    }
    MoveGameToFolderOfLength(folder.longestPath ? folder.longestPath - longestRelative - 1
                                                : folder.folderPath);
    const auto before = Snapshot();

    const Outcome shown = Choose(*option.option);

    if (!folder.refused) {
        EXPECT_EQ(shown, std::nullopt);
        ExpectGameFiles(option.copies);
        return;
    }
    ExpectOneNothingChangedBox(shown, "",
                               {"folder path is too long for this program",
                                "Move the game to a folder with a shorter path"});
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(LongFolder, LongFolderTest,
                         testing::Combine(testing::ValuesIn(kOptionCases),
                                          testing::ValuesIn(kLongFolders)),
                         [](const testing::TestParamInfo<LongFolderParam>& param) {
                             return std::string(std::get<0>(param.param).name) + "_" +
                                    std::get<1>(param.param).name;
                         });

// A poller looks at the game files as fast as it can while the colour and rain options are
// switched back and forth: the game must find each of them there at every moment, as a game
// started during a switch, or a kill or power cut in its middle, would.
struct Poll {
    volatile LONG stop = 0;
    long long looks = 0;
    long long missing = 0;
};

DWORD WINAPI PollGameFiles(void* parameter) {
    Poll& poll = *static_cast<Poll*>(parameter);
    while (!InterlockedCompareExchange(&poll.stop, 0, 0)) {
        for (const char* file : kGameFiles) {
            ++poll.looks;
            if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES)
                ++poll.missing;
        }
    }
    return 0;
}

TEST_F(SwitchingTest, NoGameFileIsEverMissing) {
    Poll poll;
    const KernelHandle poller(CreateThread(nullptr, 0, PollGameFiles, &poll, 0, nullptr));
    ASSERT_TRUE(poller);
    for (int round = 0; round < 4; ++round) {
        for (const size_t index : {1, 5, 0, 4}) {
            EXPECT_EQ(Choose(*kOptionCases[index].option), std::nullopt)
                << kOptionCases[index].name;
        }
    }
    InterlockedExchange(&poll.stop, 1);
    ASSERT_EQ(WaitForSingleObject(poller.Get(), Scaled(10000)), WAIT_OBJECT_0);
    EXPECT_EQ(poll.missing, 0) << "of " << poll.looks << " looks at the game files";
    EXPECT_GT(poll.looks, 1000);
    std::cout << poll.looks << " looks at the game files over 16 switches, " << poll.missing
              << " found one missing.\n";
}

// The game file keeps the spelling of its name and its hidden and system marks through a switch,
// as Windows' own replacement of a file keeps them.
TEST_F(SwitchingTest, AGameFileKeepsItsSpellingAndMarks) {
    // In two renames: Wine keeps a name whose spelling alone changes.
    ASSERT_TRUE(MoveFileA("models\\generic.txd", "models\\respelled"));
    ASSERT_TRUE(MoveFileA("models\\respelled", "models\\Generic.TXD"));
    ASSERT_TRUE(
        SetFileAttributesA("data\\pedgrp.dat", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(Choose(kColour16), std::nullopt);
    EXPECT_EQ(Choose(kPedsPimps), std::nullopt);

    WIN32_FIND_DATAA found;
    const FileSearch search(FindFirstFileA("models\\generic.txd", &found));
    ASSERT_TRUE(search);
    EXPECT_STREQ(found.cFileName, "Generic.TXD");
    EXPECT_TRUE(ReadBytes("models\\generic.txd") ==
                GameFolder::OriginalBytes("Duzuruzo5\\Colour\\16\\generic.txd"));
    const DWORD marks = GetFileAttributesA("data\\pedgrp.dat");
    EXPECT_EQ(marks & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_FALSE(marks & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(ReadBytes("data\\pedgrp.dat") ==
                GameFolder::OriginalBytes("Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"));
    SetFileAttributesA("data\\pedgrp.dat", FILE_ATTRIBUTE_NORMAL);
    MoveFileA("models\\Generic.TXD", "models\\respelled");
    MoveFileA("models\\respelled", "models\\generic.txd");
}

// A switch holds its game folder until it ends. If its holder ends without letting go (killed in
// the middle, say), Windows hands the hold on as abandoned, and the next switch takes it and goes
// ahead. A thread that ends holding the lock leaves it abandoned the same way, under Wine too,
// which reports a killed process's hold as released.
DWORD WINAPI HoldAndEnd(void*) {
    const auto* lock = new GameFolderLock; // never released, as by a holder that was killed
    return lock->Error();
}

TEST_F(SwitchingTest, AHoldLeftByAnEndedHolderIsTakenOver) {
    const KernelHandle holder(CreateThread(nullptr, 0, HoldAndEnd, nullptr, 0, nullptr));
    ASSERT_TRUE(holder);
    ASSERT_EQ(WaitForSingleObject(holder.Get(), Scaled(10000)), WAIT_OBJECT_0);
    DWORD held = 1;
    GetExitCodeThread(holder.Get(), &held);
    ASSERT_EQ(held, 0u) << "the thread took the lock";

    EXPECT_EQ(Choose(kColour16), std::nullopt);
    ExpectGameFiles({{"models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"}});
}

// A lock made by a copy of the program that grants the others nothing but synchronization, as a
// copy started as administrator may: the click waits for that copy's switch to end, then switches.
DWORD WINAPI HoldLockAWhile(void* ready) {
    PSECURITY_DESCRIPTOR waitOnly = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1,
                                                         &waitOnly, nullptr);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), waitOnly, FALSE};
    // A lock of the folder's name left by an earlier test of this process (one whose folder had
    // this one's identity) is taken over, as abandoned.
    const KernelHandle lock(
        CreateMutexExW(&attributes, GameFolderLockName().c_str(), 0, SYNCHRONIZE));
    LocalFree(waitOnly);
    const DWORD taken = lock ? WaitForSingleObject(lock.Get(), INFINITE) : WAIT_FAILED;
    SetEvent(ready);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED)
        return 1;
    Sleep(300);
    ReleaseMutex(lock.Get());
    return 0;
}

TEST_F(SwitchingTest, ALockThatGrantsOnlyWaitingIsWaitedFor) {
    const KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const KernelHandle holder(CreateThread(nullptr, 0, HoldLockAWhile, ready.Get(), 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(ready.Get(), Scaled(10000)), WAIT_OBJECT_0);
    EXPECT_EQ(Choose(kColour16), std::nullopt);
    ASSERT_EQ(WaitForSingleObject(holder.Get(), Scaled(10000)), WAIT_OBJECT_0);
    DWORD made = 1;
    GetExitCodeThread(holder.Get(), &made);
    EXPECT_EQ(made, 0u) << "the test's lock was made";
    ExpectGameFiles({{"models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"}});
}

// A hook at the disk's gate that counts the time the switch waits for holds; its clock is the
// hook's own, so that a hold it makes lasts as long as the switch's waits say.
struct WaitCounter : DiskHook {
    DiskAnswer Before(DiskCall, const std::string&) override { return {}; }
    void Pause(DWORD milliseconds) override {
        paused += milliseconds;
        DiskHook::Pause(milliseconds);
    }
    DWORD paused = 0;
};

// A program that holds the game's old file kept aside (a sync client that opens it as it appears,
// sharing reading only) for three seconds: the rename of the new copy over the game file fails
// for as long as the switch waits, and the box names that program as the cause, judged while it
// still holds the file, not the folder's permissions, once it has let go.
TEST_F(SwitchingTest, AHoldsCauseIsJudgedWhileItHolds) {
    struct AsideHolder final : WaitCounter {
        DiskAnswer Before(DiskCall call, const std::string& path) override {
            if (call == DiskCall::Rename && path == "models\\generic.txd.duzuruz-new" &&
                !tookHold) {
                tookHold = true;
                held =
                    KernelHandle(CreateFileA("models\\generic.txd.duzuruz-aside", GENERIC_READ,
                                             FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
                heldFrom = paused;
            }
            return {};
        }
        void Pause(DWORD milliseconds) override {
            WaitCounter::Pause(milliseconds);
            if (held && paused - heldFrom >= 3000)
                held.Reset();
        }
        KernelHandle held;
        bool tookHold = false;
        DWORD heldFrom = 0;
    } holder;
    const Outcome shown = ChooseThrough(holder, kColour16);
    ASSERT_TRUE(holder.tookHold) << "the switch made no rename of its new copy";
    const std::string text = ExpectOneNothingChangedBox(shown, "models\\generic.txd",
                                                        {"Another program has the file open"});
    EXPECT_EQ(text.find("Windows does not let"), std::string::npos) << text;
    ExpectGameFiles({});
}

// A program that holds the new game file once the switch has put it in place, and lets no one
// write it, outlasts the flush that writes its name through to the disk: the switch stays made
// (its renames are), with no box, and the game's old file stays aside until the next click, which
// puts the next switch in place and leaves nothing.
TEST_F(SwitchingTest, AFlushThatAHoldOutlastsLeavesTheSwitchMade) {
    struct FlushHeld final : DiskHook {
        DiskAnswer Before(DiskCall call, const std::string& path) override {
            if (call == DiskCall::Flush && path == "models\\generic.txd")
                return {ERROR_SHARING_VIOLATION, false};
            return {};
        }
    } held;
    const Outcome shown = ChooseThrough(held, kColour16);
    EXPECT_EQ(shown, std::nullopt);
    ExpectGameFiles({{"models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"}});
    EXPECT_TRUE(FileExists("models\\generic.txd.duzuruz-aside")) << "the old file went unflushed";
    EXPECT_EQ(Choose(kColourDefault), std::nullopt);
    ExpectGameFiles({{"models\\generic.txd", "Duzuruzo5\\Colour\\Default\\generic.txd"}});
}

// Every fresh name beside the game file is denied to a look (on Windows, a name whose delete waits
// for its holder reads as denied): the box gives that denial, not "the file exists".
TEST_F(SwitchingTest, FreshNamesDeniedAreToldAsDenied) {
    struct FreshNamesDenied final : DiskHook {
        DiskAnswer Before(DiskCall call, const std::string& path) override {
            if (call == DiskCall::Look && IsDiscardedName(NameOf(path), "generic.txd"))
                return {ERROR_ACCESS_DENIED, false};
            return {};
        }
    } denied;
    const auto before = Snapshot();
    const Outcome shown = ChooseThrough(denied, kColour16);
    const std::string text = ExpectOneNothingChangedBox(shown, "models\\generic.txd", {"Error 5:"});
    EXPECT_EQ(text.find("Error 80"), std::string::npos) << text;
    EXPECT_EQ(Snapshot(), before);
}

// An editor that has the mod's file open for writing, letting others read it: the switch does not
// wait for it as for a scanner's hold that lets no one read.
TEST_F(SwitchingTest, AModFileOpenForWritingIsNotWaitedFor) {
    const KernelHandle editor(CreateFileA("Duzuruzo5\\Colour\\16\\generic.txd", GENERIC_WRITE,
                                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(editor);
    WaitCounter counter;
    const Outcome shown = ChooseThrough(counter, kColour16);
    EXPECT_EQ(counter.paused, 0u) << (shown ? Narrow(*shown) : "");
}

// Files unpacked from some archives or copied from a disc are read-only, and the shell copies
// that mark along. The game's files must not take it on, or the next switch would be refused.
TEST_F(SwitchingTest, ReadOnlyTreeFilesLeaveNoReadOnlyGameFile) {
    for (const OptionCase& option : kOptionCases) {
        for (const auto& [target, source] : option.copies)
            ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    // Each group switched to its lighter option, away, and back.
    const size_t order[] = {1, 0, 1, 3, 2, 3, 5, 4, 5};
    for (const size_t index : order) {
        const OptionCase& option = kOptionCases[index];
        EXPECT_EQ(Choose(*option.option), std::nullopt) << "after " << option.name;
        for (const auto& [target, source] : option.copies) {
            EXPECT_EQ(ReadBytes(target), GameFolder::OriginalBytes(source)) << option.name;
            EXPECT_FALSE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY)
                << target << " after " << option.name;
            EXPECT_TRUE(GetFileAttributesA(source.c_str()) & FILE_ATTRIBUTE_READONLY)
                << "the tree file " << source << " keeps its mark";
        }
    }
}

} // namespace
