#include "refusal.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "disk.h"
#include "disk_steps.h"
#include "protected_folders.h"
#include "transient_holds.h"

namespace {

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
    DWORD flags = 0;
    return disk::VolumeFlags(path, flags) && (flags & FILE_READ_ONLY_VOLUME);
}

Refusal WhyRefused(const std::string& path, DWORD error) {
    if (IsSharingHold(error))
        return Refusal::InUse;
    if (error == ERROR_NOT_SAME_DEVICE)
        return Refusal::LinkToOtherDrive;
    if (error == ERROR_TOO_MANY_LINKS)
        return Refusal::TooManyLinks;
    if (error == ERROR_WRITE_PROTECT)
        return Refusal::ReadOnlyDrive;
    if (IsMissingError(error)) {
        // Controlled folder access tells some programs that a change it blocked found no file:
        // that says something only where the folder is there.
        const bool folderThere = IsFolder(path) || IsFolder(FolderOf(path));
        return folderThere ? ControlledFolderAccessCause(FullPath(path)) : Refusal::None;
    }
    if (error != ERROR_ACCESS_DENIED)
        return Refusal::None;
    // On Windows a rename over a file that another program has open, sharing everything, is
    // denied, as is a delete of it.
    if (IsOpenElsewhere(path))
        return Refusal::InUse;
    const std::wstring full = FullPath(path);
    if (IsOnReadOnlyDrive(full))
        return Refusal::ReadOnlyDrive;
    if (const Refusal cause = ControlledFolderAccessCause(full); cause != Refusal::None)
        return cause;
    if (!IsElevated() && IsInAdministratorsFolder(full))
        return Refusal::NeedsAdministrator;
    return Refusal::NotAllowed;
}

} // namespace

Failure Judged(const std::string& path, DWORD error) {
    return {error, path, WhyRefused(path, error)};
}

Failure LeftAlone(const std::string& path, Refusal why) {
    return {ERROR_ACCESS_DENIED, path, why};
}
