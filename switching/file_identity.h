#pragma once
// Which file or folder a path reaches, whatever name or link it is reached by.

#include <windows.h>

#include <optional>
#include <string>

// A file's volume and its number there. Windows 8 and later give a 128-bit number (ReFS's 64-bit
// ones are not unique); older systems the 64-bit one, in the low half.
struct FileIdentity {
    ULONGLONG volume = 0;
    ULONGLONG low = 0;
    ULONGLONG high = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file or folder at path, or nothing if it cannot be opened.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether the file at path is not the file of that name in its own folder: a symbolic link, say,
// that leads elsewhere. Such a name is not the program's to rename or delete (on Windows a rename
// or delete acts on the link, but under Wine on the file it leads to).
bool LeadsElsewhere(const std::string& path);
