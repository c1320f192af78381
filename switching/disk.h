#pragma once
// The gate: every call a switch makes that changes the disk or asks it (attributes, opens, flushes,
// links, renames, deletes, listings, free space, volumes, the shell's copy) goes through here, so
// that what a switch does to the disk can be seen, and interfered with, in one place. The functions
// take and return what the Win32 functions they stand for do, last error included. What the gate
// leaves out asks no file: full paths (a computation on the current folder's name), known folders
// and the registry (the causes of a refusal), and the lock, a kernel object.
//
// In the program nothing stands in the way. A test or the benchmark may install a DiskHook, which
// is asked before each call what becomes of it: the call runs, or fails with a chosen error without
// running (as when a drive refuses it, or a kill ends the click there), or runs and then reports a
// chosen error (as a rename that a drive carries out and then reports failed). It is told after
// each call that ran, and keeps the clock of the waits for scanners' holds.

#include "shell_operation.h"

#include <windows.h>

#include <string>

// What a call does to the disk, for a hook to go by.
enum class DiskCall { Look, Open, Flush, Copy, Link, Rename, Delete, Mark, List };

// What becomes of one call.
struct DiskAnswer {
    DWORD error = ERROR_SUCCESS; // ERROR_SUCCESS, or the error the call reports
    bool runs = true;            // whether the call reaches the disk before it reports
};

class DiskHook {
  public:
    // Path is the file the call is about (the source, for a rename; the destination, for a copy).
    virtual DiskAnswer Before(DiskCall call, const std::string& path) = 0;
    virtual void After(DiskCall) {}

    // The clock of the waits for holds, in milliseconds: by default one that each pause moves on
    // without waiting, so that a test's failed calls cost it no time.
    virtual ULONGLONG Ticks() { return pausedTicks_; }
    virtual void Pause(DWORD milliseconds) { pausedTicks_ += milliseconds; }

  protected:
    ~DiskHook() = default;

  private:
    ULONGLONG pausedTicks_ = 0;
};

// Null, as in the program: every call goes to the disk.
void SetDiskHook(DiskHook* hook);

namespace disk {

// A clock in milliseconds and a pause, for the waits on scanners' holds: the system's, or the
// hook's while one is installed.
ULONGLONG Ticks();
void Pause(DWORD milliseconds);

DWORD GetAttributes(const std::string& path);
// A file of the player's own profile (VirtualStore), whose path may hold any character.
DWORD GetAttributesWide(const std::wstring& path);
BOOL GetAttributesEx(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data);
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
BOOL Flush(HANDLE file, const std::string& path);
BOOL Identify(HANDLE file, const std::string& path, BY_HANDLE_FILE_INFORMATION& info);
BOOL Query(HANDLE file, const std::string& path, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
           DWORD size);
DWORD FinalPath(HANDLE file, const std::string& path, wchar_t* buffer, DWORD size);
BOOL Link(const std::string& newName, const std::string& existing);
BOOL Move(const std::string& from, const std::string& to, DWORD flags);
HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAA& found);
BOOL FindNext(HANDLE search, const std::string& pattern, WIN32_FIND_DATAA& found);
BOOL FreeSpace(const std::string& folder, ULARGE_INTEGER& free);
// The flags of the volume that holds `path` (a full path), as GetVolumeInformationW gives them.
BOOL VolumeFlags(const std::wstring& path, DWORD& flags);
DWORD FileType(HANDLE file, const std::string& path);

// Acts on the file a handle opened with DELETE access, whatever name it now has: renames it to
// `to` (a path relative to the current folder), replacing a file there if asked; marks it to be
// deleted once the handle closes; sets its attributes.
BOOL MoveOpened(HANDLE file, const std::string& path, const std::string& to, bool replace);
BOOL DeleteOpened(HANDLE file, const std::string& path);
BOOL MarkOpened(HANDLE file, const std::string& path, DWORD attributes);
// The shell's copy of one file (shell_operation.h), `destination` being the file it makes.
ShellOutcome ShellCopy(SHFILEOPSTRUCTA& request, const std::string& destination);

} // namespace disk
