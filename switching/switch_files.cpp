#include "switch_files.h"

#include "error_text.h"
#include "file_aside.h"
#include "shell_copy.h"

#include <windows.h>

#include <vector>

namespace {

bool SourceExists(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring MissingSourceText(const char* source) {
    return L"The file \"" + Widen(source) + L"\" is missing.\n\nThe program looked for it in \"" +
           CurrentDirectory() +
           L"\". Start it from the game's folder, the one that holds \"models\", \"data\" and "
           L"\"Duzuruzo5\". Nothing was changed.";
}

// Why a file or folder could not be written, in the player's terms.
std::wstring FolderAdvice(DWORD error) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return L"It is in use by another program. Close the game and try again.";
    if (error == ERROR_ACCESS_DENIED)
        return L"Access was denied. If the game is in a protected folder such as Program Files, "
               L"start this program as administrator there.";
    return L"";
}

std::wstring CannotReplaceText(const std::string& target, const AsideResult& result) {
    std::wstring text = L"Could not replace \"" + Widen(target) + L"\"";
    if (result.readOnly)
        text += L": the file is read-only.";
    else if (const std::wstring advice = FolderAdvice(result.error); !advice.empty())
        text += L". " + advice;
    else
        text += L".";
    return text + L" Nothing was changed.\n\n" + SystemErrorText(result.error);
}

// The old file is still aside; the next run of the group removes it, as the new one is whole.
std::wstring NotRestoredText(const std::string& target, DWORD error) {
    return L"Could not put the game's own \"" + Widen(target) +
           L"\" back after the switch failed, so it holds the new file. Choose an option of "
           L"this group again to make its files match.\n\n" +
           SystemErrorText(error);
}

std::wstring NotTidiedText(const std::string& leftover, DWORD error) {
    return L"Could not tidy up \"" + Widen(leftover) +
           L"\", left behind by an earlier run. Nothing was changed.\n\n" + SystemErrorText(error);
}

std::wstring NotWritableText(const std::string& target, DWORD error) {
    std::wstring text = L"Could not make a new copy of \"" + Widen(target) + L"\" in its folder.";
    if (const std::wstring advice = FolderAdvice(error); !advice.empty())
        text += L" " + advice;
    return text + L" Nothing was changed.\n\n" + SystemErrorText(error);
}

// A run that ended in the middle of a switch (the program killed, the machine switched off) leaves
// its files beside the game's. A new copy may not be whole, so it always goes. If the switch was
// cut short before every new copy was in place, each game file that was set aside goes back, so
// the group is as it was before that click; if only the tidying was cut short, the files in place
// are the finished switch and what is aside goes.
bool RecoverInterruptedSwitch(std::span<const FilePair> pairs, Reporter& reporter) {
    bool cutShort = false;
    for (const FilePair& pair : pairs) {
        const std::string target = pair.DestinationFile;
        if (Exists(NewCopyName(target)) || (Exists(AsideName(target)) && !Exists(target)))
            cutShort = true;
    }
    for (const FilePair& pair : pairs) {
        const std::string leftover = NewCopyName(pair.DestinationFile);
        if (const DWORD error = RemoveFile(leftover)) {
            reporter.Show(NotTidiedText(leftover, error));
            return false;
        }
    }
    for (const FilePair& pair : pairs) {
        const std::string target = pair.DestinationFile;
        const std::string aside = AsideName(target);
        if (!Exists(aside))
            continue;
        const DWORD error = cutShort || !Exists(target) ? PutBack(target, true) : RemoveFile(aside);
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
        if (IsReadOnly(pair.DestinationFile)) {
            reporter.Show(CannotReplaceText(pair.DestinationFile, {ERROR_ACCESS_DENIED, true}));
            return false;
        }
        if (const DWORD error = CheckCanCreateBeside(pair.DestinationFile)) {
            reporter.Show(NotWritableText(pair.DestinationFile, error));
            return false;
        }
    }
    return true;
}

// Copies the tree file beside its game file. A copy that failed is removed; a failure is
// reported, and the caller goes on with its other files.
bool CopyBeside(const FilePair& pair, Reporter& reporter) {
    const std::string target = pair.DestinationFile;
    const std::string copy = NewCopyName(target);
    if (!CopyFileWindowsWay(pair.SourceFile, copy, reporter, target)) {
        RemoveFile(copy); // should this fail, the next run removes it
        return false;
    }
    if (const DWORD error = ClearReadOnly(copy)) {
        RemoveFile(copy);
        reporter.Show(L"Could not clear the read-only mark of the new copy of \"" + Widen(target) +
                      L"\". Nothing was changed.\n\n" + SystemErrorText(error));
        return false;
    }
    if (const DWORD error = FlushNewCopy(target)) {
        RemoveFile(copy);
        reporter.Show(L"Could not write the new copy of \"" + Widen(target) +
                      L"\" to the disk. Nothing was changed.\n\n" + SystemErrorText(error));
        return false;
    }
    return true;
}

struct Installed {
    std::string target;
    bool moved; // the game's old file lies aside
};

// Undoes the replacements made so far, the last first, and removes the copies not yet in place.
void Undo(const std::vector<Installed>& installed, std::span<const FilePair* const> notInstalled,
          Reporter& reporter) {
    for (size_t done = installed.size(); done-- > 0;) {
        if (const DWORD error = PutBack(installed[done].target, installed[done].moved))
            reporter.Show(NotRestoredText(installed[done].target, error));
    }
    for (const FilePair* pair : notInstalled)
        RemoveFile(NewCopyName(pair->DestinationFile));
}

// Puts every copied file in place, each game file set aside first, or none of them.
void Install(std::span<const FilePair* const> copied, Reporter& reporter) {
    std::vector<Installed> installed;
    for (size_t i = 0; i < copied.size(); ++i) {
        const std::string target = copied[i]->DestinationFile;
        AsideResult aside = MoveAside(target);
        if (aside.error == ERROR_SUCCESS) {
            aside.error = PutNewCopyInPlace(target);
            if (aside.error != ERROR_SUCCESS && aside.moved) {
                if (const DWORD error = PutBack(target, true))
                    reporter.Show(NotRestoredText(target, error));
            }
        }
        if (aside.error != ERROR_SUCCESS) {
            Undo(installed, copied.subspan(i), reporter);
            reporter.Show(CannotReplaceText(copied[i]->DestinationFile, aside));
            return;
        }
        installed.push_back({target, aside.moved});
    }
    // Should a removal fail, the next run that touches the file removes it.
    for (const Installed& done : installed)
        RemoveFile(AsideName(done.target));
}

} // namespace

// Every game file is whole at every moment: old bytes or new bytes, or, between the two renames
// that put a new copy in place, missing with its old bytes aside.
void SwitchFiles(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        if (!SourceExists(pair.SourceFile)) {
            reporter.Show(MissingSourceText(pair.SourceFile));
            return;
        }
    }
    if (!RecoverInterruptedSwitch(pairs, reporter) || !CheckTargets(pairs, reporter))
        return;

    // Every new file is copied before any game file is touched. A failed copy does not stop the
    // next one; the files whose copies failed keep their old bytes.
    std::vector<const FilePair*> copied;
    for (const FilePair& pair : pairs) {
        if (CopyBeside(pair, reporter))
            copied.push_back(&pair);
    }
    Install(copied, reporter);
}
