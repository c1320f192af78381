#pragma once
// Why a change to a file failed, judged when it failed, while whatever caused it is still there
// (a scanner that holds a file lets go of it within a second). One error, access denied above
// all, has causes that ask different things of the player: a program that has the file open and
// shares it (a sync client, say), a read-only drive, Windows Security's Controlled folder access,
// a folder that only an administrator may change, or the folder's own permissions. And the program
// refuses by itself to act on a name beside a game file that is not its own (name_beside.h).

#include <windows.h>

#include <string>

enum class Refusal {
    None,                   // not a refusal the program can name a cause for
    InUse,                  // another program has the file open
    ReadOnlyDrive,          // nothing on the drive may be changed
    ControlledFolderAccess, // Windows Security lets only programs it knows change this folder
    // A protected folder of Controlled folder access, whose setting this account may not read.
    PossiblyControlledFolderAccess,
    NeedsAdministrator, // a protected folder such as Program Files, for a program not elevated
    NotAllowed,         // denied for none of the causes above: the folder's permissions
    LinkToOtherDrive,   // the file is a link to a file on another drive, which stays there
    TooManyLinks,       // the file has as many names (hard links) as its drive allows
    // A name beside a game file that is not the program's own plain file:
    LinkElsewhere, // a link or junction that leads to a file or folder elsewhere
    LinkToNothing, // a link whose target is missing
    OtherSpelling, // a file whose name differs from the program's in capitals alone
    OtherNames,    // a file that also has names outside the game file's own (hard links)
    NotAFile,      // a pipe, a device or the like
};

// Whether the refusal is the program's own, of a name beside a game file that is not its own.
inline bool IsNotOwnName(Refusal refusal) {
    return refusal >= Refusal::LinkElsewhere;
}

// A step that failed: the system's error, the file that was in the way, and the cause.
struct Failure {
    DWORD error = ERROR_SUCCESS;
    std::string path;
    Refusal cause = Refusal::None;
    explicit operator bool() const { return error != ERROR_SUCCESS; }
};

// The failure of a change to `path` (a file, or the folder a file was to be made in) with
// `error`, its cause looked up now: whether some program has the file open, the drive, the folder
// and the settings.
Failure Judged(const std::string& path, DWORD error);

// The failure of an act the program refused itself, on a name that is not its own.
Failure LeftAlone(const std::string& path, Refusal why);
