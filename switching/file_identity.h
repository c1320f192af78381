#pragma once
// Which file or folder a path or a handle reaches, whatever name or link it is reached by.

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

// Where the system resolved a handle opened at `path`: to the file of that very name in its folder;
// to one whose name differs in capitals alone (`spelled` then takes its name), which a folder that
// tells capitals apart resolves to where the name itself is missing; or elsewhere, as a symbolic
// link that Wine followed leads. Where the system cannot tell, the name is taken as it reads.
enum class Reached { ItsOwnName, OtherCapitals, Elsewhere };
Reached WhereReached(HANDLE file, const std::string& path, std::string& spelled);
