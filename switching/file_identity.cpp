#include "file_identity.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "disk.h"

namespace {

// GetFileInformationByHandleEx's FileIdInfo, of Windows 8 and later, declared here as documented:
// the program is built for Windows 7, whose headers leave it out.
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);
struct FileIdInfo {
    ULONGLONG volumeSerialNumber;
    BYTE fileId[16];
};

KernelHandle OpenToAsk(const std::string& path) {
    // Backup semantics, so that a folder opens too.
    return KernelHandle(disk::Open(path, FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
}

// The full path the system resolved an opened file to, in capitals, or "" if it cannot tell.
std::wstring FinalPath(HANDLE file, const std::string& path) {
    wchar_t buffer[MAX_PATH * 2];
    const DWORD length = disk::FinalPath(file, path, buffer, MAX_PATH * 2);
    if (length == 0 || length >= MAX_PATH * 2)
        return {};
    CharUpperBuffW(buffer, length);
    return std::wstring(buffer, length);
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    const KernelHandle file = OpenToAsk(path);
    if (!file)
        return std::nullopt;
    return IdentityOfOpened(file.Get(), path);
}

std::optional<FileIdentity> IdentityOfOpened(HANDLE file, const std::string& path) {
    FileIdentity identity;
    FileIdInfo id;
    if (disk::Query(file, path, kFileIdInfo, &id, sizeof(id))) {
        identity.volume = id.volumeSerialNumber;
        CopyMemory(&identity.low, id.fileId, 8);
        CopyMemory(&identity.high, id.fileId + 8, 8);
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!disk::Identify(file, path, info))
        return std::nullopt;
    identity.volume = info.dwVolumeSerialNumber;
    identity.low = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

bool ReachesItsOwnName(HANDLE file, const std::string& path) {
    const std::wstring reached = FinalPath(file, path);
    const KernelHandle folder = OpenToAsk(FolderOf(path));
    const std::wstring home = folder ? FinalPath(folder.Get(), FolderOf(path)) : L"";
    // Where the system cannot say, the name is taken as it reads.
    if (reached.empty() || home.empty())
        return true;
    std::wstring name = Widen(path.substr(path.rfind('\\') + 1));
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return reached == home + (home.back() == L'\\' ? L"" : L"\\") + name;
}
