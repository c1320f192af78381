#include "file_aside.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "disk.h"
#include "file_identity.h"
#include "transient_holds.h"

namespace {

constexpr char kNewSuffix[] = ".duzuruz-new";
constexpr char kAsideSuffix[] = ".duzuruz-aside";
// A discarded file's name: the game file's, this, and five hexadecimal digits, as long as the
// aside's name, so that it needs no longer path than the switch's other names.
constexpr char kDiscardedSuffix[] = ".duzuruz-";
constexpr size_t kDiscardedDigits = 5;

DWORD LastErrorIfFailed(BOOL succeeded) {
    return succeeded ? ERROR_SUCCESS : GetLastError();
}

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// On Windows a rename asked to write through is on the disk before the call returns. Wine's is
// not (it flushes nothing): there the renames of a group reach the disk when the renamed files are
// flushed (FlushToDisk), which the switch does before any old bytes are discarded.
DWORD Rename(const std::string& from, const std::string& to, DWORD flags = 0) {
    return WaitingOutHolds(
        [&] { return LastErrorIfFailed(disk::Move(from, to, flags | MOVEFILE_WRITE_THROUGH)); },
        [&] { return !Exists(from) && Exists(to); });
}

DWORD Delete(const std::string& path) {
    return WaitingOutHolds([&] { return LastErrorIfFailed(disk::Delete(path)); },
                           [&] { return !Exists(path); });
}

// A name beside the target that nothing has: the digits come from a counter that starts at a
// different place in every process, so two copies of the program seldom try the same names. A
// drive that answers neither "there" nor "not there" (one that dropped out, say) ends the search
// with its error, as do names taken a hundred times in a row.
DWORD FreshName(const std::string& target, std::string& name) {
    static unsigned counter = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (int tries = 0; tries < 100; ++tries) {
        counter += 0x9E3B; // odd, so that every value comes round before any comes again
        name =
            target + kDiscardedSuffix + Narrow(HexText(counter, kDiscardedDigits, Letters::Small));
        // A name whose delete waits for its holder reads as denied on Windows, not as missing.
        if (disk::GetAttributes(name) != INVALID_FILE_ATTRIBUTES)
            continue;
        const DWORD error = GetLastError();
        if (IsMissingError(error))
            return ERROR_SUCCESS;
        if (!IsTransientHold(error))
            return error;
    }
    return ERROR_FILE_EXISTS;
}

// The game file's path as its name is spelled on the disk ("models\Generic.TXD", say): a rename
// to a name spelled otherwise would give the file that spelling.
std::string SpelledOnDisk(const std::string& target) {
    WIN32_FIND_DATAA found;
    const FileSearch search(disk::FindFirst(target, found));
    return search ? FolderOf(target) + '\\' + found.cFileName : target;
}

// A program that holds the game file open without letting others delete it (the game while it
// runs) keeps it from being replaced; that is found before anything is changed, and told as a
// sharing violation. A scanner's brief hold is waited out.
DWORD CheckNotHeld(const std::string& target) {
    return WaitingOutHolds(
        [&] {
            const KernelHandle file(
                disk::Open(target, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
            return file ? ERROR_SUCCESS : GetLastError();
        },
        [] { return false; });
}

// Whether a second name refused to the game file was refused because the drive has no hard links
// (FAT and exFAT; some network drives), rather than for something about the game file itself (a
// link to another drive, too many names, a denial): the new copy, a file of the program's own
// beside it, is given a second name of its own, which such a drive refuses too. The errors say
// too little: Windows gives 1 on FAT, Wine 5 on FAT and on a denied file alike, and neither
// reports its drives' hard-link support reliably.
bool DriveHasNoHardLinks(const std::string& target) {
    std::string name;
    if (FreshName(target, name) != ERROR_SUCCESS)
        return false; // the game file's own error is told
    if (!disk::Link(name, NewCopyName(target)))
        return true;
    Delete(name); // a name of the copy, which stays; should it stay too, a later click removes it
    return false;
}

// Replaces the game file in one rename, its old file kept aside as a second name of it; false
// when the drive has no hard links, and nothing was done.
bool ReplaceKeepingLink(const std::string& target, const std::string& spelled,
                        Replacement& replacement) {
    // Trying the link is the one test that holds everywhere (Wine, for one, reports no hard-link
    // support for any drive). A scanner's hold on the game file is waited out; a denial is not,
    // as Wine denies every link on a FAT drive, and waiting there would cost each click two
    // seconds a file.
    const DWORD refused =
        WaitingOutHolds([&] { return LastErrorIfFailed(disk::Link(AsideName(target), target)); },
                        [&] { return AsideIsTheGameFile(target); }, IsSharingHold);
    if (refused != ERROR_SUCCESS) {
        if (DriveHasNoHardLinks(target))
            return false;
        replacement.error = refused;
        return true;
    }
    replacement.error = Rename(NewCopyName(target), spelled, MOVEFILE_REPLACE_EXISTING);
    if (replacement.error == ERROR_SUCCESS)
        replacement.keptAside = true;
    else
        Discard(AsideName(target), target); // the game file is untouched; its second name goes
    return true;
}

// Renames the game file aside and the copy into its place, for drives without hard links.
// The aside is flushed before the copy takes the game file's name: a FAT driver may write a renamed
// file's new entry before its size and clusters, and an aside of no bytes would be put back over
// the game file by the next click.
void ReplaceInTwoRenames(const std::string& target, const std::string& spelled,
                         Replacement& replacement) {
    replacement.error = Rename(target, AsideName(target));
    if (replacement.error != ERROR_SUCCESS)
        return;
    replacement.error = FlushToDisk(AsideName(target));
    if (replacement.error == ERROR_SUCCESS)
        replacement.error = Rename(NewCopyName(target), spelled);
    if (replacement.error == ERROR_SUCCESS)
        replacement.keptAside = true;
    else
        replacement.notPutBack = Rename(AsideName(target), spelled);
}

} // namespace

bool IsDiscardedName(const std::string& name, const std::string& targetName) {
    const std::string prefix = targetName + kDiscardedSuffix;
    if (name.size() != prefix.size() + kDiscardedDigits ||
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                       static_cast<int>(prefix.size()), prefix.c_str(),
                       static_cast<int>(prefix.size())) != CSTR_EQUAL)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char digit = name[i];
        if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') ||
              (digit >= 'A' && digit <= 'F')))
            return false;
    }
    return true;
}

std::string NewCopyName(const std::string& target) {
    return target + kNewSuffix;
}

std::string AsideName(const std::string& target) {
    return target + kAsideSuffix;
}

bool Exists(const std::string& path) {
    return disk::GetAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

DWORD LookFor(const std::string& path, bool& there) {
    if (disk::GetAttributes(path) != INVALID_FILE_ATTRIBUTES) {
        there = true;
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    if (!IsMissingError(error))
        return error;
    there = false;
    return ERROR_SUCCESS;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = disk::GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD Discard(const std::string& path, const std::string& target) {
    const DWORD attributes = disk::GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsMissingError(GetLastError()) ? ERROR_SUCCESS : GetLastError();
    if (attributes & FILE_ATTRIBUTE_READONLY)
        disk::SetAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    std::string discarded;
    if (const DWORD error = FreshName(target, discarded))
        return error;
    if (const DWORD error = Rename(path, discarded))
        return Exists(path) ? error : ERROR_SUCCESS;
    // Deleted, or to vanish when its holder lets go: either way its name stands in nobody's way.
    Delete(discarded);
    return ERROR_SUCCESS;
}

std::string DeleteDiscarded(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string targetName = target.substr(target.rfind('\\') + 1);
    const std::string pattern = target + kDiscardedSuffix + std::string(kDiscardedDigits, '?');
    WIN32_FIND_DATAA found;
    const FileSearch search(disk::FindFirst(pattern, found));
    if (!search)
        return {};
    std::string link;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsDiscardedName(found.cFileName, targetName)) {
            const std::string path = folder + '\\' + found.cFileName;
            if (LeadsElsewhere(path)) {
                link = path;
                continue;
            }
            if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                disk::SetAttributes(path, found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            disk::Delete(path);
        }
    } while (disk::FindNext(search.Get(), pattern, found));
    return link;
}

bool IsReadOnly(const std::string& target) {
    const DWORD attributes = disk::GetAttributes(target);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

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

DWORD MarkNewCopy(const std::string& target) {
    const std::string copy = NewCopyName(target);
    const DWORD attributes = disk::GetAttributes(copy);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError();
    DWORD game = disk::GetAttributes(target);
    if (game == INVALID_FILE_ATTRIBUTES)
        game = 0;
    const DWORD marked = (attributes & ~FILE_ATTRIBUTE_READONLY) |
                         (game & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    if (marked == attributes)
        return ERROR_SUCCESS;
    return LastErrorIfFailed(disk::SetAttributes(copy, marked));
}

DWORD FlushToDisk(const std::string& path) {
    return WaitingOutHolds(
        [&] {
            // FlushFileBuffers needs a handle that may write.
            const KernelHandle file(
                disk::Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0));
            if (!file)
                return GetLastError();
            return LastErrorIfFailed(disk::Flush(file.Get(), path));
        },
        [] { return false; });
}

Replacement PutNewCopyInPlace(const std::string& target) {
    Replacement replacement;
    bool there = false;
    replacement.error = LookFor(target, there);
    if (replacement.error != ERROR_SUCCESS)
        return replacement;
    if (!there) {
        // A missing game file is no obstacle: the switch puts it back.
        replacement.error = Rename(NewCopyName(target), target);
        return replacement;
    }
    replacement.error = CheckNotHeld(target);
    if (replacement.error != ERROR_SUCCESS)
        return replacement;
    const std::string spelled = SpelledOnDisk(target);
    if (!ReplaceKeepingLink(target, spelled, replacement))
        ReplaceInTwoRenames(target, spelled, replacement);
    return replacement;
}

DWORD PutAsideBack(const std::string& target) {
    return Rename(AsideName(target), SpelledOnDisk(target), MOVEFILE_REPLACE_EXISTING);
}

bool AsideIsTheGameFile(const std::string& target) {
    const std::optional<FileIdentity> aside = IdentityOf(AsideName(target));
    return aside && aside == IdentityOf(target);
}
