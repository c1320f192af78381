#pragma once
// The folders Windows treats apart, for the causes of a refusal: those of Controlled folder
// access, Windows Security's ransomware protection, and those only an administrator may change.

#include "refusal.h"

#include <string>

// Controlled folder access as the cause of a refusal in `path` (a full path): where it blocks
// changes, or where its setting cannot be read, in a folder it protects; None otherwise.
Refusal ControlledFolderAccessCause(const std::wstring& path);

bool IsElevated();

// Program Files (both, on 64-bit Windows), the Windows folder and ProgramData.
bool IsInAdministratorsFolder(const std::wstring& path);
