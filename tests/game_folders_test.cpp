// Game folders as players have them, made by support/game-folders.sh before these tests run (a
// CTest fixture): game files that are links into a mod manager's store outside the game folder,
// or on another drive, and drives without hard links, FAT32 and exFAT; and game folders in
// Program Files, where Windows may keep the player's own copies of the game's files.

#include "platform/known_folders.h"
#include "platform/text.h"
#include "switching/switch_files.h"
#include "support/box_checks.h"
#include "harness/option_cases.h"
#include "support/switching_fixture.h"
#include "support/temp_folder.h"
#include "harness/wait_factor.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

class GameFolderTest : public SwitchingFixture {
  protected:
    // The folder support/game-folders.sh prepared; the test is skipped where there is none.
    void SetUp() override {
        folders_ = EnvironmentValue("DUZURUZ_GAME_FOLDERS");
        if (folders_.empty())
            GTEST_SKIP() << "DUZURUZ_GAME_FOLDERS names no prepared folders";
    }

    // Switches each group to its lighter option and back in the current folder: no box, and
    // each game file holds what it should.
    void SwitchEveryGroupAndBack() {
        for (const size_t index : {1, 0, 3, 2, 5, 4}) {
            const OptionCase& option = kOptionCases[index];
            EXPECT_EQ(Choose(*option.option), std::nullopt) << option.name;
            for (const auto& [target, source] : option.copies)
                EXPECT_EQ(ReadBytes(target), ReadBytes(source))
                    << target << " after " << option.name;
        }
        EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
    }

    std::string folders_;
};

// A game file that is a link into a store outside the game folder is switched as a name: the
// store's file keeps its name and its bytes.
class LinkedGameTest : public GameFolderTest, public testing::WithParamInterface<const char*> {};

TEST_P(LinkedGameTest, NoFileOutsideTheGameFolderIsTouched) {
    const std::string root = folders_ + "\\linked";
    const std::string store = root + "\\store-" + GetParam();
    const std::vector<std::string> storeFiles = FilesBelow(store);
    ASSERT_EQ(storeFiles.size(), 4u) << "the prepared store " << store;
    std::map<std::string, std::optional<std::string>> before;
    for (const std::string& file : storeFiles)
        before[file] = ReadBytes(file);
    ASSERT_TRUE(SetCurrentDirectoryA((root + "\\" + GetParam()).c_str()));
    EXPECT_EQ(ReadBytes("models\\generic.txd"), before[store + "\\generic.txd"])
        << "the game file leads to the store";

    SwitchEveryGroupAndBack();

    SetCurrentDirectoryA(root.c_str());
    for (const auto& [file, bytes] : before)
        EXPECT_EQ(ReadBytes(file), bytes) << file << " in the store";
    EXPECT_EQ(FilesBelow(store), storeFiles);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedGameTest, testing::Values("absolute", "relative", "hard"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                             return std::string(kind.param);
                         });

// A name the program uses beside a game file while it switches, found as something it did not
// leave there: a link to a file outside the game folder, or to nothing; a name in other capitals
// that the folder finds for the program's own (a Linux folder tells them apart); another name of a
// read-only file outside. Each click stops with one box that names it, and neither the name nor
// the file outside is touched, read-only mark included, nor is the game file. Under Wine a rename
// or delete of a link acts on the file it leads to, and a file's marks are shared by all its names.
struct LeftoverCase {
    const char* kind; // the game folder support/game-folders.sh made for it
    const char* named;
    const char* says;
    bool dangling = false; // the name leads to no file
    bool gameThere = true; // the game file is there beside it
};

void PrintTo(const LeftoverCase& leftover, std::ostream* out) {
    *out << leftover.kind;
}

const LeftoverCase kLeftovers[] = {
    {"new", "models\\generic.txd.duzuruz-new", "is a link to a file elsewhere"},
    {"aside", "models\\generic.txd.duzuruz-aside", "is a link to a file elsewhere"},
    {"3fa0c", "models\\generic.txd.duzuruz-3fa0c", "is a link to a file elsewhere"},
    {"other-capitals", "models\\generic.txd.DUZURUZ-NEW", "differs in capitals alone"},
    {"aside-to-nothing", "models\\generic.txd.duzuruz-aside",
     "is a link to a file that is not there", true},
    {"new-to-nowhere", "models\\generic.txd.duzuruz-new", "is a link to a file that is not there",
     true},
    {"aside-other-name", "models\\generic.txd.duzuruz-aside", "is another name (a hard link)"},
    {"aside-other-name-alone", "models\\generic.txd.duzuruz-aside", "is another name (a hard link)",
     false, false},
};

class NotOwnNameTest : public GameFolderTest, public testing::WithParamInterface<LeftoverCase> {};

TEST_P(NotOwnNameTest, IsNamedAndLeftAlone) {
    const LeftoverCase& leftover = GetParam();
    const std::string root = folders_ + "\\leftover-links";
    const std::string outside = root + "\\outside-" + leftover.kind + ".txt";
    const std::optional<std::string> bytes = ReadBytes(outside);
    ASSERT_TRUE(bytes) << "the prepared file " << outside;
    ASSERT_TRUE(SetCurrentDirectoryA((root + "\\" + leftover.kind).c_str()));
    const std::optional<std::string> game = ReadBytes("models\\generic.txd");
    ASSERT_EQ(game.has_value(), leftover.gameThere);

    for (int click = 0; click < 2; ++click) {
        const Outcome shown = Choose(kColour16);
        ExpectOneNothingChangedBox(shown, leftover.named, {leftover.says});
    }
    EXPECT_EQ(ReadBytes("models\\generic.txd"), game) << "the game file is as it was";
    if (!leftover.dangling) {
        EXPECT_EQ(ReadBytes(leftover.named), bytes) << "the name still leads to the file outside";
    }
    SetCurrentDirectoryA(root.c_str());
    EXPECT_EQ(ReadBytes(outside), bytes);
    EXPECT_TRUE(GetFileAttributesA(outside.c_str()) & FILE_ATTRIBUTE_READONLY)
        << "the file outside lost its read-only mark";
}

INSTANTIATE_TEST_SUITE_P(Names, NotOwnNameTest, testing::ValuesIn(kLeftovers),
                         [](const testing::TestParamInfo<LeftoverCase>& leftover) {
                             std::string name = leftover.param.kind;
                             std::erase(name, '-');
                             return name;
                         });

// A mod file that is no file at all, as a Linux folder may hold (a named pipe, a link to a
// device): the box says that it cannot be read, not that it is missing, and comes at once, as
// nothing waits to read it.
class UnreadableModTest : public GameFolderTest, public testing::WithParamInterface<const char*> {};

TEST_P(UnreadableModTest, IsToldAsUnreadable) {
    ASSERT_TRUE(SetCurrentDirectoryA((folders_ + "\\unreadable-mod\\" + GetParam()).c_str()));
    const std::optional<std::string> game = ReadBytes("models\\generic.txd");
    const ULONGLONG started = GetTickCount64();
    const Outcome shown = Choose(kColour16);
    EXPECT_LT(GetTickCount64() - started, Scaled(5000));
    const std::string text = ExpectOneNothingChangedBox(shown, "Duzuruzo5\\Colour\\16\\generic.txd",
                                                        {"the mod's file cannot be read"});
    EXPECT_EQ(text.find("missing"), std::string::npos) << text;
    EXPECT_EQ(ReadBytes("models\\generic.txd"), game);
    EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
    SetCurrentDirectoryA(folders_.c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableModTest, testing::Values("pipe", "device"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                             return std::string(kind.param);
                         });

// A game file that is a link to a file on another drive: under Wine, a second name or a rename of
// the link acts on the file it leads to, which cannot move to another drive. Each click stops with
// one box that says so and what to do (not "click again", which would meet the same), and neither
// the links nor the store's files change.
TEST_F(GameFolderTest, ALinkToAnotherDriveIsToldAndNothingChanges) {
    const std::string root = folders_ + "\\other-drive";
    if (const auto why = ReadBytes(root + ".unsupported"))
        GTEST_SKIP() << *why;
    const std::string store = root + "\\store";
    std::map<std::string, std::optional<std::string>> before;
    for (const std::string& file : FilesBelow(store))
        before[file] = ReadBytes(file);
    ASSERT_EQ(before.size(), 4u) << "the prepared store " << store;
    ASSERT_TRUE(SetCurrentDirectoryA((root + "\\game").c_str()));

    for (const size_t index : {1, 3, 5, 5}) {
        const OptionCase& option = kOptionCases[index];
        const Outcome shown = Choose(*option.option);
        const std::string text = ExpectOneNothingChangedBox(
            shown, option.copies.front().first, {"link to a file on another drive", "not a link"});
        EXPECT_EQ(text.find("Click again to try once more"), std::string::npos) << text;
        for (const auto& [target, source] : option.copies)
            EXPECT_EQ(ReadBytes(target),
                      before[store + "\\" + target.substr(target.find('\\') + 1)])
                << target << " still leads to the store, after " << option.name;
    }
    EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
    SetCurrentDirectoryA(root.c_str());
    for (const auto& [file, bytes] : before)
        EXPECT_EQ(ReadBytes(file), bytes) << file << " in the store";
}

// FAT32 and exFAT drives have no hard links: there a switch renames the game file aside before
// the copy takes its place, as it did before it kept a second name instead. Every option works
// there, twice, and leaves nothing beside the game files.
class FatDriveTest : public GameFolderTest, public testing::WithParamInterface<const char*> {};

TEST_P(FatDriveTest, EveryOptionSwitchesTwice) {
    const std::string drives = folders_ + "\\fat";
    if (const auto why = ReadBytes(drives + "\\" + GetParam() + ".unsupported"))
        GTEST_SKIP() << *why;
    // The game's temporary folder is made on that drive.
    const std::string temp = EnvironmentValue("TMP");
    ASSERT_TRUE(SetEnvironmentVariableA("TMP", (drives + "\\" + GetParam()).c_str()));
    {
        const GameFolder game;
        const BOOL linked = CreateHardLinkA("models\\probe", "models\\generic.txd", nullptr);
        const DWORD refusal = GetLastError();
        DeleteFileA("models\\probe");
        ASSERT_FALSE(linked) << "this drive has hard links: the test would show nothing";
        std::cout << "A hard link is refused here with error " << refusal << ".\n";
        SwitchEveryGroupAndBack();
        SwitchEveryGroupAndBack();
    }
    SetEnvironmentVariableA("TMP", temp.c_str());
}

INSTANTIATE_TEST_SUITE_P(Drives, FatDriveTest, testing::Values("vfat", "exfat"),
                         [](const testing::TestParamInfo<const char*>& type) {
                             return std::string(type.param);
                         });

// A game in a protected folder, where Windows keeps the player's own copy of a game file in
// VirtualStore under the player's local application data: the game, started without
// administrator rights, reads that copy. The switch is made, the copy left alone, and one box says
// where it is; without such a copy there is no box. Windows keeps such copies only for Program
// Files, the Windows folder and ProgramData: elsewhere a file in the store is no copy the game
// reads, and is not told.
struct VirtualStoreCase {
    const char* name;
    const KNOWNFOLDERID* folder;
    bool virtualized;
};

void PrintTo(const VirtualStoreCase& folder, std::ostream* out) {
    *out << folder.name;
}

const VirtualStoreCase kVirtualStores[] = {
    {"ProgramFiles", &FOLDERID_ProgramFiles, true},
    {"ProgramFilesX86", &FOLDERID_ProgramFilesX86, true},
    {"Documents", &FOLDERID_Documents, false},
};

class VirtualStoreTest : public SwitchingFixture,
                         public testing::WithParamInterface<VirtualStoreCase> {};

TEST_P(VirtualStoreTest, ACopyOfTheGameFileIsNamedAfterTheSwitch) {
    const std::string protectedFolder = Narrow(KnownFolder(*GetParam().folder));
    ASSERT_FALSE(protectedFolder.empty());
    if (GetParam().folder == &FOLDERID_ProgramFilesX86 &&
        protectedFolder == Narrow(KnownFolder(FOLDERID_ProgramFiles)))
        GTEST_SKIP() << "a 32-bit Windows has one Program Files";
    const std::string drive = protectedFolder.substr(0, 3);
    ASSERT_EQ(drive[1], ':') << protectedFolder;
    const std::string localAppData = EnvironmentValue("LOCALAPPDATA");
    ASSERT_FALSE(localAppData.empty());
    std::string store;
    {
        const GameFolder game(protectedFolder + "\\");
        store = localAppData + "\\VirtualStore\\" + game.Path().substr(drive.size());
        const std::string copy = store + "\\models\\generic.txd";

        EXPECT_EQ(Choose(kColour16), std::nullopt) << "no copy, no box";

        MakeFoldersFor(copy);
        WriteBytes(copy, "the player's own copy, left by an older tool");
        const Outcome shown = Choose(kColourDefault);
        EXPECT_EQ(ReadBytes("models\\generic.txd"),
                  ReadBytes("Duzuruzo5\\Colour\\Default\\generic.txd"));
        EXPECT_EQ(ReadBytes(copy), "the player's own copy, left by an older tool");
        EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
        if (!GetParam().virtualized) {
            EXPECT_EQ(shown, std::nullopt);
        } else {
            ASSERT_TRUE(shown);
            std::string text = Narrow(*shown);
            std::erase(text, '\n'); // a long path is broken into lines
            const std::string phrases[] = {"The switch was made", "\"models\\generic.txd\"",
                                           "\"" + copy + "\"", "delete that copy"};
            for (const std::string& phrase : phrases)
                EXPECT_NE(text.find(phrase), std::string::npos) << phrase << " in: " << text;
        }
        EXPECT_EQ(Choose(kPedsPimps), std::nullopt); // a file with no copy of its own
    }
    RemoveTree(store);
}

INSTANTIATE_TEST_SUITE_P(Folders, VirtualStoreTest, testing::ValuesIn(kVirtualStores),
                         [](const testing::TestParamInfo<VirtualStoreCase>& folder) {
                             return std::string(folder.param.name);
                         });

} // namespace
