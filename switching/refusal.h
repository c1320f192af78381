#pragma once
// Why the system refused a change to a file, as far as the program can tell. One error, access
// denied above all, has causes that ask different things of the player: a program that has the
// file open and shares it (a sync client, say), a read-only drive, Windows Security's Controlled
// folder access, a folder that only an administrator may change, or the folder's own permissions.

#include <windows.h>

#include <string>

enum class Refusal {
    None,                   // not a refusal the program can name a cause for
    InUse,                  // another program has the file open
    ReadOnlyDrive,          // nothing on the drive may be changed
    ControlledFolderAccess, // Windows Security lets only programs it knows change this folder
    NeedsAdministrator,     // a protected folder such as Program Files, for a program not elevated
    NotAllowed,             // denied for none of the causes above: the folder's permissions
    LinkToOtherDrive,       // the file is a link to a file on another drive, which stays there
    TooManyLinks,           // the file has as many names (hard links) as its drive allows
};

// The cause of `error`, met changing `path` (a file, or the folder a file was to be made in),
// looked up now: whether some program has the file open, the drive, the folder and the settings.
Refusal WhyRefused(const std::string& path, DWORD error);
