#pragma once
// What a switch makes sure of before it changes anything. Each check returns what it found, for
// the player's one box, or nothing; the switch then stops with every file as it was.

#include "file_pair.h"
#include "outcome.h"

#include <span>

// The file functions take full paths of at most MAX_PATH characters with the terminating NUL,
// counted in UTF-16 (the ANSI functions convert to it first), whatever the code page's bytes.
// Windows refuses longer ones on some calls and not others, which could leave a group switched
// one way and never back, so every path a switch uses is checked before it begins.
Outcome CheckPathLengths(std::span<const FilePair> pairs);

// Every tree file is there, and is a file.
Outcome CheckSources(std::span<const FilePair> pairs);

// The game's "models" and "data" folders are there: not so in the mod's folder alone, say, where
// the player unpacked it and started the program. There is no game there to switch, and nothing
// is made.
Outcome CheckGameFolders(std::span<const FilePair> pairs);

// What is known to stop a replacement is found before anything is copied: a game file the player
// marked read-only, and a folder where no file may be made.
Outcome CheckTargets(std::span<const FilePair> pairs);
