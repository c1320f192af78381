/*
 * Routes every disk call through Run, which asks the hook set by SetDiskHook, a single global
 * pointer, whether the call runs and what error it reports. With no hook, each function returns
 * exactly what its Win32 call does, last error included. Functions that open a handle close it
 * again when the gate reports failure, keeping the reported error. Ticks and Pause use the hook's
 * clock while a hook is installed.
 */
#include "disk.h"

#include "platform/function_ref.h"
#include "platform/text.h"

#include <vector>

namespace {

DiskHook* hook = nullptr;

// Runs `act`, which returns whether the call succeeded and leaves the system's error when not, as
// the hook answers; returns whether the call is to be taken as done, the last error saying why not.
// A call that ran and is then reported failed may have done its work: the caller undoes what it
// must (closes a handle it opened).
bool Run(DiskCall call, const std::string& path, FunctionRef<bool()> act) {
    // With no hook the default answer runs the call and chooses no error, so the call's own
    // outcome stands.
    const DiskAnswer answer = hook ? hook->Before(call, path) : DiskAnswer{};
    bool succeeded = false;
    if (answer.runs) {
        succeeded = act();
        const DWORD error = succeeded ? ERROR_SUCCESS : GetLastError();
        if (hook)
            hook->After(call);
        SetLastError(error);
    }
    if (answer.error == ERROR_SUCCESS)
        return succeeded;
    // A chosen error overrides even a call that succeeded, which is how "ran, then reported
    // failed" is made.
    SetLastError(answer.error);
    return false;
}

// Closes what a call opened before it was reported failed, keeping the error reported.
template <typename Close> void CloseKeepingError(HANDLE handle, Close close) {
    // Nothing was opened: either the gate stopped the call or the open itself failed.
    if (handle == INVALID_HANDLE_VALUE)
        return;
    const DWORD error = GetLastError();
    // The close may set its own last error, so the reported one is restored after it.
    close(handle);
    SetLastError(error);
}

} // namespace

void SetDiskHook(DiskHook* installed) {
    hook = installed;
}

namespace disk {

ULONGLONG Ticks() {
    // By default a hook's clock is just the sum of its pauses, so waits move it on without
    // sleeping.
    return hook ? hook->Ticks() : GetTickCount64();
}

void Pause(DWORD milliseconds) {
    if (hook)
        hook->Pause(milliseconds);
    else
        Sleep(milliseconds);
}

DWORD GetAttributes(const std::string& path) {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    const bool found = Run(DiskCall::Look, path, [&] {
        attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES;
    });
    // A call reported failed gives INVALID_FILE_ATTRIBUTES even when the attributes were read.
    return found ? attributes : INVALID_FILE_ATTRIBUTES;
}

DWORD GetAttributesWide(const std::wstring& path) {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    // The hook sees the wide path converted to UTF-8.
    const bool found = Run(DiskCall::Look, Narrow(path), [&] {
        attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES;
    });
    return found ? attributes : INVALID_FILE_ATTRIBUTES;
}

BOOL GetAttributesEx(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return Run(DiskCall::Look, path, [&] {
        return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
    });
}

HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    HANDLE file = INVALID_HANDLE_VALUE;
    if (Run(DiskCall::Open, path, [&] {
            file = CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
            return file != INVALID_HANDLE_VALUE;
        }))
        return file;
    // A handle opened by a call that is then reported failed is closed here, so a caller never
    // gets a handle together with a failure.
    CloseKeepingError(file, CloseHandle);
    return INVALID_HANDLE_VALUE;
}

BOOL Flush(HANDLE file, const std::string& path) {
    return Run(DiskCall::Flush, path, [&] { return FlushFileBuffers(file) != FALSE; });
}

BOOL Identify(HANDLE file, const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    return Run(DiskCall::Look, path,
               [&] { return GetFileInformationByHandle(file, &info) != FALSE; });
}

BOOL Query(HANDLE file, const std::string& path, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
           DWORD size) {
    return Run(DiskCall::Look, path,
               [&] { return GetFileInformationByHandleEx(file, kind, info, size) != FALSE; });
}

DWORD FinalPath(HANDLE file, const std::string& path, wchar_t* buffer, DWORD size) {
    DWORD length = 0;
    const bool found = Run(DiskCall::Look, path, [&] {
        // When the buffer is too small, the return is the size needed, which is nonzero, so it
        // counts as found. The caller compares it with `size`.
        length = GetFinalPathNameByHandleW(file, buffer, size, 0);
        return length != 0;
    });
    return found ? length : 0;
}

BOOL Link(const std::string& newName, const std::string& existing) {
    // The hook is told the existing file, not the new name.
    return Run(DiskCall::Link, existing, [&] {
        return CreateHardLinkA(newName.c_str(), existing.c_str(), nullptr) != FALSE;
    });
}

BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
    return Run(DiskCall::Rename, from,
               [&] { return MoveFileExA(from.c_str(), to.c_str(), flags) != FALSE; });
}

HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAA& found) {
    HANDLE search = INVALID_HANDLE_VALUE;
    if (Run(DiskCall::List, pattern, [&] {
            search = FindFirstFileA(pattern.c_str(), &found);
            return search != INVALID_HANDLE_VALUE;
        }))
        return search;
    CloseKeepingError(search, FindClose);
    return INVALID_HANDLE_VALUE;
}

BOOL FindNext(HANDLE search, const std::string& pattern, WIN32_FIND_DATAA& found) {
    return Run(DiskCall::List, pattern, [&] { return FindNextFileA(search, &found) != FALSE; });
}

BOOL FreeSpace(const std::string& folder, ULARGE_INTEGER& free) {
    return Run(DiskCall::Look, folder, [&] {
        return GetDiskFreeSpaceExA(folder.c_str(), &free, nullptr, nullptr) != FALSE;
    });
}

BOOL VolumeFlags(const std::wstring& path, DWORD& flags) {
    return Run(DiskCall::Look, Narrow(path), [&] {
        wchar_t root[MAX_PATH];
        // GetVolumeInformationW wants the volume's root, which GetVolumePathNameW gives, for
        // example "C:\\" for "C:\\Games\\x".
        return GetVolumePathNameW(path.c_str(), root, MAX_PATH) &&
               GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
    });
}

DWORD FileType(HANDLE file, const std::string& path) {
    DWORD type = FILE_TYPE_UNKNOWN;
    const bool known = Run(DiskCall::Look, path, [&] {
        type = GetFileType(file);
        // FILE_TYPE_UNKNOWN is returned both for a device of unknown type and for a failure; only
        // a last error of NO_ERROR tells them apart.
        return type != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
    });
    return known ? type : FILE_TYPE_UNKNOWN;
}

BOOL MoveOpened(HANDLE file, const std::string& path, const std::string& to, bool replace) {
    const std::wstring name = Widen(to);
    // The vector is zeroed and sizeof already counts one WCHAR of FileName, so the copied name is
    // followed by a null.
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    CopyMemory(rename->FileName, name.data(), rename->FileNameLength);
    return Run(DiskCall::Rename, path, [&] {
        return SetFileInformationByHandle(file, FileRenameInfo, rename,
                                          static_cast<DWORD>(buffer.size())) != FALSE;
    });
}

BOOL DeleteOpened(HANDLE file, const std::string& path) {
    // With DeleteFile TRUE, the file goes when its last handle closes.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return Run(DiskCall::Delete, path, [&] {
        return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                          sizeof(disposition)) != FALSE;
    });
}

BOOL MarkOpened(HANDLE file, const std::string& path, DWORD attributes) {
    // Zero times and attributes leave each as it is.
    FILE_BASIC_INFO basic{};
    // A 0 asked for becomes FILE_ATTRIBUTE_NORMAL, which clears every attribute, read-only
    // included.
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return Run(DiskCall::Mark, path, [&] {
        return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic)) != FALSE;
    });
}

ShellOutcome ShellCopy(SHFILEOPSTRUCTA& request, const std::string& destination) {
    ShellOutcome shell;
    if (Run(DiskCall::Copy, destination, [&] {
            shell = RunShellOperation(request);
            // The shell's code, not the thread's last error, says whether it failed.
            SetLastError(shell.result != 0 ? shell.lastError : ERROR_SUCCESS);
            return shell.result == 0;
        }))
        return shell;
    // Failed at the gate: the shell returns the error as its code and as the last error.
    const DWORD error = GetLastError();
    // The shell outcome is rebuilt with the gate's error when the gate failed a copy that
    // succeeded, or chose a different error. For example, a chosen ERROR_DISK_FULL (112) gives
    // {112, 112, FALSE}. A copy that failed with exactly the chosen error keeps its outcome.
    if (shell.result == 0 || error != shell.lastError)
        shell = {static_cast<int>(error), error, FALSE};
    return shell;
}

} // namespace disk
