#include "shell_copy.h"

#include "platform/handles.h"
#include "disk.h"
#include "disk_steps.h"
#include "platform/paths.h"
#include "shell_codes.h"
#include "shell_operation.h"
#include "transient_holds.h"

#include <windows.h>

#include <optional>

namespace {

// The shell takes a list of paths, each ended by a NUL, the list ended by one more.
std::string PathList(const std::string& path) {
    std::string list = path;
    list.append(2, '\0');
    return list;
}

std::optional<ULONGLONG> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!disk::GetAttributesEx(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The source opened for reading, letting others read and write it: a holder that lets no one read
// it (a scanner's brief hold, an editor that locks it) makes this fail.
KernelHandle OpenSource(const std::string& source, DWORD share) {
    return KernelHandle(
        disk::Open(source, GENERIC_READ, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
}

// The source must be there and readable by a program that lets others read it too, as the
// shell's copy does.
std::optional<CopyFailure> SourceProblem(const std::string& source) {
    if (disk::GetAttributes(source) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool missing = IsMissingError(error);
        return CopyFailure{missing ? CopyFailure::Cause::SourceMissing
                                   : CopyFailure::Cause::SourceUnreadable,
                           error};
    }
    const KernelHandle file = OpenSource(source, FILE_SHARE_READ);
    if (!file) {
        const DWORD error = GetLastError();
        return CopyFailure{IsSharingHold(error) ? CopyFailure::Cause::SourceInUse
                                                : CopyFailure::Cause::SourceUnreadable,
                           error};
    }
    return std::nullopt;
}

// The destination's drive must have room for the whole source. What the shell wrote of the copy
// before it stopped counts as free, since it goes.
std::optional<CopyFailure> RoomProblem(const std::string& source, const std::string& destination) {
    const std::optional<ULONGLONG> needed = FileSize(source);
    ULARGE_INTEGER free;
    if (!needed || !disk::FreeSpace(FolderOf(destination), free))
        return std::nullopt;
    const ULONGLONG room = free.QuadPart + FileSize(destination).value_or(0);
    if (room >= *needed)
        return std::nullopt;
    CopyFailure failure{CopyFailure::Cause::NoRoom, ERROR_DISK_FULL};
    failure.sourceSize = *needed;
    failure.found = room;
    return failure;
}

// The shell can return 0 without having copied everything (Wine does so for some failures), so
// a copy counts only when the destination exists with the source's size.
bool IsWholeCopy(const std::string& source, const std::string& destination) {
    const std::optional<ULONGLONG> copied = FileSize(destination);
    const std::optional<ULONGLONG> expected = FileSize(source);
    return copied && (!expected || *copied == *expected);
}

} // namespace

CopyFailure ExplainCopyFailure(const std::string& sourceFile, const std::string& destinationFile,
                               const ShellOutcome& shell) {
    if (const auto problem = SourceProblem(sourceFile))
        return *problem;
    if (const auto problem = RoomProblem(sourceFile, destinationFile))
        return *problem;
    const bool cancelled = shell.result == ERROR_CANCELLED || shell.result == kShellCancelledCode ||
                           (shell.result == 0 && shell.aborted);
    if (cancelled)
        return {CopyFailure::Cause::Cancelled};
    if (shell.result != 0) {
        CopyFailure failure{CopyFailure::Cause::ShellFailed, shell.lastError};
        failure.shellCode = shell.result;
        return failure;
    }
    const std::optional<ULONGLONG> copied = FileSize(destinationFile);
    if (!copied)
        return {CopyFailure::Cause::CopyMissing};
    CopyFailure failure{CopyFailure::Cause::CopyShort};
    failure.sourceSize = FileSize(sourceFile).value_or(0);
    failure.found = *copied;
    return failure;
}

void MeasureRoomForGroup(CopyFailure& failure, std::span<const FilePair> pairs,
                         const std::string& destination) {
    ULONGLONG needed = 0;
    for (const FilePair& pair : pairs)
        needed += FileSize(pair.source).value_or(0);
    ULARGE_INTEGER free;
    if (!disk::FreeSpace(FolderOf(destination), free))
        return;
    failure.sourceSize = needed;
    failure.found = free.QuadPart;
    failure.together = pairs.size() > 1;
}

std::optional<CopyFailure> CopyFileWindowsWay(const std::string& SourceFile,
                                              const std::string& DestinationFile) {
    const std::string from = PathList(SourceFile);
    const std::string to = PathList(DestinationFile);

    // FOF_ALLOWUNDO, as Explorer's own copies have. Its undo record names DestinationFile, which
    // a switch renames away, so nothing here relies on it.
    SHFILEOPSTRUCTA request{};
    request.hwnd = nullptr;
    request.wFunc = FO_COPY;
    request.pFrom = from.c_str();
    request.pTo = to.c_str();
    request.fFlags = FOF_ALLOWUNDO;

    // A brief hold on the mod's file (a scanner's, as on the game files) is waited out; the shell
    // would fail at once. What a lasting one does is the shell's to find.
    WaitingOutHolds(
        SourceFile,
        [&] {
            return OpenSource(SourceFile, FILE_SHARE_READ | FILE_SHARE_WRITE) ? ERROR_SUCCESS
                                                                              : GetLastError();
        },
        [] { return false; });

    const ShellOutcome shell = disk::ShellCopy(request, DestinationFile);

    if (shell.result == 0 && !shell.aborted && IsWholeCopy(SourceFile, DestinationFile))
        return std::nullopt;
    return ExplainCopyFailure(SourceFile, DestinationFile, shell);
}
