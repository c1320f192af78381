#pragma once
// Where Windows keeps the folders it treats apart (Program Files, the player's Documents, the
// player's local application data).

#include <windows.h>
// The known folders' names and type alone: the shell's whole header, which the lookup needs, is
// slow to compile for every file that includes it.
#include <knownfolders.h>
#include <shtypes.h>

#include <string>

// The path of one of Windows' known folders (FOLDERID_ProgramFiles, say); "" if it has none.
std::wstring KnownFolder(REFKNOWNFOLDERID id);
