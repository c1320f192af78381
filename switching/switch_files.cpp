#include "switch_files.h"

#include "file_aside.h"
#include "folder_lock.h"
#include "messages.h"
#include "shell_copy.h"

#include <windows.h>

#include <vector>

namespace {

// Keeps the texts of a switch until its lock is released, so that another copy of the program
// waiting for its turn never waits on a box the player has not closed yet.
class HeldReporter final : public Reporter {
  public:
    void Show(const std::wstring& text) override { texts_.push_back(text); }
    void PassOn(Reporter& reporter) const {
        for (const std::wstring& text : texts_)
            reporter.Show(text);
    }

  private:
    std::vector<std::wstring> texts_;
};

// The ANSI file functions take full paths of at most MAX_PATH characters with the terminating
// NUL. Windows refuses longer ones on some calls and not others, which could leave a group
// switched one way and never back, so every path a switch uses is checked before it begins.
bool CheckPathLengths(std::span<const FilePair> pairs, Reporter& reporter) {
    std::string longest;
    DWORD longestSize = 0; // with the NUL, as GetFullPathNameA counts it
    for (const FilePair& pair : pairs) {
        for (const std::string& path : {std::string(pair.source), std::string(pair.target),
                                        NewCopyName(pair.target), AsideName(pair.target)}) {
            DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
            if (size == 0) // fails only when the full path does not fit the ANSI functions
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
        if (!Exists(pair.source) || IsFolder(pair.source)) {
            reporter.Show(MissingSourceText(pair.source));
            return false;
        }
    }
    return true;
}

// A folder under a name the switch needs for a file (a player's mistake) would make every rename
// and delete of that name fail with a misleading "Access denied".
bool CheckNoFolderInTheWay(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        for (const std::string& name :
             {std::string(pair.target), NewCopyName(pair.target), AsideName(pair.target)}) {
            if (IsFolder(name)) {
                reporter.Show(FolderInTheWayText(name, pair.target));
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
// are the finished switch and what is aside goes.
bool RecoverInterruptedSwitch(std::span<const FilePair> pairs, Reporter& reporter) {
    bool cutShort = false;
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        if (Exists(NewCopyName(target)) || (Exists(AsideName(target)) && !Exists(target)))
            cutShort = true;
    }
    for (const FilePair& pair : pairs) {
        const std::string leftover = NewCopyName(pair.target);
        if (const DWORD error = RemoveFile(leftover)) {
            reporter.Show(NotTidiedText(leftover, error));
            return false;
        }
    }
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        const std::string aside = AsideName(target);
        if (!Exists(aside))
            continue;
        const DWORD error = cutShort || !Exists(target) ? PutAsideBack(target) : RemoveFile(aside);
        if (error) {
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
    if (!CopyFileWindowsWay(pair.source, copy, reporter, target))
        return false;
    if (const DWORD error = ClearReadOnly(copy)) {
        RemoveFile(copy); // should this fail, the next run removes it
        reporter.Show(NotClearedText(target, error));
        return false;
    }
    if (const DWORD error = FlushNewCopy(target)) {
        RemoveFile(copy);
        reporter.Show(NotFlushedText(target, error));
        return false;
    }
    return true;
}

struct Installed {
    std::string target;
    bool moved; // the game's old file lies aside
};

// Undoes the replacements made so far, the last first, and removes the copies not yet in place.
// Returns the game files whose old bytes could not be put back.
std::vector<NotPutBack> Undo(const std::vector<Installed>& installed,
                             std::span<const FilePair> notInstalled) {
    std::vector<NotPutBack> notPutBack;
    for (size_t done = installed.size(); done-- > 0;) {
        const std::string& target = installed[done].target;
        // A game file that was missing before the switch is missing again.
        if (const DWORD error = installed[done].moved ? PutAsideBack(target) : RemoveFile(target))
            notPutBack.push_back({target, error});
    }
    for (const FilePair& pair : notInstalled)
        RemoveFile(NewCopyName(pair.target));
    return notPutBack;
}

// Puts every copied file in place, each game file set aside first, or none of them.
void Install(std::span<const FilePair> pairs, Reporter& reporter) {
    std::vector<Installed> installed;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string target = pairs[i].target;
        AsideResult aside = MoveAside(target);
        std::vector<NotPutBack> notPutBack;
        if (aside.error == ERROR_SUCCESS) {
            aside.error = PutNewCopyInPlace(target);
            if (aside.error != ERROR_SUCCESS && aside.moved) {
                if (const DWORD error = PutAsideBack(target))
                    notPutBack.push_back({target, error});
            }
        }
        if (aside.error != ERROR_SUCCESS) {
            const std::vector<NotPutBack> undone = Undo(installed, pairs.subspan(i));
            notPutBack.insert(notPutBack.end(), undone.begin(), undone.end());
            reporter.Show(aside.readOnly && notPutBack.empty()
                              ? ReadOnlyText(target)
                              : CannotReplaceText(target, aside.error, notPutBack));
            return;
        }
        installed.push_back({target, aside.moved});
    }
    // Should a removal fail, the next run that touches the file removes it.
    for (const Installed& done : installed)
        RemoveFile(AsideName(done.target));
}

// Every game file is whole at every moment: old bytes or new bytes, or, between the two renames
// that put a new copy in place, missing with its old bytes aside. A group ends in the option
// clicked or as it was.
void Switch(std::span<const FilePair> pairs, Reporter& reporter) {
    if (!CheckPathLengths(pairs, reporter) || !CheckSources(pairs, reporter) ||
        !CheckNoFolderInTheWay(pairs, reporter) || !RecoverInterruptedSwitch(pairs, reporter) ||
        !CheckTargets(pairs, reporter))
        return;

    // Every new file is copied before any game file is touched. If one copy fails, the copies
    // made so far go too, and every game file of the group keeps its old bytes.
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!CopyBeside(pairs[i], reporter)) {
            for (const FilePair& copied : pairs.first(i))
                RemoveFile(NewCopyName(copied.target));
            return;
        }
    }
    Install(pairs, reporter);
}

} // namespace

void SwitchFiles(std::span<const FilePair> pairs, Reporter& reporter) {
    HeldReporter held;
    {
        const GameFolderLock lock;
        if (lock.Error() != ERROR_SUCCESS)
            held.Show(NoLockText(lock.Error()));
        else
            Switch(pairs, held);
    }
    held.PassOn(reporter);
}
