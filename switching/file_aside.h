#pragma once
// The files a switch keeps beside a game file, in the game file's own folder, under fixed names
// derived from its own, so that whatever an interrupted run left behind is found by the next one:
// the new copy, made under a temporary name and renamed into place only once it is whole, and
// the game's old file, renamed aside until its replacement is in place.
//
// The ANSI file functions are safe here: every path is a fixed ASCII text, the same in every code
// page. Their limit of MAX_PATH characters to a full path is checked before a switch begins (see
// switch_files.cpp).

#include <windows.h>

#include <string>

std::string NewCopyName(const std::string& target);
std::string AsideName(const std::string& target);

bool Exists(const std::string& path);
bool IsFolder(const std::string& path);

// Removes a file, read-only or not; a missing file counts as removed. A delete can report success
// while another program's handle keeps the file in its place until that handle closes (Wine does
// so): that is reported as ERROR_SHARING_VIOLATION, without waiting for the file to go.
DWORD RemoveFile(const std::string& path);

// A game file the player marked read-only is left alone, so the program refuses to replace it.
bool IsReadOnly(const std::string& target);

// Creating the new copy beside the game file must be allowed (a folder under Program Files, say,
// denies it to a player who is not an administrator). Tried with a file of the copy's name that
// vanishes when closed.
DWORD CheckCanCreateBeside(const std::string& target);

// The shell copies a tree file's read-only flag along with it; the game file must not inherit it,
// or every later switch of it would be refused.
DWORD ClearReadOnly(const std::string& path);

struct AsideResult {
    DWORD error = ERROR_SUCCESS; // ERROR_SUCCESS when the target is aside or there was none
    bool readOnly = false;       // refused because the player marked the file read-only
    bool moved = false;          // the target existed and now lies at AsideName(target)
};

AsideResult MoveAside(const std::string& target);

// Writes the new copy's bytes through to the disk. Until they are there, a power cut can leave a
// renamed copy at its full size with nothing in it, after the old bytes were deleted: file
// systems keep names and sizes safe in their journal, but not always the data.
DWORD FlushNewCopy(const std::string& target);

// Puts the new copy in the game file's place, which MoveAside has emptied.
DWORD PutNewCopyInPlace(const std::string& target);

// Undoes a replacement: the game's old file goes back from aside over whatever is in its place,
// in one rename.
DWORD PutAsideBack(const std::string& target);
