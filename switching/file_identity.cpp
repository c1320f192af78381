/*
 * Identifies a file by its volume's serial number and its number on that volume, and tells where a
 * handle's resolved path lands. IdentityOf asks for the 128-bit id first and falls back to the
 * 64-bit index. WhereReached compares the handle's final path with its folder's final path: first
 * the folder part, then the name without regard to capitals, then exactly.
 */
#include "file_identity.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "disk.h"

namespace {

// GetFileInformationByHandleEx's FileIdInfo, of Windows 8 and later, declared here as documented:
// the program is built for Windows 7, whose headers leave it out.
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);
// disk::Query fills this struct directly, so its field order and sizes must stay as they are.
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

// The full path the system resolved an opened file to, as spelled on the disk, or "" if it cannot
// tell.
std::wstring FinalPath(HANDLE file, const std::string& path) {
    wchar_t buffer[MAX_PATH * 2];
    const DWORD length = disk::FinalPath(file, path, buffer, MAX_PATH * 2);
    // Zero means failure; a length at or above the buffer's size means the path did not fit.
    // Either gives "".
    if (length == 0 || length >= MAX_PATH * 2)
        return {};
    return std::wstring(buffer, length);
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    const KernelHandle file = OpenToAsk(path);
    if (!file)
        return std::nullopt;
    FileIdentity identity;
    FileIdInfo id;
    if (disk::Query(file.Get(), path, kFileIdInfo, &id, sizeof(id))) {
        identity.volume = id.volumeSerialNumber;
        CopyMemory(&identity.low, id.fileId, 8);
        CopyMemory(&identity.high, id.fileId + 8, 8);
        return identity;
    }
    // On this path, the 64-bit index goes into low, and high stays zero.
    BY_HANDLE_FILE_INFORMATION info;
    if (!disk::Identify(file.Get(), path, info))
        return std::nullopt;
    identity.volume = info.dwVolumeSerialNumber;
    identity.low = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

Reached WhereReached(HANDLE file, const std::string& path, std::string& spelled) {
    const std::wstring reached = FinalPath(file, path);
    const std::string folder = FolderOf(path);
    const KernelHandle opened = OpenToAsk(folder);
    const std::wstring home = opened ? FinalPath(opened.Get(), folder) : L"";
    if (reached.empty() || home.empty())
        return Reached::ItsOwnName;
    // A final path that already ends in a backslash (a drive's root, say) gets none added.
    const std::wstring expected = home + (home.back() == L'\\' ? L"" : L"\\");
    const size_t nameStart = reached.rfind(L'\\') + 1;
    // The folder part differs only when a link led the handle into another folder.
    if (CompareStringOrdinal(reached.c_str(), static_cast<int>(nameStart), expected.c_str(),
                             static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL)
        return Reached::Elsewhere;
    const std::wstring name = Widen(NameOf(path));
    const std::wstring reachedName = reached.substr(nameStart);
    if (CompareStringOrdinal(reachedName.c_str(), -1, name.c_str(), -1, TRUE) != CSTR_EQUAL)
        return Reached::Elsewhere;
    // Equal without regard to capitals but not exactly: "models\generic.txd" that reached
    // "Generic.TXD" sets spelled to "models\Generic.TXD".
    if (reachedName == name)
        return Reached::ItsOwnName;
    spelled = WithName(path, Narrow(reachedName));
    return Reached::OtherCapitals;
}
