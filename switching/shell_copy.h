#pragma once
// Copies one file through the Windows shell, as a copy made in Explorer is made: the shell shows
// its own progress window, questions and error dialogs while it works.

#include "file_pair.h"
#include "shell_operation.h"

#include <windows.h>

#include <optional>
#include <span>
#include <string>

// Why a copy failed. The shell's own code often hides the cause (Wine's shell returns
// ERROR_CANCELLED for a full disk and for a source that another program holds open), so the cause
// is looked for on the disk once the shell has given up.
struct CopyFailure {
    enum class Cause {
        SourceMissing,
        SourceInUse,      // another program holds the source open and lets no one read it
        SourceUnreadable, // the source cannot be opened for reading, for the reason in `error`
        NoRoom,           // the destination's drive has less free space than the source's size
        Cancelled,        // the player cancelled the shell's progress window
        ShellFailed,      // no cause found: the shell's code and the last error are all there is
        CopyMissing,      // the shell reported success, but the destination is not there
        CopyShort,        // the shell reported success, but the destination is smaller
    };
    Cause cause;
    DWORD error = ERROR_SUCCESS; // the system's code for the cause, if it gave one
    int shellCode = 0;           // ShellFailed: what the shell returned
    ULONGLONG sourceSize = 0;    // NoRoom, CopyShort
    ULONGLONG found = 0;         // NoRoom: the bytes free; CopyShort: the destination's size
    bool together = false;       // NoRoom: sourceSize is what the group's copies need together
};

// Looks on the disk for the cause of a copy that the shell failed, or reported as done although
// the destination is not a whole copy of the source; falls back to what the shell said.
CopyFailure ExplainCopyFailure(const std::string& sourceFile, const std::string& destinationFile,
                               const ShellOutcome& shell);

// The figures of a NoRoom failure as the player reads them once the group's copies (pairs, each
// made beside its game file, the last to `destination`) are gone again: the room they need
// together, and what the drive has free then.
void MeasureRoomForGroup(CopyFailure& failure, std::span<const FilePair> pairs,
                         const std::string& destination);

// Copies SourceFile to DestinationFile (the full path the copy is to have, not a folder), which
// must not exist yet. Returns nothing when the destination holds a whole copy of the source, and
// otherwise why not. Whatever part of the destination the shell made is left for the caller to
// remove.
std::optional<CopyFailure> CopyFileWindowsWay(const std::string& SourceFile,
                                              const std::string& DestinationFile);
