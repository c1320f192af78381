#pragma once
// File virtualization: where a program without administrator rights once wrote into a protected
// folder (Program Files, the Windows folder, ProgramData) and Windows let it, the file went to the
// player's own store, %LOCALAPPDATA%\VirtualStore and the file's path without its drive. A game
// from before Windows Vista, started without those rights, reads that copy in place of the file
// in its folder for as long as it is there: a switch of the real file is then lost on it.

#include <string>

// The player's virtual copy of a game file (a path relative to the current folder), or "" where
// there is none.
std::wstring VirtualCopyOf(const std::string& target);
