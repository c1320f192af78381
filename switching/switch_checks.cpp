#include "switch_checks.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "file_aside.h"
#include "messages.h"

#include <windows.h>

#include <string>

// The names of discarded files are as long as the aside's (file_aside.h).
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
