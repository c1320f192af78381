#include "switch_files.h"

#include "disk.h"
#include "disk_steps.h"
#include "folder_lock.h"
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

// Gives the new copy the marks the game file should keep: not read-only (the shell copies a tree
// file's read-only mark along with it, and every later switch would be refused), and hidden or
// system if the game file is.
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

// Removes the new copies of a click.
void DiscardCopies(std::span<const FilePair> pairs) {
    for (const FilePair& pair : pairs)
        Discard(NewCopyName(pair.target), pair.target);
}

// Copies the tree file of pairs[i] beside its game file and writes it through to the disk. A
// failure is told once this copy and those made before it are gone (should a removal fail, the
// next switch of the file removes it), so that a box about room says what the drive has then.
Outcome CopyBeside(std::span<const FilePair> pairs, size_t i) {
    const FilePair& pair = pairs[i];
    const std::string target = pair.target;
    const std::string copy = NewCopyName(target);
    if (std::optional<CopyFailure> failure = CopyFileWindowsWay(pair.source, copy)) {
        DiscardCopies(pairs.first(i + 1));
        if (failure->cause == CopyFailure::Cause::NoRoom)
            MeasureRoomForGroup(*failure, pairs.first(i + 1), copy);
        return CopyFailedText(pair.source, target, *failure);
    }
    DWORD error = MarkNewCopy(target);
    const bool marked = error == ERROR_SUCCESS;
    if (marked)
        error = FlushToDisk(copy);
    if (error == ERROR_SUCCESS)
        return std::nullopt;
    DiscardCopies(pairs.first(i + 1));
    return marked ? NotFlushedText(target, error) : NotMarkedText(target, error);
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
            if (const DWORD error = Discard(target, target))
                notPutBack.push_back({target, error});
        } else if (const DWORD error = PutAsideBack(target)) {
            notPutBack.push_back({target, error});
        } else if (FlushToDisk(target) != ERROR_SUCCESS) {
            flushed = false;
        }
    }
    if (!notPutBack.empty() || !flushed)
        return notPutBack; // the copies stay, for the next click to finish the undoing
    DiscardCopies(notInstalled);
    return notPutBack;
}

// Every game file of the group is flushed in its new place before any old bytes are discarded
// (disk_steps.h, FlushToDisk).
DWORD FlushInstalled(const std::vector<Installed>& installed, std::string& failed) {
    for (const Installed& done : installed) {
        if (const DWORD error = FlushToDisk(done.target)) {
            failed = done.target;
            return error;
        }
    }
    return ERROR_SUCCESS;
}

// Puts every copied file in place, each game file's old file kept aside, or none of them.
Outcome Install(std::span<const FilePair> pairs) {
    std::vector<Installed> installed;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string target = pairs[i].target;
        const Replacement replacement = PutNewCopyInPlace(target);
        if (replacement.error != ERROR_SUCCESS) {
            std::vector<NotPutBack> notPutBack;
            if (replacement.notPutBack != ERROR_SUCCESS)
                notPutBack.push_back({target, replacement.notPutBack});
            const std::vector<NotPutBack> undone = Undo(installed, pairs.subspan(i));
            notPutBack.insert(notPutBack.end(), undone.begin(), undone.end());
            return CannotReplaceText(target, replacement.error,
                                     WhyRefused(target, replacement.error), notPutBack);
        }
        installed.push_back({target, replacement.keptAside});
    }
    std::string failed;
    if (const DWORD error = FlushInstalled(installed, failed)) {
        const std::vector<NotPutBack> notPutBack = Undo(installed, {});
        return notPutBack.empty()
                   ? NotFlushedText(failed, error)
                   : CannotReplaceText(failed, error, WhyRefused(failed, error), notPutBack);
    }
    // Should a removal fail, the next run that touches the file removes it.
    for (const Installed& done : installed)
        Discard(AsideName(done.target), done.target);
    return std::nullopt;
}

// After a switch: the player's own copies of the switched files, which the game may read instead
// (virtual_store.h), told in one box.
Outcome VirtualCopiesOf(std::span<const FilePair> pairs) {
    std::vector<VirtualCopy> copies;
    for (const FilePair& pair : pairs) {
        if (std::wstring copy = VirtualCopyOf(pair.target); !copy.empty())
            copies.push_back({pair.target, std::move(copy)});
    }
    if (copies.empty())
        return std::nullopt;
    return VirtualCopiesText(copies);
}

// Every game file is whole at every moment, old bytes or new bytes (on a drive without hard links,
// also missing with its old bytes aside, between the two renames that put a new copy in place). A
// group ends in the option clicked or as it was.
Outcome Switch(std::span<const FilePair> pairs) {
    // What must hold before anything changes, in this order: the tidy-up after a switch cut short
    // comes once the names it acts on are known to be no folders, and before the game files are
    // looked at.
    using Step = Outcome (*)(std::span<const FilePair>);
    for (const Step check : {CheckPathLengths, CheckSources, CheckGameFolders,
                             CheckNoFolderInTheWay, TidyUp, CheckTargets}) {
        if (Outcome refused = check(pairs))
            return refused;
    }
    // Every new file is copied before any game file is touched. If one copy fails, the copies
    // made so far go too, and every game file of the group keeps its old bytes.
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (Outcome failed = CopyBeside(pairs, i))
            return failed;
    }
    if (Outcome failed = Install(pairs))
        return failed;
    return VirtualCopiesOf(pairs);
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
