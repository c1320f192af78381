#pragma once
// The files a switch keeps beside a game file, in the game file's own folder, under names derived
// from its own, so that whatever an interrupted run left behind is found by the next one: the new
// copy, made under a temporary name and renamed into place only once it is whole; the game's old
// file, kept aside until the whole group is switched; and files on their way out, each under a
// fresh name of its own.
//
// The ANSI file functions are safe here: every path is a fixed ASCII text, the same in every code
// page. Their limit of MAX_PATH characters to a full path is checked before a switch begins (see
// switch_files.cpp).
//
// Every step that opens, renames or deletes a file waits out a scanner's brief hold
// (transient_holds.h).

#include <windows.h>

#include <string>

std::string NewCopyName(const std::string& target);
std::string AsideName(const std::string& target);

// Whether `name` (a file's name, without its folder) is one that a discard of the game file
// `targetName` gives: the game file's name, ".duzuruz-" and five hexadecimal digits. A listing
// for that pattern on Windows also returns shorter names ("?" matches no character there, too).
bool IsDiscardedName(const std::string& name, const std::string& targetName);

bool Exists(const std::string& path);
// Whether a file is there, where the answer matters: only "not found" counts as missing. Any other
// error (on Windows, a file whose delete waits for its holder reads as denied) is returned, and
// `there` is left as it was.
DWORD LookFor(const std::string& path, bool& there);
bool IsFolder(const std::string& path);

// Removes a file of the switch (the game file, its new copy or its aside), read-only or not; a
// missing file counts as removed. The file is first renamed to a fresh name beside the game file,
// as long as the aside's, and deleted there: a program that holds the file open and lets others
// delete it (a scanner, say) keeps a deleted file's name taken until it lets go, and a fresh name
// stands in nobody's way. Such a file vanishes when its holder closes it.
DWORD Discard(const std::string& path, const std::string& target);

// Deletes what earlier discards left under fresh names beside the game file (cut short between
// their rename and their delete, or held by their last holder since). Such a file blocks nothing,
// so one that cannot be deleted yet is left for a later click. A name that leads elsewhere (a
// link) is left alone, and returned, so that the player can be told; "" if there is none.
std::string DeleteDiscarded(const std::string& target);

// A game file the player marked read-only is left alone, so the program refuses to replace it.
bool IsReadOnly(const std::string& target);

// Creating the new copy beside the game file must be allowed (a folder under Program Files, say,
// denies it to a player who is not an administrator). Tried with a file under a fresh name that
// vanishes when closed.
DWORD CheckCanCreateBeside(const std::string& target);

// Gives the new copy the marks the game file should keep: not read-only (the shell copies a tree
// file's read-only mark along with it, and every later switch would be refused), and hidden or
// system if the game file is.
DWORD MarkNewCopy(const std::string& target);

// Writes a file's bytes, and under Wine its name too, through to the disk. The new copy's bytes:
// until they are there, a power cut can leave a renamed copy at its full size with nothing in it,
// after the old bytes were deleted (file systems keep names and sizes safe in their journal, but
// not always the data). A renamed file's name: under Wine a rename reaches the disk whenever the
// file system writes it back, and on FAT and exFAT in any order with the other renames and the
// deletes, unless the renamed file is flushed; Linux then writes the file's entry and, on ext4,
// the journal that holds every rename before it. On Windows the renames are written through
// already, and this flushes the bytes.
DWORD FlushToDisk(const std::string& path);

// Puts the new copy in the game file's place, keeping the game's old file aside. Where the drive
// has hard links, the aside is made a second name of the game file and the copy then replaces the
// game file in one rename, so that the game file holds its old or its new bytes at every moment,
// and a game file that is a link into a mod manager's store is replaced as a name, with nothing
// done to the file it leads to. Where the drive has none (FAT and exFAT), the game file is renamed
// aside and the copy renamed into its place. The new name takes the game file's spelling.
struct Replacement {
    DWORD error = ERROR_SUCCESS;
    bool keptAside = false; // the game file existed, and its old file lies at AsideName(target)
    // After a failure: the game file's old bytes lie aside, since they could not be renamed back
    // (for the reason here); ERROR_SUCCESS when the game file is as it was.
    DWORD notPutBack = ERROR_SUCCESS;
};
Replacement PutNewCopyInPlace(const std::string& target);

// Undoes a replacement: the game's old file goes back from aside over whatever is in its place,
// in one rename.
DWORD PutAsideBack(const std::string& target);

// Whether the aside is a second name of the game file itself: a switch that kept it so was cut
// short before its copy replaced the game file.
bool AsideIsTheGameFile(const std::string& target);
