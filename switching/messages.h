#pragma once
// Every sentence the player reads in a message box, from the switch and from the shell copy alike.
// Each box says what happened and names the file, says what was changed (nearly always nothing),
// and says what to do; where the system gave a reason, its number and description come last.

#include "refusal.h"
#include "shell_copy.h"
#include "virtual_store.h"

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

// The boxes of a change that failed name the file in the way, say the cause judged at the failure
// (refusal.h) and what to do. A name beside the game file `target` that is not the program's own
// file is told in a box of its own, whichever step met it.
std::wstring NotOwnNameText(const Failure& failure, const std::string& target);
std::wstring NotTidiedText(const std::string& leftover, const std::string& target,
                           const Failure& failure);
std::wstring ReadOnlyText(const std::string& target);
// Where an administrator is needed, the player's own copies of the group's files that Windows
// keeps (virtualCopies) are named too: the program, started as administrator, may run as another
// account, and would not find them.
std::wstring NotWritableText(const std::string& target, const Failure& failure,
                             std::span<const VirtualCopy> virtualCopies = {});
std::wstring CopyFailedText(const std::string& source, const std::string& target,
                            const CopyFailure& failure);
std::wstring NotMarkedText(const std::string& target, const Failure& failure);
std::wstring NotFlushedText(const std::string& target, const Failure& failure);

// A game file whose old bytes could not be renamed back after a failed switch: they lie aside.
struct NotPutBack {
    std::string target;
    Failure failure;
};

// A game file that could not be set aside or replaced, after the group's other files were put
// back, save those in notPutBack.
std::wstring CannotReplaceText(const std::string& target, const Failure& failure,
                               std::span<const NotPutBack> notPutBack);

// The switch was made, but a game started without administrator rights reads these copies.
std::wstring VirtualCopiesText(std::span<const VirtualCopy> copies);
