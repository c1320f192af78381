#pragma once
// Every sentence the player reads in a message box, from the switch and from the shell copy alike.
// Each box says what happened and names the file, says what was changed (nearly always nothing),
// and says what to do; where the system gave a reason, its number and description come last.

#include "refusal.h"
#include "shell_copy.h"

#include <windows.h>

#include <span>
#include <string>

// A tree file that is not where the program looks for it.
std::wstring MissingSourceText(const std::string& source);

// A full path (length characters, without the terminating NUL) longer than the ANSI file
// functions take.
std::wstring PathTooLongText(const std::string& path, size_t length);

// A folder stands where the switch needs a file: a game file, a name the switch uses beside the
// game file `target` while it switches, or a file of the mod's.
enum class FolderPlace { GameFile, SwitchName, ModFile };
std::wstring FolderInTheWayText(const std::string& folder, FolderPlace place,
                                const std::string& target = {});

// The current folder has no folder of the game's ("models" or "data"): it is not the game's.
std::wstring NotTheGameFolderText(const std::string& gameFolder);

std::wstring NoLockText(DWORD error);
// The boxes of a change the system refused say the refusal's cause (refusal.h) and what to do.
std::wstring NotTidiedText(const std::string& leftover, DWORD error, Refusal refusal);
// A name the switch uses beside the game file `target` is a link to a file elsewhere.
std::wstring LinkLeftOverText(const std::string& link, const std::string& target);
std::wstring ReadOnlyText(const std::string& target);
std::wstring NotWritableText(const std::string& target, DWORD error, Refusal refusal);
std::wstring CopyFailedText(const std::string& source, const std::string& target,
                            const CopyFailure& failure);
std::wstring NotMarkedText(const std::string& target, DWORD error);
std::wstring NotFlushedText(const std::string& target, DWORD error);

// A game file whose old bytes could not be renamed back after a failed switch: they lie aside.
struct NotPutBack {
    std::string target;
    DWORD error;
};

// A game file that could not be set aside or replaced, after the group's other files were put
// back, save those in notPutBack.
std::wstring CannotReplaceText(const std::string& target, DWORD error, Refusal refusal,
                               std::span<const NotPutBack> notPutBack);

// A switched game file of which Windows keeps the player's own copy (virtual_store.h).
struct VirtualCopy {
    std::string target;
    std::wstring copy;
};

// The switch was made, but a game started without administrator rights reads these copies.
std::wstring VirtualCopiesText(std::span<const VirtualCopy> copies);
