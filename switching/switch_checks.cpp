#include "switch_checks.h"

#include "platform/text.h"
#include "file_aside.h"
#include "messages.h"

#include <windows.h>

#include <string>

// The names of discarded files are as long as the aside's (file_aside.h).
bool CheckPathLengths(std::span<const FilePair> pairs, Reporter& reporter) {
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
        return true;
    reporter.Show(PathTooLongText(longest, longestSize - 1));
    return false;
}

bool CheckSources(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        if (IsFolder(pair.source)) {
            reporter.Show(FolderInTheWayText(pair.source, FolderPlace::ModFile));
            return false;
        }
        if (!Exists(pair.source)) {
            reporter.Show(MissingSourceText(pair.source));
            return false;
        }
    }
    return true;
}

bool CheckGameFolders(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        const std::string folder = target.substr(0, target.rfind('\\'));
        if (!IsFolder(folder)) {
            reporter.Show(NotTheGameFolderText(folder));
            return false;
        }
    }
    return true;
}

bool CheckNoFolderInTheWay(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        if (IsFolder(target)) {
            reporter.Show(FolderInTheWayText(target, FolderPlace::GameFile));
            return false;
        }
        for (const std::string& name : {NewCopyName(target), AsideName(target)}) {
            if (IsFolder(name)) {
                reporter.Show(FolderInTheWayText(name, FolderPlace::SwitchName, target));
                return false;
            }
        }
    }
    return true;
}

bool CheckTargets(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        if (IsReadOnly(pair.target)) {
            reporter.Show(ReadOnlyText(pair.target));
            return false;
        }
        if (const DWORD error = CheckCanCreateBeside(pair.target)) {
            // A refusal to make a file in the game file's folder, whoever has the game file open.
            const std::string folder = FolderOf(pair.target) + ".";
            reporter.Show(NotWritableText(pair.target, error, WhyRefused(folder, error)));
            return false;
        }
    }
    return true;
}
