/*
 * Builds the switch's disk steps on top of the gate in disk.h. The looks answer there, missing or,
 * with an error, unknown. Rename and FlushToDisk run inside WaitingOutHolds, given an attempt and
 * a check of whether the work shows on the disk anyway. Discard uses a NameBeside to rename a file
 * to a fresh name beside the game file and then delete it.
 */
#include "disk_steps.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "disk.h"
#include "names.h"
#include "transient_holds.h"

DWORD LookFor(const std::string& path, bool& there) {
    if (disk::GetAttributes(path) != INVALID_FILE_ATTRIBUTES) {
        there = true;
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    // Access denied, for example, is returned, and `there` is not touched.
    if (!IsMissingError(error))
        return error;
    there = false;
    return ERROR_SUCCESS;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = disk::GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = disk::GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

std::string SpelledOnDisk(const std::string& target) {
    WIN32_FIND_DATAA found;
    const FileSearch search(disk::FindFirst(target, found));
    // A name without wildcards matches only itself, and cFileName holds its spelling on the disk.
    // If nothing is found, the target is returned as asked.
    return search ? WithName(target, found.cFileName) : target;
}

bool HasMoved(const std::string& from, const std::string& to) {
    bool fromThere = true;
    bool toThere = false;
    // A look that cannot answer counts as not moved, so the rename is retried or reported.
    return LookFor(from, fromThere) == ERROR_SUCCESS && !fromThere &&
           LookFor(to, toThere) == ERROR_SUCCESS && toThere;
}

Failure Rename(const std::string& from, const std::string& to) {
    // The check lets a rename reported failed count as done when the disk shows it.
    return WaitingOutHolds(
        from, [&] { return LastErrorIfFailed(disk::Move(from, to, MOVEFILE_WRITE_THROUGH)); },
        [&] { return HasMoved(from, to); });
}

Failure Discard(const std::string& path, const std::string& target) {
    NameBeside name(path);
    return Discard(name, target);
}

Failure Discard(NameBeside& name, const std::string& target) {
    switch (name.What()) {
    case NameBeside::Is::Missing:
        return {};
    case NameBeside::Is::Folder:
        return {ERROR_DIRECTORY, name.Path(), Refusal::None};
    case NameBeside::Is::NotOwn:
    case NameBeside::Is::Unknown:
        return name.Problem();
    case NameBeside::Is::Own:
        break;
    }
    if (name.IsHeldByItsMark())
        return LeftAlone(name.Path(), Refusal::OtherNames);
    std::string discarded;
    // A fresh name that cannot be found fails the discard before anything is renamed.
    if (const DWORD error = FreshName(target, discarded))
        return Judged(name.Path(), error);
    // Renamed through the handle of the look, the file goes wherever a scanner may have moved it
    // meanwhile; a rename reported failed that did its work counts as done (NameBeside::MoveTo).
    if (Failure failure = name.MoveTo(discarded, false))
        return failure;
    // Deleted, or to vanish when its holder lets go: either way its name stands in nobody's way.
    name.Delete();
    return {};
}

Failure FlushToDisk(const std::string& path) {
    return WaitingOutHolds(
        path,
        [&] {
            // FlushFileBuffers needs a handle that may write.
            const KernelHandle file(disk::Open(
                path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                OPEN_EXISTING, 0));
            if (!file)
                return GetLastError();
            return LastErrorIfFailed(disk::Flush(file.Get(), path));
        },
        [] { return false; });
}
