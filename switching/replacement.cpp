#include "replacement.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "disk.h"
#include "disk_steps.h"
#include "file_identity.h"
#include "names.h"
#include "transient_holds.h"

namespace {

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
