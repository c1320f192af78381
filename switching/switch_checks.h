#pragma once
// What a switch makes sure of before it changes anything. Each check tells the player what it
// found, in one box, and returns false; the switch then stops with every file as it was.

#include "file_pair.h"
#include "reporter.h"

#include <span>

// The file functions take full paths of at most MAX_PATH characters with the terminating NUL,
// counted in UTF-16 (the ANSI functions convert to it first), whatever the code page's bytes.
// Windows refuses longer ones on some calls and not others, which could leave a group switched
// one way and never back, so every path a switch uses is checked before it begins.
bool CheckPathLengths(std::span<const FilePair> pairs, Reporter& reporter);

// Every tree file is there, and is a file.
bool CheckSources(std::span<const FilePair> pairs, Reporter& reporter);

// The game's "models" and "data" folders are there: not so in the mod's folder alone, say, where
// the player unpacked it and started the program. There is no game there to switch, and nothing
// is made.
bool CheckGameFolders(std::span<const FilePair> pairs, Reporter& reporter);

// A folder under a name the switch needs for a file (a player's mistake) would make every rename
// and delete of that name fail with a misleading "Access denied".
bool CheckNoFolderInTheWay(std::span<const FilePair> pairs, Reporter& reporter);

// What is known to stop a replacement is found before anything is copied: a game file the player
// marked read-only, and a folder where no file may be made.
bool CheckTargets(std::span<const FilePair> pairs, Reporter& reporter);
