#include "file_aside.h"

#include "../platform/handles.h"

namespace {

DWORD LastErrorIfFailed(BOOL succeeded) {
    return succeeded ? ERROR_SUCCESS : GetLastError();
}

// Every rename of a switch is on the disk before the call returns, so that a later step (the
// deletion of the old bytes above all) can never reach the disk before it.
BOOL Rename(const std::string& from, const std::string& to, DWORD flags = 0) {
    return MoveFileExA(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH);
}

} // namespace

std::string NewCopyName(const std::string& target) {
    return target + ".duzuruz-new";
}

std::string AsideName(const std::string& target) {
    return target + ".duzuruz-aside";
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD RemoveFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ERROR_SUCCESS;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!DeleteFileA(path.c_str()))
        return GetLastError();
    // Still there: another program holds it open, and it goes only when that program lets go.
    return Exists(path) ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
}

bool IsReadOnly(const std::string& target) {
    const DWORD attributes = GetFileAttributesA(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

DWORD CheckCanCreateBeside(const std::string& target) {
    const KernelHandle probe(
        CreateFileA(NewCopyName(target).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return probe ? ERROR_SUCCESS : GetLastError();
}

DWORD ClearReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError();
    if (!(attributes & FILE_ATTRIBUTE_READONLY))
        return ERROR_SUCCESS;
    return LastErrorIfFailed(
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY));
}

AsideResult MoveAside(const std::string& target) {
    AsideResult result;
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing game file is no obstacle: the switch puts it back.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            result.error = error;
        return result;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        // Windows would rename a read-only file, but the player marked it to be left alone.
        result.error = ERROR_ACCESS_DENIED;
        result.readOnly = true;
        return result;
    }
    result.error = LastErrorIfFailed(Rename(target, AsideName(target)));
    result.moved = result.error == ERROR_SUCCESS;
    return result;
}

DWORD FlushNewCopy(const std::string& target) {
    // FlushFileBuffers needs a handle that may write.
    const KernelHandle copy(CreateFileA(NewCopyName(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!copy)
        return GetLastError();
    return LastErrorIfFailed(FlushFileBuffers(copy.Get()));
}

DWORD PutNewCopyInPlace(const std::string& target) {
    return LastErrorIfFailed(Rename(NewCopyName(target), target));
}

DWORD PutAsideBack(const std::string& target) {
    return LastErrorIfFailed(Rename(AsideName(target), target, MOVEFILE_REPLACE_EXISTING));
}
