#pragma once
// Every call a switch makes that changes the disk or asks it (attributes, opens, flushes, links,
// renames, deletes, listings, free space, the shell's copy) goes through here, so that what a
// switch does to the disk can be seen, and interfered with, in one place. The functions take and
// return what the Win32 functions they stand for do, last error included.
//
// In the program nothing stands in the way. A test may install a DiskFaults, which is asked before
// each call whether it may go ahead: it can fail a chosen call with a chosen error, or end the
// click there as a kill would, by failing every call from then on so that nothing more reaches
// the disk. While one is installed, the waits for scanners' holds pass no real time.

#include <windows.h>

#include <string>

// What a call does to the disk, for the faults to go by.
enum class DiskCall { Look, Open, Flush, Copy, Link, Rename, Delete, Mark, List };

class DiskFaults {
  public:
    // ERROR_SUCCESS lets the call go ahead; anything else is the error the call then reports,
    // having done nothing. Path is the file the call is about (the source, for a rename).
    virtual DWORD Pass(DiskCall call, const std::string& path) = 0;

  protected:
    ~DiskFaults() = default;
};

// Null, as in the program: every call goes to the disk.
void SetDiskFaults(DiskFaults* faults);

namespace disk {

// The gate itself: ERROR_SUCCESS, or the error a call about path must report.
DWORD Pass(DiskCall call, const std::string& path);

// A clock in milliseconds and a pause, for the waits on scanners' holds: the system's, or, while
// faults are installed, a clock that each pause moves on without waiting.
ULONGLONG Ticks();
void Pause(DWORD milliseconds);

DWORD GetAttributes(const std::string& path);
BOOL GetAttributesEx(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data);
BOOL SetAttributes(const std::string& path, DWORD attributes);
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
BOOL Flush(HANDLE file, const std::string& path);
BOOL Identify(HANDLE file, const std::string& path, BY_HANDLE_FILE_INFORMATION& info);
BOOL Query(HANDLE file, const std::string& path, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
           DWORD size);
DWORD FinalPath(HANDLE file, const std::string& path, wchar_t* buffer, DWORD size);
BOOL Link(const std::string& newName, const std::string& existing);
BOOL Move(const std::string& from, const std::string& to, DWORD flags);
BOOL Delete(const std::string& path);
HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAA& found);
BOOL FindNext(HANDLE search, const std::string& pattern, WIN32_FIND_DATAA& found);
BOOL FreeSpace(const std::string& folder, ULARGE_INTEGER& free);

} // namespace disk
