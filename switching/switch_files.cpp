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

std::wstring CannotReplaceText(const char* target, const AsideResult& result) {
    std::wstring text = L"Could not replace \"" + Widen(target) + L"\"";
    if (result.readOnly)
        text += L": the file is read-only.";
    else if (result.error == ERROR_SHARING_VIOLATION || result.error == ERROR_LOCK_VIOLATION)
        text += L": it is in use by another program. Close the game and try again.";
    else if (result.error == ERROR_ACCESS_DENIED)
        text += L": access was denied. If the game is in a protected folder such as Program "
                L"Files, start this program as administrator there.";
    else
        text += L".";
    return text + L" Nothing was changed.\n\n" + SystemErrorText(result.error);
}

std::wstring NotRestoredText(const char* target, DWORD error) {
    return L"Could not put \"" + Widen(target) +
           L"\" back after the failed copy. The game's file "
           L"is kept as \"" +
           Widen(AsideName(target)) +
           L"\"; it is put back the next time "
           L"this option is chosen.\n\n" +
           SystemErrorText(error);
}

std::wstring NotTidiedText(const char* target, DWORD error) {
    return L"Could not tidy up \"" + Widen(AsideName(target)) +
           L"\", left behind by an earlier run. Nothing was changed.\n\n" + SystemErrorText(error);
}

} // namespace

void SwitchFiles(std::span<const FilePair> pairs, Reporter& reporter) {
    for (const FilePair& pair : pairs) {
        if (!SourceExists(pair.SourceFile)) {
            reporter.Show(MissingSourceText(pair.SourceFile));
            return;
        }
    }
    for (const FilePair& pair : pairs) {
        if (const DWORD error = RecoverLeftover(pair.DestinationFile)) {
            reporter.Show(NotTidiedText(pair.DestinationFile, error));
            return;
        }
    }

    // Every target is out of the way before the first copy, or none is.
    std::vector<bool> moved;
    for (const FilePair& pair : pairs) {
        const AsideResult result = MoveAside(pair.DestinationFile);
        if (result.error != ERROR_SUCCESS) {
            for (size_t done = moved.size(); done-- > 0;)
                PutBack(pairs[done].DestinationFile, moved[done]);
            reporter.Show(CannotReplaceText(pair.DestinationFile, result));
            return;
        }
        moved.push_back(result.moved);
    }

    // A failed copy does not stop the next one; each target is restored on its own failure.
    for (size_t i = 0; i < pairs.size(); ++i) {
        const FilePair& pair = pairs[i];
        if (CopyFileWindowsWay(pair.SourceFile, pair.DestinationFile, reporter)) {
            if (moved[i])
                DiscardAside(pair.DestinationFile);
        } else if (const DWORD error = PutBack(pair.DestinationFile, moved[i])) {
            reporter.Show(NotRestoredText(pair.DestinationFile, error));
        }
    }
}
