#pragma once
// Moving a game file out of the way while its replacement is copied in, so that a failed copy can
// give the game its file back. The file is renamed, in its own folder, to a fixed name derived
// from its own, so that a file left behind by an interrupted run is found again by the next one.

#include <windows.h>

#include <string>

std::string AsideName(const std::string& target);

struct AsideResult {
    DWORD error = ERROR_SUCCESS; // ERROR_SUCCESS when the target is aside or there was none
    bool readOnly = false;       // refused because the player marked the file read-only
    bool moved = false;          // the target existed and now lies at AsideName(target)
};

// Tidies up after an interrupted run: a file still aside goes back when the target is missing,
// and is removed when the target is there. Returns the error of the step that failed.
DWORD RecoverLeftover(const std::string& target);

AsideResult MoveAside(const std::string& target);

// Removes whatever lies at the target and puts the file that was aside (if any) back.
DWORD PutBack(const std::string& target, bool wasMoved);

// The replacement is in place: the old file is no longer needed.
void DiscardAside(const std::string& target);
