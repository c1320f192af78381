#include "folder_lock.h"

#include "file_identity.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <sddl.h>

#include <optional>
#include <string>

namespace {

// Where the folder cannot be opened to be identified: a name from its full path. A path can be
// longer than a name may be, and a name may hold no backslash, so the name carries a hash of the
// path, taken in capitals as the file system compares names. Two folders that share a hash only
// take turns.
std::wstring PathLockName() {
    std::wstring folder = FullPath(".");
    if (!folder.empty()) {
        const int length = static_cast<int>(folder.size());
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, folder.data(), length, folder.data(),
                     length);
    }
    unsigned long long hash = 14695981039346656037ull; // 64-bit FNV-1a
    for (const wchar_t unit : folder) {
        hash ^= static_cast<unsigned long long>(unit);
        hash *= 1099511628211ull;
    }
    return L"duzuruz-o5-switch-path-" + HexText(hash, 16);
}

} // namespace

// The folder's identity, not its path: one folder has many paths (through a link, a short 8.3
// name, another drive letter), and two copies of the program that reach it by two of them must
// still take turns. Asking a folder's identity is among the slowest looks of a click (Wine asks its
// mount manager, in another process), so it is asked once for each current folder.
std::wstring GameFolderLockName() {
    static std::wstring lastFolder;
    static std::wstring lastName;
    const std::wstring current = FullPath(".");
    if (!lastName.empty() && current == lastFolder)
        return lastName;
    const std::optional<FileIdentity> folder = IdentityOf(".");
    const std::wstring name = folder ? L"duzuruz-o5-switch-" + HexText(folder->volume, 16) +
                                           HexText(folder->high, 16) + HexText(folder->low, 16)
                                     : PathLockName();
    // A folder that could not be identified is asked again at the next click.
    lastFolder = folder ? current : L"";
    lastName = folder ? name : L"";
    return name;
}

namespace {

// The lock is asked for synchronization alone, which waiting for it and releasing it need, and made
// so that every copy of the program may have that: one started as administrator otherwise makes a
// lock that a copy started without those rights may not open, whose switch it could then only
// fail, not await.
KernelHandle OpenLock() {
    PSECURITY_DESCRIPTOR everyone = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1,
                                                         &everyone, nullptr);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), everyone, FALSE};
    KernelHandle mutex(CreateMutexExW(everyone ? &attributes : nullptr,
                                      GameFolderLockName().c_str(), 0, SYNCHRONIZE));
    const DWORD error = GetLastError();
    LocalFree(everyone);
    SetLastError(error);
    return mutex;
}

} // namespace

GameFolderLock::GameFolderLock() {
    mutex_ = OpenLock();
    if (!mutex_) {
        error_ = GetLastError();
        return;
    }
    // Abandoned: the holder was killed in the middle of a switch. The lock is now this one's.
    const DWORD waited = WaitForSingleObject(mutex_.Get(), INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        error_ = GetLastError();
}

GameFolderLock::~GameFolderLock() {
    if (mutex_ && error_ == ERROR_SUCCESS)
        ReleaseMutex(mutex_.Get());
}
