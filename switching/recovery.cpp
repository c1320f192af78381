#include "recovery.h"

#include "file_aside.h"
#include "messages.h"

#include <string>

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
        // A game file missing with its aside makes the group cut short too.
        const bool putBack = cutShort && !AsideIsTheGameFile(target);
        if (const DWORD error = putBack ? PutAsideBack(target) : Discard(aside, target)) {
            reporter.Show(NotTidiedText(aside, error));
            return false;
        }
    }
    return true;
}
