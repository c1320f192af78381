#include "disk.h"

namespace {

DiskFaults* faults = nullptr;
ULONGLONG pausedTicks = 0; // the clock of the waits while faults are installed

// Returns whether the call may go ahead; if not, the last error says why.
bool Allowed(DiskCall call, const std::string& path) {
    const DWORD error = disk::Pass(call, path);
    if (error == ERROR_SUCCESS)
        return true;
    SetLastError(error);
    return false;
}

} // namespace

void SetDiskFaults(DiskFaults* installed) {
    faults = installed;
    pausedTicks = 0;
}

namespace disk {

DWORD Pass(DiskCall call, const std::string& path) {
    return faults ? faults->Pass(call, path) : ERROR_SUCCESS;
}

ULONGLONG Ticks() {
    return faults ? pausedTicks : GetTickCount64();
}

void Pause(DWORD milliseconds) {
    if (faults)
        pausedTicks += milliseconds;
    else
        Sleep(milliseconds);
}

DWORD GetAttributes(const std::string& path) {
    return Allowed(DiskCall::Look, path) ? GetFileAttributesA(path.c_str())
                                         : INVALID_FILE_ATTRIBUTES;
}

BOOL GetAttributesEx(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return Allowed(DiskCall::Look, path) &&
           GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
}

BOOL SetAttributes(const std::string& path, DWORD attributes) {
    return Allowed(DiskCall::Mark, path) && SetFileAttributesA(path.c_str(), attributes);
}

HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    if (!Allowed(DiskCall::Open, path))
        return INVALID_HANDLE_VALUE;
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

BOOL Flush(HANDLE file, const std::string& path) {
    return Allowed(DiskCall::Flush, path) && FlushFileBuffers(file);
}

BOOL Identify(HANDLE file, const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    return Allowed(DiskCall::Look, path) && GetFileInformationByHandle(file, &info);
}

BOOL Query(HANDLE file, const std::string& path, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
           DWORD size) {
    return Allowed(DiskCall::Look, path) && GetFileInformationByHandleEx(file, kind, info, size);
}

DWORD FinalPath(HANDLE file, const std::string& path, wchar_t* buffer, DWORD size) {
    return Allowed(DiskCall::Look, path) ? GetFinalPathNameByHandleW(file, buffer, size, 0) : 0;
}

BOOL Link(const std::string& newName, const std::string& existing) {
    return Allowed(DiskCall::Link, existing) &&
           CreateHardLinkA(newName.c_str(), existing.c_str(), nullptr);
}

BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
    return Allowed(DiskCall::Rename, from) && MoveFileExA(from.c_str(), to.c_str(), flags);
}

BOOL Delete(const std::string& path) {
    return Allowed(DiskCall::Delete, path) && DeleteFileA(path.c_str());
}

HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAA& found) {
    if (!Allowed(DiskCall::List, pattern))
        return INVALID_HANDLE_VALUE;
    return FindFirstFileA(pattern.c_str(), &found);
}

BOOL FindNext(HANDLE search, const std::string& pattern, WIN32_FIND_DATAA& found) {
    return Allowed(DiskCall::List, pattern) && FindNextFileA(search, &found);
}

BOOL FreeSpace(const std::string& folder, ULARGE_INTEGER& free) {
    return Allowed(DiskCall::Look, folder) &&
           GetDiskFreeSpaceExA(folder.c_str(), &free, nullptr, nullptr);
}

} // namespace disk
