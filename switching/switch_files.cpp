#include "switch_files.h"

#include "../platform/text.h"
#include "file_aside.h"
#include "folder_lock.h"
#include "messages.h"
#include "shell_copy.h"

#include <windows.h>

#include <vector>

namespace {

// The file functions take full paths of at most MAX_PATH characters with the terminating NUL,
// counted in UTF-16 (the ANSI functions convert to it first), whatever the code page's bytes.
// Windows refuses longer ones on some calls and not others, which could leave a group switched
// one way and never back, so every path a switch uses is checked before it begins. The names of
// discarded files are as long as the aside's (file_aside.h).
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

// The mod's folder alone, say, where the player unpacked it and started the program: there is no
// game here to switch, and nothing is made.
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

// A folder under a name the switch needs for a file (a player's mistake) would make every rename
// and delete of that name fail with a misleading "Access denied".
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

// A run that ended in the middle of a switch (the program killed, the machine switched off) leaves
// its files beside the game's. A new copy may not be whole, so it always goes. If the switch was
// cut short before every new copy was in place, each game file that was set aside goes back, so
// the group is as it was before that click; if only the tidying was cut short, the files in place
// are the finished switch and what is aside goes. An aside that is still a second name of its
// game file was kept before the game file was replaced: the game file is as it was, and only the
// second name goes. Files discarded under fresh names go too, if their holders have let go.
bool RecoverInterruptedSwitch(std::span<const FilePair> pairs, Reporter& reporter) {
    bool cutShort = false;
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        DeleteDiscarded(target);
        if (Exists(NewCopyName(target)) || (Exists(AsideName(target)) && !Exists(target)))
            cutShort = true;
    }
    for (const FilePair& pair : pairs) {
        const std::string leftover = NewCopyName(pair.target);
        if (const DWORD error = Discard(leftover, pair.target)) {
            reporter.Show(NotTidiedText(leftover, error));
            return false;
        }
    }
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        const std::string aside = AsideName(target);
        if (!Exists(aside))
            continue;
        const bool putBack = (cutShort || !Exists(target)) && !AsideIsTheGameFile(target);
        if (const DWORD error = putBack ? PutAsideBack(target) : Discard(aside, target)) {
            reporter.Show(NotTidiedText(aside, error));
            return false;
        }
    }
    return true;
}

// What is known to stop a replacement is found before anything is copied.
bool CheckTargets(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        if (IsReadOnly(pair.target)) {
            reporter.Show(ReadOnlyText(pair.target));
            return false;
        }
        if (const DWORD error = CheckCanCreateBeside(pair.target)) {
            reporter.Show(NotWritableText(pair.target, error));
            return false;
        }
    }
    return true;
}

// Copies the tree file beside its game file and writes it through to the disk. A failure is
// reported, and nothing of the copy is left.
bool CopyBeside(const FilePair& pair, Reporter& reporter) {
    const std::string target = pair.target;
    const std::string copy = NewCopyName(target);
    // Should a removal of the copy fail, the next switch of the file removes it.
    if (!CopyFileWindowsWay(pair.source, copy, reporter, target)) {
        Discard(copy, target);
        return false;
    }
    if (const DWORD error = MarkNewCopy(target)) {
        Discard(copy, target);
        reporter.Show(NotMarkedText(target, error));
        return false;
    }
    if (const DWORD error = FlushNewCopy(target)) {
        Discard(copy, target);
        reporter.Show(NotFlushedText(target, error));
        return false;
    }
    return true;
}

// A game file whose new copy is in place.
struct Installed {
    std::string target;
    bool keptAside; // the game file existed before the switch, and its old file lies aside
};

// Undoes the replacements made so far, the last first, and removes the copies not yet in place.
// Returns the game files whose old bytes could not be put back.
std::vector<NotPutBack> Undo(const std::vector<Installed>& installed,
                             std::span<const FilePair> notInstalled) {
    std::vector<NotPutBack> notPutBack;
    for (size_t done = installed.size(); done-- > 0;) {
        const std::string& target = installed[done].target;
        // A game file that was missing before the switch is missing again.
        if (const DWORD error =
                installed[done].keptAside ? PutAsideBack(target) : Discard(target, target))
            notPutBack.push_back({target, error});
    }
    for (const FilePair& pair : notInstalled)
        Discard(NewCopyName(pair.target), pair.target);
    return notPutBack;
}

// Puts every copied file in place, each game file's old file kept aside, or none of them.
void Install(std::span<const FilePair> pairs, Reporter& reporter) {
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
            reporter.Show(CannotReplaceText(target, replacement.error, notPutBack));
            return;
        }
        installed.push_back({target, replacement.keptAside});
    }
    // Should a removal fail, the next run that touches the file removes it.
    for (const Installed& done : installed)
        Discard(AsideName(done.target), done.target);
}

// Every game file is whole at every moment, old bytes or new bytes (on a drive without hard links,
// also missing with its old bytes aside, between the two renames that put a new copy in place). A
// group ends in the option clicked or as it was.
void Switch(std::span<const FilePair> pairs, Reporter& reporter) {
    if (!CheckPathLengths(pairs, reporter) || !CheckSources(pairs, reporter) ||
        !CheckGameFolders(pairs, reporter) || !CheckNoFolderInTheWay(pairs, reporter) ||
        !RecoverInterruptedSwitch(pairs, reporter) || !CheckTargets(pairs, reporter))
        return;

    // Every new file is copied before any game file is touched. If one copy fails, the copies
    // made so far go too, and every game file of the group keeps its old bytes.
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!CopyBeside(pairs[i], reporter)) {
            for (const FilePair& copied : pairs.first(i))
                Discard(NewCopyName(copied.target), copied.target);
            return;
        }
    }
    Install(pairs, reporter);
}

} // namespace

void SwitchFiles(std::span<const FilePair> pairs, Reporter& reporter) {
    // Shown once the lock is released, so that another copy of the program waiting for its turn
    // never waits on a box the player has not closed yet.
    HeldReports held;
    {
        const GameFolderLock lock;
        if (lock.Error() != ERROR_SUCCESS)
            held.Show(NoLockText(lock.Error()));
        else
            Switch(pairs, held);
    }
    for (const std::wstring& text : held.Texts())
        reporter.Show(text);
}
