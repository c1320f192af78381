#include "file_aside.h"

namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD LastErrorIfFailed(BOOL succeeded) {
    return succeeded ? ERROR_SUCCESS : GetLastError();
}

} // namespace

std::string AsideName(const std::string& target) {
    return target + ".duzuruz-aside";
}

DWORD RecoverLeftover(const std::string& target) {
    const std::string aside = AsideName(target);
    if (!Exists(aside))
        return ERROR_SUCCESS;
    if (!Exists(target))
        return LastErrorIfFailed(MoveFileExA(aside.c_str(), target.c_str(), 0));
    return LastErrorIfFailed(DeleteFileA(aside.c_str()));
}

AsideResult MoveAside(const std::string& target) {
    AsideResult result;
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing game file is no obstacle: the copy puts it back.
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
    result.error = LastErrorIfFailed(MoveFileExA(target.c_str(), AsideName(target).c_str(), 0));
    result.moved = result.error == ERROR_SUCCESS;
    return result;
}

DWORD PutBack(const std::string& target, bool wasMoved) {
    if (Exists(target) && !DeleteFileA(target.c_str())) {
        // The shell may copy the source's read-only flag along with it.
        SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(target.c_str()))
            return GetLastError();
    }
    if (!wasMoved)
        return ERROR_SUCCESS;
    return LastErrorIfFailed(MoveFileExA(AsideName(target).c_str(), target.c_str(), 0));
}

void DiscardAside(const std::string& target) {
    // Should this fail, the next run that touches the file removes it.
    DeleteFileA(AsideName(target).c_str());
}
