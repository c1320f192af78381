#pragma once
// On a player's machine an antivirus, the search indexer or a cloud-sync client opens each file
// for a moment after it is written or renamed. While it holds a file, opening, renaming or
// deleting that file fails as if a program held it for good (sharing or lock violation), and on
// Windows a file whose delete waits for such a holder denies access. So every step of a switch
// that opens, renames or deletes a file waits such a hold out: it tries again after pauses that
// grow from 10 ms to 200 ms, for up to two seconds from its first failure. A hold that outlasts
// that is a real one (the running game, say), and the switch stops and says so. A failure for
// any other cause (a folder only an administrator may change, say) is told at once.
//
// Two seconds, as others settled it: SQLite retries such errors for about 1.4 s, Go's robustio
// for 2 s; scanners seldom hold a file longer than a few hundred milliseconds.

#include "platform/function_ref.h"
#include "refusal.h"

#include <windows.h>

#include <string>

inline constexpr DWORD kHoldPatienceMs = 2000;

// A program that has the file open and lets no other change it.
inline bool IsSharingHold(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Runs step() (which returns a system error code) until it succeeds, fails for another cause than
// a hold, or a hold outlasts the patience. After each failure done() looks at the disk: a step
// reported as failed may have happened after all (a rename that a drive carried out, say), and
// then it counts as done and is not tried again. Otherwise the failure's cause is judged at once,
// while whatever caused it is still there; `path` is the file the step is about.
Failure WaitingOutHolds(const std::string& path, FunctionRef<DWORD()> step,
                        FunctionRef<bool()> done);
