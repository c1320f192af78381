#include "protected_folders.h"

#include "platform/handles.h"
#include "platform/known_folders.h"
#include "platform/paths.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// Where Windows Security keeps Controlled folder access's settings: the player's, and a policy's,
// which wins. Read from the 64-bit registry, as a 32-bit program would otherwise be shown
// WOW6432Node's, which has none.
constexpr char kSettingsKey[] = "SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender "
                                "Exploit Guard\\Controlled Folder Access";
constexpr char kPolicyKey[] = "SOFTWARE\\Policies\\Microsoft\\Windows Defender\\Windows "
                              "Defender Exploit Guard\\Controlled Folder Access";

struct RegistryKeyTraits {
    using Handle = HKEY;
    static HKEY Held(HKEY key) { return key; }
    static void Free(HKEY key) { RegCloseKey(key); }
};
using RegistryKey = UniqueHandle<RegistryKeyTraits>;

// The keys' names are ASCII, kept and opened as such.
LONG OpenKey(const std::string& path, RegistryKey& key) {
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &opened);
    key = RegistryKey(status == ERROR_SUCCESS ? opened : nullptr);
    return status;
}

// A setting's number; none where it is not set; `readable` false where this account may not read
// it (Microsoft has been hiding Windows Security's settings from standard accounts).
struct Setting {
    bool readable = true;
    std::optional<DWORD> value;
};

Setting ReadNumber(const char* keyPath, const char* name) {
    RegistryKey key;
    if (OpenKey(keyPath, key) == ERROR_ACCESS_DENIED)
        return {false, std::nullopt};
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (!key ||
        RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return {};
    return {true, value};
}

enum class Blocking { Yes, No, Unknown };

// 1 blocks changes to the protected folders; 0 is off, 2 only records them, 3 and 4 are about
// disks' boot sectors. The policy's setting wins over the player's.
Blocking ControlledFolderAccessBlocks() {
    bool unknown = false;
    for (const char* keyPath : {kPolicyKey, kSettingsKey}) {
        const Setting mode = ReadNumber(keyPath, "EnableControlledFolderAccess");
        if (mode.value)
            return *mode.value == 1 ? Blocking::Yes : Blocking::No;
        unknown = unknown || !mode.readable;
    }
    return unknown ? Blocking::Unknown : Blocking::No;
}

// The paths of known folders, looked up once: they do not move while the program runs.
std::vector<std::wstring> PathsOf(std::initializer_list<const KNOWNFOLDERID*> folders) {
    std::vector<std::wstring> paths;
    for (const KNOWNFOLDERID* folder : folders)
        paths.push_back(KnownFolder(*folder));
    return paths;
}

bool IsWithinAny(const std::wstring& path, const std::vector<std::wstring>& folders) {
    for (const std::wstring& folder : folders) {
        if (IsWithin(path, folder))
            return true;
    }
    return false;
}

// The folders it protects: the player's and the public libraries, the player's desktop and
// favourites, and those added in its settings, each named by a value of ProtectedFolders.
bool IsProtectedByControlledFolderAccess(const std::wstring& path) {
    static const std::vector<std::wstring> libraries = PathsOf({
        &FOLDERID_Documents,
        &FOLDERID_Pictures,
        &FOLDERID_Videos,
        &FOLDERID_Music,
        &FOLDERID_Desktop,
        &FOLDERID_Favorites,
        &FOLDERID_PublicDocuments,
        &FOLDERID_PublicPictures,
        &FOLDERID_PublicVideos,
        &FOLDERID_PublicMusic,
    });
    if (IsWithinAny(path, libraries))
        return true;
    for (const char* keyPath : {kSettingsKey, kPolicyKey}) {
        RegistryKey key;
        OpenKey(std::string(keyPath) + "\\ProtectedFolders", key);
        wchar_t name[MAX_PATH * 2];
        for (DWORD i = 0; key; ++i) {
            DWORD length = MAX_PATH * 2;
            const LONG status =
                RegEnumValueW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            if (status == ERROR_SUCCESS && IsWithin(path, std::wstring(name, length)))
                return true;
        }
    }
    return false;
}

} // namespace

// Controlled folder access as the cause of a refusal in `path`: where it blocks, or where its
// setting cannot be read, in a folder it protects.
Refusal ControlledFolderAccessCause(const std::wstring& path) {
    const Blocking blocking = ControlledFolderAccessBlocks();
    if (blocking == Blocking::No || !IsProtectedByControlledFolderAccess(path))
        return Refusal::None;
    return blocking == Blocking::Yes ? Refusal::ControlledFolderAccess
                                     : Refusal::PossiblyControlledFolderAccess;
}

bool IsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const KernelHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
           elevation.TokenIsElevated;
}

// The folders whose files only an administrator may change: Program Files (both, on 64-bit
// Windows; a 32-bit program finds the 64-bit one only in ProgramW6432), the Windows folder and
// ProgramData.
bool IsInAdministratorsFolder(const std::wstring& path) {
    static const std::vector<std::wstring> folders =
        PathsOf({&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_Windows,
                 &FOLDERID_ProgramData});
    if (IsWithinAny(path, folders))
        return true;
    wchar_t programFiles64[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"ProgramW6432", programFiles64, MAX_PATH);
    return length > 0 && length < MAX_PATH && IsWithin(path, programFiles64);
}
