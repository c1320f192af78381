#pragma once
// Putting a new copy in its game file's place, and undoing that.

#include "name_beside.h"
#include "refusal.h"

#include <string>

// Puts the new copy in the game file's place, keeping the game's old file aside. Where the drive
// has hard links, the aside is made a second name of the game file and the copy then replaces the
// game file in one rename, so that the game file holds its old or its new bytes at every moment,
// and a game file that is a link into a mod manager's store is replaced as a name, with nothing
// done to the file it leads to. Where the drive has none (FAT and exFAT), the game file is renamed
// aside and the copy renamed into its place. The new name takes the game file's spelling.
struct Replacement {
    Failure failure;
    bool keptAside = false; // the game file existed, and its old file lies at AsideName(target)
    // After a failure: the game file's old bytes lie aside, since they could not be renamed back
    // (for the reason here); none when the game file is as it was.
    Failure notPutBack;
};
// `copy` is the new copy, looked at once it was made and open since; it is closed once in place,
// as Windows refuses to rename over a file that is open (the undoing of a group's switch does).
Replacement PutNewCopyInPlace(const std::string& target, NameBeside copy);

// Undoes a replacement: the game's old file goes back from aside over whatever is in its place,
// in one rename.
Failure PutAsideBack(const std::string& target);

// Whether the aside is a second name of the game file itself: a switch that kept it so was cut
// short before its copy replaced the game file.
bool AsideIsTheGameFile(const std::string& target);
