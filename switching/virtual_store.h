#pragma once
// File virtualization: where a program without administrator rights once wrote into a protected
// folder (Program Files, the Windows folder, ProgramData) and Windows let it, the file went to the
// player's own store, %LOCALAPPDATA%\VirtualStore and the file's path without its drive. A game
// from before Windows Vista, started without those rights, reads that copy in place of the file
// in its folder for as long as it is there: a switch of the real file is then lost on it.

#include "file_pair.h"

#include <span>
#include <string>
#include <vector>

// A game file of which Windows keeps the player's own copy.
struct VirtualCopy {
    std::string target;
    std::wstring copy;
};

// The copies of the group's game files (paths relative to the current folder) in the store of the
// account the program runs as; none outside the folders Windows virtualizes.
std::vector<VirtualCopy> VirtualCopiesOf(std::span<const FilePair> pairs);
