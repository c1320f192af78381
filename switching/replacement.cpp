#include "replacement.h"

#include "platform/handles.h"
#include "disk.h"
#include "disk_steps.h"
#include "file_identity.h"
#include "name_beside.h"
#include "names.h"
#include "transient_holds.h"

namespace {

// A program that holds the game file open without letting others delete it (the game while it
// runs) keeps it from being replaced; that is found before anything is changed, and told as a
// sharing violation. A scanner's brief hold is waited out.
Failure CheckNotHeld(const std::string& target) {
    return WaitingOutHolds(
        target,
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
    // A name of the copy, which stays; should it stay too, a later click removes it.
    NameBeside(name).Delete();
    return false;
}

// Replaces the game file in one rename, its old file kept aside as a second name of it; false
// when the drive has no hard links, and nothing was done.
bool ReplaceKeepingLink(const std::string& target, const std::string& spelled, NameBeside& copy,
                        Replacement& replacement) {
    // Trying the link is the one test that holds everywhere (Wine, for one, reports no hard-link
    // support for any drive).
    const std::string aside = AsideName(target);
    const Failure refused = WaitingOutHolds(
        target, [&] { return LastErrorIfFailed(disk::Link(aside, target)); },
        [&] { return AsideIsTheGameFile(target); });
    if (refused) {
        if (DriveHasNoHardLinks(target))
            return false;
        replacement.failure = refused;
        return true;
    }
    replacement.failure = copy.MoveTo(spelled, true);
    if (!replacement.failure)
        replacement.keptAside = true;
    else
        Discard(aside, target); // the game file is untouched; its second name goes
    return true;
}

// Renames the game file aside and the copy into its place, for drives without hard links.
// The aside is flushed before the copy takes the game file's name: a FAT driver may write a renamed
// file's new entry before its size and clusters, and an aside of no bytes would be put back over
// the game file by the next click.
void ReplaceInTwoRenames(const std::string& target, const std::string& spelled, NameBeside& copy,
                         Replacement& replacement) {
    replacement.failure = Rename(target, AsideName(target));
    if (replacement.failure)
        return;
    replacement.failure = FlushToDisk(AsideName(target));
    if (!replacement.failure)
        replacement.failure = copy.MoveTo(spelled, false);
    if (!replacement.failure)
        replacement.keptAside = true;
    else
        replacement.notPutBack = PutAsideBack(target);
}

} // namespace

Replacement PutNewCopyInPlace(const std::string& target, NameBeside copy) {
    Replacement replacement;
    bool there = false;
    if (const DWORD error = LookFor(target, there)) {
        replacement.failure = Judged(target, error);
        return replacement;
    }
    if (!there) {
        // A missing game file is no obstacle: the switch puts it back.
        replacement.failure = copy.MoveTo(target, false);
        return replacement;
    }
    // The aside's name must be free: what else has it is not the program's to replace.
    if (const NameBeside aside(AsideName(target)); aside.What() != NameBeside::Is::Missing) {
        replacement.failure = aside.Unusable(ERROR_ALREADY_EXISTS);
        return replacement;
    }
    replacement.failure = CheckNotHeld(target);
    if (replacement.failure)
        return replacement;
    const std::string spelled = SpelledOnDisk(target);
    if (!ReplaceKeepingLink(target, spelled, copy, replacement))
        ReplaceInTwoRenames(target, spelled, copy, replacement);
    return replacement;
}

Failure PutAsideBack(const std::string& target) {
    NameBeside aside(AsideName(target));
    if (aside.What() != NameBeside::Is::Own)
        return aside.Unusable(ERROR_FILE_NOT_FOUND);
    return aside.MoveTo(SpelledOnDisk(target), true);
}

bool AsideIsTheGameFile(const std::string& target) {
    const std::optional<FileIdentity> aside = IdentityOf(AsideName(target));
    return aside && aside == IdentityOf(target);
}
