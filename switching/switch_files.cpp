#include "switch_files.h"

#include "disk.h"
#include "disk_steps.h"
#include "folder_lock.h"
#include "name_beside.h"
#include "messages.h"
#include "names.h"
#include "replacement.h"
#include "shell_copy.h"
#include "switch_checks.h"
#include "tidy_up.h"
#include "virtual_store.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Removes the new copies of a click.
void DiscardCopies(std::span<const FilePair> pairs) {
    for (const FilePair& pair : pairs)
        Discard(NewCopyName(pair.target), pair.target);
}

// The new copy's name, looked at as the shell's copy will reach it: the tidy-up left it free, and
// what has it since is not the program's to write over; a copy of its own is discarded.
Outcome FreeForTheCopy(const std::string& target) {
    const std::string copy = NewCopyName(target);
    NameBeside name(copy);
    switch (name.What()) {
    case NameBeside::Is::Missing:
        return std::nullopt;
    case NameBeside::Is::Folder:
        return FolderInTheWayText(copy, FolderPlace::SwitchName, target);
    case NameBeside::Is::NotOwn:
        return NotOwnNameText(name.Problem(), target);
    case NameBeside::Is::Unknown:
        return NotWritableText(target, name.Problem());
    case NameBeside::Is::Own:
        break;
    }
    if (const Failure failure = Discard(name, target))
        return NotTidiedText(copy, target, failure);
    return std::nullopt;
}

// Gives the new copy the marks the game file should keep: not read-only (the shell copies a tree
// file's read-only mark along with it, and every later switch would be refused), and hidden or
// system if the game file is.
Failure MarkNewCopy(NameBeside& copy, const std::string& target) {
    DWORD game = disk::GetAttributes(target);
    if (game == INVALID_FILE_ATTRIBUTES)
        game = 0;
    return copy.SetAttributes(
        (copy.Attributes() & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL)) |
        (game & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)));
}

// Copies the tree file of pairs[i] beside its game file, writes it through to the disk and keeps it
// open in `copies`, to be put in place through that handle. A failure is told once this copy and
// those made before it are gone (should a removal fail, the next switch of the file removes it),
// so that a box about room says what the drive has then.
Outcome CopyBeside(std::span<const FilePair> pairs, size_t i, std::vector<NameBeside>& copies) {
    const FilePair& pair = pairs[i];
    const std::string target = pair.target;
    const std::string copy = NewCopyName(target);
    if (Outcome taken = FreeForTheCopy(target)) {
        copies.clear();
        DiscardCopies(pairs.first(i));
        return taken;
    }
    if (std::optional<CopyFailure> failure = CopyFileWindowsWay(pair.source, copy)) {
        // Closed first: a file deleted through another handle keeps its room until the last closes.
        copies.clear();
        DiscardCopies(pairs.first(i + 1));
        if (failure->cause == CopyFailure::Cause::NoRoom)
            MeasureRoomForGroup(*failure, pairs.first(i + 1), copy);
        return CopyFailedText(pair.source, target, *failure);
    }
    Failure failure;
    bool marked = false;
    {
        NameBeside made(copy);
        failure = made.What() == NameBeside::Is::Own ? MarkNewCopy(made, target)
                                                     : made.Unusable(ERROR_FILE_NOT_FOUND);
        marked = !failure;
        if (marked)
            failure = FlushToDisk(copy);
        if (!failure) {
            copies.push_back(std::move(made));
            return std::nullopt;
        }
    }
    copies.clear();
    DiscardCopies(pairs.first(i + 1));
    return marked ? NotFlushedText(target, failure) : NotMarkedText(target, failure);
}

// A game file whose new copy is in place.
struct Installed {
    std::string target;
    bool keptAside; // the game file existed before the switch, and its old file lies aside
};

// Undoes the replacements made so far, the last first, and removes the copies not yet in place,
// once what was put back is on the disk: until then a copy is the sign that the group was left
// half switched. Returns the game files whose old bytes could not be put back.
std::vector<NotPutBack> Undo(const std::vector<Installed>& installed,
                             std::span<const FilePair> notInstalled) {
    std::vector<NotPutBack> notPutBack;
    bool flushed = true;
    for (size_t done = installed.size(); done-- > 0;) {
        const std::string& target = installed[done].target;
        // A game file that was missing before the switch is missing again.
        if (!installed[done].keptAside) {
            if (Failure failure = Discard(target, target))
                notPutBack.push_back({target, std::move(failure)});
        } else if (Failure failure = PutAsideBack(target)) {
            notPutBack.push_back({target, std::move(failure)});
        } else if (FlushToDisk(target)) {
            flushed = false;
        }
    }
    if (!notPutBack.empty() || !flushed)
        return notPutBack; // the copies stay, for the next click to finish the undoing
    DiscardCopies(notInstalled);
    return notPutBack;
}

// Every game file of the group is flushed in its new place before any old bytes are discarded
// (disk_steps.h, FlushToDisk). A flush that a program holding a game file outlasts leaves the
// switch done (its renames are) with the old files aside, for the next click to discard: until the
// flush, a power cut may take back a rename on FAT and exFAT, and the aside is what then puts the
// game file back.
bool FlushInstalled(const std::vector<Installed>& installed) {
    for (const Installed& done : installed) {
        if (FlushToDisk(done.target))
            return false;
    }
    return true;
}

// Puts every copied file in place, each game file's old file kept aside, or none of them.
Outcome Install(std::span<const FilePair> pairs, std::vector<NameBeside>& copies) {
    std::vector<Installed> installed;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string target = pairs[i].target;
        Replacement replacement = PutNewCopyInPlace(target, std::move(copies[i]));
        if (replacement.failure) {
            std::vector<NotPutBack> notPutBack;
            if (replacement.notPutBack)
                notPutBack.push_back({target, std::move(replacement.notPutBack)});
            const std::vector<NotPutBack> undone = Undo(installed, pairs.subspan(i));
            notPutBack.insert(notPutBack.end(), undone.begin(), undone.end());
            return CannotReplaceText(target, replacement.failure, notPutBack);
        }
        installed.push_back({target, replacement.keptAside});
    }
    // Should a removal fail, the next run that touches the file removes it.
    if (FlushInstalled(installed)) {
        for (const Installed& done : installed)
            Discard(AsideName(done.target), done.target);
    }
    return std::nullopt;
}

// After a switch: the player's own copies of the switched files, which the game may read instead
// (virtual_store.h), told in one box.
Outcome ToldOfVirtualCopies(std::span<const FilePair> pairs) {
    const std::vector<VirtualCopy> copies = VirtualCopiesOf(pairs);
    if (copies.empty())
        return std::nullopt;
    return VirtualCopiesText(copies);
}

// Every game file is whole at every moment, old bytes or new bytes (on a drive without hard links,
// also missing with its old bytes aside, between the two renames that put a new copy in place). A
// group ends in the option clicked or as it was.
Outcome Switch(std::span<const FilePair> pairs) {
    // What must hold before anything changes, in this order: the tidy-up after a switch cut short
    // (which also finds a folder under a name the switch needs) comes before the game files are
    // looked at.
    using Step = Outcome (*)(std::span<const FilePair>);
    for (const Step check :
         {CheckPathLengths, CheckSources, CheckGameFolders, TidyUp, CheckTargets}) {
        if (Outcome refused = check(pairs))
            return refused;
    }
    // Every new file is copied before any game file is touched. If one copy fails, the copies
    // made so far go too, and every game file of the group keeps its old bytes.
    std::vector<NameBeside> copies;
    copies.reserve(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (Outcome failed = CopyBeside(pairs, i, copies))
            return failed;
    }
    if (Outcome failed = Install(pairs, copies))
        return failed;
    return ToldOfVirtualCopies(pairs);
}

} // namespace

Outcome Choose(const Option& option) {
    // The outcome is shown once the lock is released (the caller shows it), so that another copy
    // of the program waiting for its turn never waits on a box the player has not closed yet.
    const GameFolderLock lock;
    if (lock.Error() != ERROR_SUCCESS)
        return NoLockText(lock.Error());
    return Switch(option.files);
}
