// Game folders the player may not write to: the program must say so, name the file and the cause,
// and change nothing. The folders come from support/denied-games.sh, run by CTest before these
// tests, which marks a game file or the "models" folder immutable; Wine then refuses to change
// them with ERROR_ACCESS_DENIED. Wine runs every program elevated, so there the cause is the
// folder's own permissions, never a want of administrator rights. The other causes of a refusal
// are met at the disk's gate (switching/disk.h), in folders where each is the cause.

#include "platform/paths.h"
#include "platform/text.h"
#include "switching/disk.h"
#include "platform/known_folders.h"
#include "switching/names.h"
#include "switching/switch_files.h"
#include "window/control_ids.h"
#include "support/box_checks.h"
#include "support/modal_watchdog.h"
#include "support/program_driver.h"
#include "support/snapshot.h"
#include "support/switching_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sddl.h>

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
    const ModalWatchdog watchdog;
    const Outcome shown = Choose(*GetParam().option);

    const std::string text = ExpectOneNothingChangedBox(
        shown, GetParam().named,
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

// Where a switch is refused, and why, as the gate makes a step fail with the error the system
// gives for that cause: the game file's second name, or the file the switch makes beside it to
// learn whether it may. A cause that no wait mends is told at once.
enum class Place { Temporary, Favorites, ProgramFiles };
enum class Refused { SecondName, NewFile };
// Controlled folder access's setting, as Windows Security keeps it: its value, or none, or one
// this account may not read (which Microsoft has been doing for standard accounts).
constexpr DWORD kNotSet = 0;
constexpr DWORD kUnreadable = ~0u;

struct CauseCase {
    const char* name;
    Place place;
    DWORD controlledFolderAccess;
    Refused refused;
    DWORD error;
    const char* said; // what the box says of the cause ("" where the test's rights decide)
};

void PrintTo(const CauseCase& cause, std::ostream* out) {
    *out << cause.name;
}

// clang-format off
const CauseCase kCauses[] = {
    {"ReadOnlyDrive",                   Place::Temporary,    kNotSet,     Refused::SecondName, ERROR_WRITE_PROTECT,  "drive is read-only"},
    // Windows Security lets an allowed program change files only once it starts again.
    {"ControlledFolderAccess",          Place::Favorites,    1,           Refused::SecondName, ERROR_ACCESS_DENIED,  "close this program, start it again"},
    // A blocked change is reported to some programs as a missing file.
    {"ControlledFolderAccessNotFound",  Place::Favorites,    1,           Refused::NewFile,    ERROR_FILE_NOT_FOUND, "Allow an app through Controlled folder access"},
    {"ControlledFolderAccessNoPath",    Place::Favorites,    1,           Refused::NewFile,    ERROR_PATH_NOT_FOUND, "Allow an app through Controlled folder access"},
    {"ControlledFolderAccessUnread",    Place::Favorites,    kUnreadable, Refused::NewFile,    ERROR_ACCESS_DENIED,  "\"Unauthorized changes blocked\""},
    {"ControlledFolderAccessUnreadNotFound", Place::Favorites, kUnreadable, Refused::NewFile,  ERROR_FILE_NOT_FOUND, "\"Unauthorized changes blocked\""},
    // Only recording, or not about this folder: the folder's permissions are the cause.
    {"ControlledFolderAccessAuditing",  Place::Favorites,    2,           Refused::SecondName, ERROR_ACCESS_DENIED,  "Windows does not let this program"},
    {"ControlledFolderAccessElsewhere", Place::Temporary,    1,           Refused::SecondName, ERROR_ACCESS_DENIED,  "Windows does not let this program"},
    {"NotFoundElsewhere",               Place::Temporary,    1,           Refused::NewFile,    ERROR_FILE_NOT_FOUND, "Click again to try once more"},
    {"ProtectedFolder",                 Place::ProgramFiles, kNotSet,     Refused::SecondName, ERROR_ACCESS_DENIED,  ""},
    {"ProtectedFolderNewFile",          Place::ProgramFiles, kNotSet,     Refused::NewFile,    ERROR_ACCESS_DENIED,  ""},
    // A game file that is a hard link into a store whose file has all the names it may have.
    {"TooManyLinks",                    Place::Temporary,    kNotSet,     Refused::SecondName, ERROR_TOO_MANY_LINKS, "as many names (hard links)"},
};
// clang-format on

// Controlled folder access's setting, as Windows Security keeps it, for the test's time. One this
// account may not read is set to block, and its key denied to reading (Wine checks a key's
// permissions as Windows does).
class ControlledFolderAccessSetting {
  public:
    explicit ControlledFolderAccessSetting(DWORD mode) {
        if (mode == kNotSet)
            return;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0,
                        KEY_SET_VALUE | WRITE_DAC | KEY_WOW64_64KEY, nullptr, &key_, nullptr);
        const DWORD value = mode == kUnreadable ? 1 : mode;
        set_ = key_ &&
               RegSetValueExW(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                              sizeof(value)) == ERROR_SUCCESS;
        if (set_ && mode == kUnreadable)
            set_ = Secure(L"D:(D;;KR;;;WD)(A;;KA;;;WD)");
    }
    ~ControlledFolderAccessSetting() {
        if (key_) {
            Secure(L"D:(A;;KA;;;WD)");
            RegDeleteValueW(key_, kValue);
            RegCloseKey(key_);
        }
    }
    ControlledFolderAccessSetting(const ControlledFolderAccessSetting&) = delete;
    ControlledFolderAccessSetting& operator=(const ControlledFolderAccessSetting&) = delete;

    bool Set() const { return set_; }

  private:
    bool Secure(const wchar_t* descriptor) const {
        PSECURITY_DESCRIPTOR security = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                                  &security, nullptr))
            return false;
        const bool set =
            RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, security) == ERROR_SUCCESS;
        LocalFree(security);
        return set;
    }

    static constexpr wchar_t kKey[] = L"SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender "
                                      L"Exploit Guard\\Controlled Folder Access";
    static constexpr wchar_t kValue[] = L"EnableControlledFolderAccess";
    HKEY key_ = nullptr;
    bool set_ = false;
};

std::string FolderFor(Place place) {
    switch (place) {
    case Place::Temporary:
        break;
    case Place::Favorites:
        return Narrow(KnownFolder(FOLDERID_Favorites)) + "\\";
    case Place::ProgramFiles:
        return Narrow(KnownFolder(FOLDERID_ProgramFiles)) + "\\";
    }
    return {};
}

bool TestIsElevated() {
    HANDLE token = nullptr;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated =
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) &&
        GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
        elevation.TokenIsElevated;
    if (token)
        CloseHandle(token);
    return elevated;
}

class RefusalCauseTest : public testing::TestWithParam<CauseCase> {};

TEST_P(RefusalCauseTest, IsNamedWithWhatToDo) {
    const CauseCase& cause = GetParam();
    // The game file's second name is refused (where the drive has hard links, a second name of
    // the new copy is not): the refusal is the game file's own, and is told. Or the file the
    // switch makes beside the game file, under a fresh name, to learn whether it may.
    struct Refuser final : DiskHook {
        Refused refused;
        DWORD error;
        DWORD paused = 0;
        DiskAnswer Before(DiskCall call, const std::string& path) override {
            const bool refuse = refused == Refused::SecondName
                                    ? call == DiskCall::Link && path == "models\\generic.txd"
                                    : call == DiskCall::Open && path.rfind("models\\", 0) == 0 &&
                                          IsDiscardedName(NameOf(path), "generic.txd");
            return refuse ? DiskAnswer{error, false} : DiskAnswer{};
        }
        void Pause(DWORD milliseconds) override {
            paused += milliseconds;
            DiskHook::Pause(milliseconds);
        }
    };
    const ControlledFolderAccessSetting setting(cause.controlledFolderAccess);
    ASSERT_EQ(setting.Set(), cause.controlledFolderAccess != kNotSet);
    const std::string parent = FolderFor(cause.place);
    ASSERT_EQ(parent.empty(), cause.place == Place::Temporary);
    const GameFolder game(parent);
    const auto before = Snapshot();
    const ModalWatchdog watchdog;
    Refuser refuser;
    refuser.refused = cause.refused;
    refuser.error = cause.error;
    const Outcome shown = ChooseThrough(refuser, kColour16);
    EXPECT_EQ(refuser.paused, 0u) << "waited for a cause that no wait mends";

    const char* said = *cause.said        ? cause.said
                       : TestIsElevated() ? "Windows does not let this program"
                                          : "Start this program as administrator";
    const std::string text = ExpectOneNothingChangedBox(shown, "models\\generic.txd", {said});
    if (std::string(said).find("administrator") == std::string::npos) {
        EXPECT_EQ(text.find("administrator"), std::string::npos) << text;
    }
    EXPECT_EQ(Snapshot(), before) << "every file keeps its bytes and nothing is left beside them";
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusalCauseTest, testing::ValuesIn(kCauses),
                         [](const testing::TestParamInfo<CauseCase>& cause) {
                             return std::string(cause.param.name);
                         });

} // namespace
