#pragma once
// Full paths, and where they lie among the folders Windows treats apart (Program Files, the
// player's Documents, the player's local application data), for the boxes that name a cause.

#include <windows.h>
// The known folders' names and type alone: the shell's whole header, which the lookup needs,
// costs each file that includes it about a second of the build.
#include <knownfolders.h>
#include <shtypes.h>

#include <string>

// The full path of a path relative to the current folder; "" if there is none.
std::wstring FullPath(const std::string& path);

// Whether `path` is `folder` or lies below it, the names compared as Windows compares them.
bool IsWithin(const std::wstring& path, std::wstring folder);

// The path of one of Windows' known folders (FOLDERID_ProgramFiles, say); "" if it has none.
std::wstring KnownFolder(REFKNOWNFOLDERID id);
