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
#include "virtual_store.h"

#include <windows.h>

#include <optional>
#include <string>

namespace {

// Creating the new copy beside the game file must be allowed (a folder under Program Files, say,
// denies it to a player who is not an administrator). Tried with a file under a fresh name that
// vanishes when closed; a refusal is the folder's, whoever has the game file open.
Failure CheckCanCreateBeside(const std::string& target) {
    // A name of its own: a scanner that opens the probe keeps its name taken until it lets go
    // (on Windows, always on FAT), and the copy's name must stay free.
    std::string name;
    if (const DWORD error = FreshName(target, name))
        return Judged(FolderOf(target), error);
    return WaitingOutHolds(
        FolderOf(target),
        [&] {
            const KernelHandle probe(disk::Open(name, GENERIC_WRITE, 0, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE));
            return probe ? ERROR_SUCCESS : GetLastError();
        },
        [] { return false; });
}

// A mod file that is there but no plain file (a pipe or a device, as a Linux folder may hold) is
// told as such; none is ever opened to be read, which could wait without end.
std::optional<DWORD> NotAPlainFile(const std::string& source) {
    const KernelHandle file(disk::Open(source, FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       OPEN_EXISTING, 0));
    if (!file)
        return GetLastError();
    if (disk::FileType(file.Get(), source) != FILE_TYPE_DISK)
        return ERROR_INVALID_FUNCTION;
    return std::nullopt;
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
        const DWORD attributes = disk::GetAttributes(pair.source);
        const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
        if (IsMissingError(error))
            return MissingSourceText(pair.source);
        if (error == ERROR_SUCCESS && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FolderInTheWayText(pair.source, FolderPlace::ModFile);
        const std::optional<DWORD> unreadable =
            error != ERROR_SUCCESS ? std::optional<DWORD>(error) : NotAPlainFile(pair.source);
        if (unreadable)
            return CopyFailedText(pair.source, pair.target,
                                  {CopyFailure::Cause::SourceUnreadable, *unreadable});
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

Outcome CheckTargets(std::span<const FilePair> pairs) {
    for (const FilePair& pair : pairs) {
        if (IsReadOnly(pair.target))
            return ReadOnlyText(pair.target);
        if (const Failure failure = CheckCanCreateBeside(pair.target))
            return NotWritableText(pair.target, failure, VirtualCopiesOf(pairs));
    }
    return std::nullopt;
}
