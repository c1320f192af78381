#include "tidy_up.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "disk.h"
#include "disk_steps.h"
#include "file_identity.h"
#include "messages.h"
#include "names.h"
#include "replacement.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Deletes what earlier discards left under fresh names beside the game file (cut short between
// their rename and their delete, or held by their last holder since). Such a file blocks nothing,
// so one that cannot be deleted yet is left for a later click. A name that leads elsewhere (a
// link) is left alone, and returned, so that the player can be told; "" if there is none.
std::string DeleteDiscarded(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string targetName = target.substr(target.rfind('\\') + 1);
    const std::string pattern = DiscardedPattern(target);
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

// A name of the switch's that is a link to a file elsewhere was not left by this program, and is
// not its to rename or delete: the file it leads to would go. It is named, and left.
Outcome CheckNoLinkLeftOver(const FilePair& pair) {
    const std::string target = pair.target;
    std::string link = DeleteDiscarded(target);
    for (const std::string& name : {NewCopyName(target), AsideName(target)}) {
        if (link.empty() && LeadsElsewhere(name))
            link = name;
    }
    if (link.empty())
        return std::nullopt;
    return LinkLeftOverText(link, target);
}

} // namespace

Outcome TidyUp(std::span<const FilePair> pairs) {
    // Which of each game file's names are there. A name the system cannot answer for stops the
    // tidying: taken for missing, an aside would be left and its new copies removed.
    struct Found {
        bool game = false;
        bool copy = false;
        bool aside = false;
    };
    std::vector<Found> found(pairs.size());
    bool cutShort = false;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (Outcome link = CheckNoLinkLeftOver(pairs[i]))
            return link;
        const std::string target = pairs[i].target;
        for (const auto& [name, there] : {std::pair<std::string, bool&>{target, found[i].game},
                                          {NewCopyName(target), found[i].copy},
                                          {AsideName(target), found[i].aside}}) {
            if (const DWORD error = LookFor(name, there))
                return NotTidiedText(name, error, WhyRefused(name, error));
        }
        // A game file missing with its aside makes the group cut short too.
        cutShort = cutShort || found[i].copy || (found[i].aside && !found[i].game);
    }
    // The asides first: the new copies are the sign that a switch was cut short, and they stay
    // until every game file of the group is whole again, so that a click whose tidying fails
    // leaves the next one the same work.
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!found[i].aside)
            continue;
        const std::string target = pairs[i].target;
        const std::string aside = AsideName(target);
        const bool putBack = cutShort && !AsideIsTheGameFile(target);
        // A game file the player marked read-only is left alone, as a switch leaves it (Windows
        // refuses a rename over it in any case).
        if (putBack && IsReadOnly(target))
            return ReadOnlyText(target);
        DWORD error = putBack ? PutAsideBack(target) : Discard(aside, target);
        // What was put back is on the disk before the sign goes (disk_steps.h, FlushToDisk).
        if (error == ERROR_SUCCESS && putBack)
            error = FlushToDisk(target);
        if (error != ERROR_SUCCESS)
            return NotTidiedText(aside, error, WhyRefused(putBack ? target : aside, error));
    }
    for (const FilePair& pair : pairs) {
        const std::string leftover = NewCopyName(pair.target);
        if (const DWORD error = Discard(leftover, pair.target))
            return NotTidiedText(leftover, error, WhyRefused(leftover, error));
    }
    return std::nullopt;
}
