#include "refusal.h"

#include "platform/handles.h"
#include "disk.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "transient_holds.h"

#include <optional>

namespace {

bool IsWithinKnownFolder(const std::wstring& path, REFKNOWNFOLDERID id) {
    return IsWithin(path, KnownFolder(id));
}

// A program that has the file open keeps every other from opening it without sharing, whatever
// it shares itself. A folder is not asked: Explorer, for one, keeps the folders it shows open.
bool IsOpenElsewhere(const std::string& path) {
    const DWORD attributes = disk::GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // On Windows a file whose delete waits for a program that has it open denies every look
        // but a listing.
        if (GetLastError() != ERROR_ACCESS_DENIED)
            return false;
        WIN32_FIND_DATAA found;
        const FileSearch search(disk::FindFirst(path, found));
        return search && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    const KernelHandle file(disk::Open(path, GENERIC_READ, 0, OPEN_EXISTING, 0));
    return !file && IsSharingHold(GetLastError());
}

bool IsOnReadOnlyDrive(const std::wstring& path) {
    wchar_t root[MAX_PATH];
    DWORD flags = 0;
    return GetVolumePathNameW(path.c_str(), root, MAX_PATH) &&
           GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME);
}

// Where Windows Security keeps Controlled folder access's settings: the player's, and a policy's,
// which wins. Read from the 64-bit registry, as a 32-bit program would otherwise be shown
// WOW6432Node's, which has none.
constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender "
                                   L"Exploit Guard\\Controlled Folder Access";
constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Policies\\Microsoft\\Windows Defender\\Windows "
                                 L"Defender Exploit Guard\\Controlled Folder Access";

struct RegistryKeyTraits {
    using Handle = HKEY;
    static HKEY Held(HKEY key) { return key; }
    static void Free(HKEY key) { RegCloseKey(key); }
};
using RegistryKey = UniqueHandle<RegistryKeyTraits>;

RegistryKey OpenKey(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
        return RegistryKey();
    return RegistryKey(key);
}

std::optional<DWORD> ReadNumber(const wchar_t* keyPath, const wchar_t* name) {
    const RegistryKey key = OpenKey(keyPath);
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (!key ||
        RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

// 1 blocks changes to the protected folders; 0 is off, 2 only records them, 3 and 4 are about
// disks' boot sectors.
bool ControlledFolderAccessBlocks() {
    std::optional<DWORD> mode = ReadNumber(kPolicyKey, L"EnableControlledFolderAccess");
    if (!mode)
        mode = ReadNumber(kSettingsKey, L"EnableControlledFolderAccess");
    return mode == 1u;
}

// The folders it protects: the player's and the public libraries, the player's desktop and
// favourites, and those added in its settings, each named by a value of ProtectedFolders.
bool IsProtectedByControlledFolderAccess(const std::wstring& path) {
    static const KNOWNFOLDERID* const kProtected[] = {
        &FOLDERID_Documents,       &FOLDERID_Pictures,       &FOLDERID_Videos,
        &FOLDERID_Music,           &FOLDERID_Desktop,        &FOLDERID_Favorites,
        &FOLDERID_PublicDocuments, &FOLDERID_PublicPictures, &FOLDERID_PublicVideos,
        &FOLDERID_PublicMusic,
    };
    for (const KNOWNFOLDERID* folder : kProtected) {
        if (IsWithinKnownFolder(path, *folder))
            return true;
    }
    for (const wchar_t* keyPath : {kSettingsKey, kPolicyKey}) {
        const RegistryKey key = OpenKey(std::wstring(keyPath) + L"\\ProtectedFolders");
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
    for (const KNOWNFOLDERID* folder : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86,
                                        &FOLDERID_Windows, &FOLDERID_ProgramData}) {
        if (IsWithinKnownFolder(path, *folder))
            return true;
    }
    wchar_t programFiles64[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"ProgramW6432", programFiles64, MAX_PATH);
    return length > 0 && length < MAX_PATH && IsWithin(path, programFiles64);
}

} // namespace

Refusal WhyRefused(const std::string& path, DWORD error) {
    if (IsSharingHold(error))
        return Refusal::InUse;
    if (error == ERROR_NOT_SAME_DEVICE)
        return Refusal::LinkToOtherDrive;
    if (error == ERROR_TOO_MANY_LINKS)
        return Refusal::TooManyLinks;
    if (error == ERROR_WRITE_PROTECT)
        return Refusal::ReadOnlyDrive;
    if (error != ERROR_ACCESS_DENIED)
        return Refusal::None;
    // On Windows a rename over a file that another program has open, sharing everything, is
    // denied, as is a delete of it.
    if (IsOpenElsewhere(path))
        return Refusal::InUse;
    const std::wstring full = FullPath(path);
    if (IsOnReadOnlyDrive(full))
        return Refusal::ReadOnlyDrive;
    if (ControlledFolderAccessBlocks() && IsProtectedByControlledFolderAccess(full))
        return Refusal::ControlledFolderAccess;
    if (!IsElevated() && IsInAdministratorsFolder(full))
        return Refusal::NeedsAdministrator;
    return Refusal::NotAllowed;
}
