#include "disk_steps.h"

#include "platform/handles.h"
#include "disk.h"
#include "names.h"
#include "transient_holds.h"

namespace {

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace

bool Exists(const std::string& path) {
    return disk::GetAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

DWORD LookFor(const std::string& path, bool& there) {
    if (disk::GetAttributes(path) != INVALID_FILE_ATTRIBUTES) {
        there = true;
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    if (!IsMissingError(error))
        return error;
    there = false;
    return ERROR_SUCCESS;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = disk::GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = disk::GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

DWORD Rename(const std::string& from, const std::string& to, DWORD flags) {
    return WaitingOutHolds(
        [&] { return LastErrorIfFailed(disk::Move(from, to, flags | MOVEFILE_WRITE_THROUGH)); },
        [&] { return !Exists(from) && Exists(to); });
}

DWORD Delete(const std::string& path) {
    return WaitingOutHolds([&] { return LastErrorIfFailed(disk::Delete(path)); },
                           [&] { return !Exists(path); });
}

DWORD Discard(const std::string& path, const std::string& target) {
    const DWORD attributes = disk::GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsMissingError(GetLastError()) ? ERROR_SUCCESS : GetLastError();
    if (attributes & FILE_ATTRIBUTE_READONLY)
        disk::SetAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    std::string discarded;
    if (const DWORD error = FreshName(target, discarded))
        return error;
    // Gone from its name, however, it is discarded: a scanner may have taken it away meanwhile.
    if (const DWORD error = WaitingOutHolds(
            [&] { return LastErrorIfFailed(disk::Move(path, discarded, MOVEFILE_WRITE_THROUGH)); },
            [&] { return !Exists(path); }))
        return error;
    // Deleted, or to vanish when its holder lets go: either way its name stands in nobody's way.
    Delete(discarded);
    return ERROR_SUCCESS;
}

DWORD FlushToDisk(const std::string& path) {
    return WaitingOutHolds(
        [&] {
            // FlushFileBuffers needs a handle that may write.
            const KernelHandle file(
                disk::Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0));
            if (!file)
                return GetLastError();
            return LastErrorIfFailed(disk::Flush(file.Get(), path));
        },
        [] { return false; });
}
