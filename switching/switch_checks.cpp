#include "switch_checks.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "platform/handles.h"
#include "disk.h"
#include "disk_steps.h"
#include "names.h"
#include "refusal.h"
#include "transient_holds.h"
#include "messages.h"

#include <windows.h>

#include <string>

namespace {

// Creating the new copy beside the game file must be allowed (a folder under Program Files, say,
// denies it to a player who is not an administrator). Tried with a file under a fresh name that
// vanishes when closed.
DWORD CheckCanCreateBeside(const std::string& target) {
    // A name of its own: a scanner that opens the probe keeps its name taken until it lets go
    // (on Windows, always on FAT), and the copy's name must stay free.
    std::string name;
    if (const DWORD error = FreshName(target, name))
        return error;
    return WaitingOutHolds(
        [&] {
            const KernelHandle probe(disk::Open(name, GENERIC_WRITE, 0, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE));
            return probe ? ERROR_SUCCESS : GetLastError();
        },
        [] { return false; });
}

} // namespace

// The names of discarded files are as long as the aside's (names.h).
Outcome CheckPathLengths(std::span<const FilePair> pairs) {
    std::string longest;
    DWORD longestSize = 0; // with the NUL, as GetFullPathNameW counts it
    for (const FilePair& pair : pairs) {
        for (const std::string& path : {std::string(pair.source), std::string(pair.target),
                                        NewCopyName(pair.target), AsideName(pair.target)}) {
            DWORD size = GetFullPathNameW(Widen(path).c_str(), 0, nullptr, nullptr);
            if (size == 0) // fails only when the full path is too long for any file function
                size = MAX_PATH + 1;
            if (size > longestSize) {
                longest = path;
                longestSize = size;
            }
        }
    }
    if (longestSize <= MAX_PATH)
        return std::nullopt;
    return PathTooLongText(longest, longestSize - 1);
}

Outcome CheckSources(std::span<const FilePair> pairs) {
    for (const FilePair& pair : pairs) {
        if (IsFolder(pair.source))
            return FolderInTheWayText(pair.source, FolderPlace::ModFile);
        if (!Exists(pair.source))
            return MissingSourceText(pair.source);
    }
    return std::nullopt;
}

Outcome CheckGameFolders(std::span<const FilePair> pairs) {
    for (const FilePair& pair : pairs) {
        const std::string folder = FolderOf(pair.target);
        if (!IsFolder(folder))
            return NotTheGameFolderText(folder);
    }
    return std::nullopt;
}

Outcome CheckNoFolderInTheWay(std::span<const FilePair> pairs) {
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        if (IsFolder(target))
            return FolderInTheWayText(target, FolderPlace::GameFile);
        for (const std::string& name : {NewCopyName(target), AsideName(target)}) {
            if (IsFolder(name))
                return FolderInTheWayText(name, FolderPlace::SwitchName, target);
        }
    }
    return std::nullopt;
}

Outcome CheckTargets(std::span<const FilePair> pairs) {
    for (const FilePair& pair : pairs) {
        if (IsReadOnly(pair.target))
            return ReadOnlyText(pair.target);
        if (const DWORD error = CheckCanCreateBeside(pair.target)) {
            // A refusal to make a file in the game file's folder, whoever has the game file open.
            const std::string folder = FolderOf(pair.target);
            return NotWritableText(pair.target, error, WhyRefused(folder, error));
        }
    }
    return std::nullopt;
}
