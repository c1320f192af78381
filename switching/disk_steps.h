#pragma once
// The steps a switch takes on the disk, and the looks that decide them. Every step that opens,
// renames or deletes a file waits out a scanner's brief hold (transient_holds.h), and returns its
// failure with the cause judged when it failed (refusal.h), or no failure.

#include "name_beside.h"
#include "refusal.h"

#include <windows.h>

#include <string>

// Whether a file is there, where the answer matters: only "not found" counts as missing. Any other
// error (on Windows, a file whose delete waits for its holder reads as denied) is returned, and
// `there` is left as it was.
DWORD LookFor(const std::string& path, bool& there);
bool IsFolder(const std::string& path);
// A game file the player marked read-only is left alone, so the program refuses to replace it.
bool IsReadOnly(const std::string& path);
// The game file's path as its name is spelled on the disk ("models\Generic.TXD", say): a rename
// to a name spelled otherwise would give the file that spelling.
std::string SpelledOnDisk(const std::string& target);

// Whether a rename from `from` to `to` shows on the disk: nothing under the old name, something
// under the new. A rename reported failed may have happened after all (a drive that carried it
// out).
bool HasMoved(const std::string& from, const std::string& to);

// Renames the game file itself, which may be a link into a mod manager's store (its own name is
// renamed, not what it leads to). On Windows a rename asked to write through is on the disk before
// the call returns. Wine's is not (it flushes nothing): there the renames of a group reach the disk
// when the renamed files are flushed (FlushToDisk), which the switch does before any old bytes are
// discarded.
Failure Rename(const std::string& from, const std::string& to);

// Removes a file of the switch (the game file, its new copy or its aside), read-only or not; a
// missing file counts as removed. The file is first
// renamed to a fresh name beside the game file `target` (names.h) and deleted there: a program
// that holds the file open and lets others delete it (a scanner, say) keeps a deleted file's name
// taken until it lets go, and a fresh name stands in nobody's way. Such a file vanishes when its
// holder closes it. A name that is not the program's own file is left alone, and told.
Failure Discard(const std::string& path, const std::string& target);
// The same, of a name already looked at.
Failure Discard(NameBeside& name, const std::string& target);

// Writes a file's bytes, and under Wine its name too, through to the disk. The new copy's bytes:
// until they are there, a power cut can leave a renamed copy at its full size with nothing in it,
// after the old bytes were deleted (file systems keep names and sizes safe in their journal, but
// not always the data). A renamed file's name: under Wine a rename reaches the disk whenever the
// file system writes it back, and on FAT and exFAT in any order with the other renames and the
// deletes, unless the renamed file is flushed; Linux then writes the file's entry and, on ext4,
// the journal that holds every rename before it. On Windows the renames are written through
// already, and this flushes the bytes. It shares the file with every other program, so that
// only a holder that lets no one write it makes it wait.
Failure FlushToDisk(const std::string& path);

// The errors that say a file is not there.
inline bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The system's error of a call that returned FALSE, or ERROR_SUCCESS.
inline DWORD LastErrorIfFailed(BOOL succeeded) {
    return succeeded ? ERROR_SUCCESS : GetLastError();
}
