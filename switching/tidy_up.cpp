#include "tidy_up.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "disk.h"
#include "disk_steps.h"
#include "messages.h"
#include "name_beside.h"
#include "names.h"
#include "replacement.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// What the tidy-up found of a game file and the names beside it, the names it acts on opened.
struct Found {
    DWORD game = INVALID_FILE_ATTRIBUTES; // the game file's attributes; none where it is missing
    std::optional<NameBeside> copy;
    std::optional<NameBeside> aside;
    std::vector<std::string> discarded;
    std::string folderInTheWay;     // a folder under the new copy's or the aside's name
    DWORD unlisted = ERROR_SUCCESS; // why the names could not be listed
};

// A listing that found nothing, or all there was.
bool IsEndOfListing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
}

bool IsOwn(const std::optional<NameBeside>& name) {
    return name && name->What() == NameBeside::Is::Own;
}

// One listing of the names beside the game file. Wine lists no symbolic link whose target is
// missing: a name needed free is looked at again when the act needs it (switch_files.cpp,
// replacement.cpp), and told there.
Found ListBeside(const std::string& target) {
    Found found;
    const std::string targetName = NameOf(target);
    const std::string pattern = BesidePattern(target);
    WIN32_FIND_DATAA entry;
    const FileSearch search(disk::FindFirst(pattern, entry));
    if (!search) {
        found.unlisted = IsEndOfListing(GetLastError()) ? ERROR_SUCCESS : GetLastError();
        return found;
    }
    do {
        const std::string path = WithName(target, entry.cFileName);
        const NameKind kind = KindOfName(entry.cFileName, targetName);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (kind == NameKind::NewCopy || kind == NameKind::Aside)
                found.folderInTheWay = path;
        } else if (kind == NameKind::NewCopy && !found.copy) {
            found.copy.emplace(NewCopyName(target));
        } else if (kind == NameKind::Aside && !found.aside) {
            found.aside.emplace(AsideName(target));
        } else if (kind == NameKind::Discarded) {
            found.discarded.push_back(path);
        }
    } while (disk::FindNext(search.Get(), pattern, entry));
    if (!IsEndOfListing(GetLastError()))
        found.unlisted = GetLastError();
    return found;
}

// Deletes what earlier discards left under fresh names beside the game file (cut short between
// their rename and their delete, or held by their last holder since). Such a file blocks nothing,
// so one that cannot be looked at or deleted yet is left for a later click. A name that is not the
// program's own file is left alone, and told.
Failure DeleteDiscarded(const std::vector<std::string>& discarded) {
    for (const std::string& path : discarded) {
        NameBeside name(path);
        if (name.What() == NameBeside::Is::NotOwn)
            return name.Problem();
        if (name.IsHeldByItsMark())
            return LeftAlone(name.Path(), Refusal::OtherNames);
        name.Delete();
    }
    return {};
}

} // namespace

Outcome TidyUp(std::span<const FilePair> pairs) {
    // Which of each game file's names are there, each looked at as the tidy-up will act on it: no
    // folder in the way first, before anything is changed. A name the system cannot answer for
    // stops the tidying: taken for missing, an aside would be left and its new copies removed.
    std::vector<Found> found;
    found.reserve(pairs.size());
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        Found& names = found.emplace_back(ListBeside(target));
        if (names.unlisted != ERROR_SUCCESS)
            return NotTidiedText(BesidePattern(target), target,
                                 Judged(FolderOf(target), names.unlisted));
        if (!names.folderInTheWay.empty())
            return FolderInTheWayText(names.folderInTheWay, FolderPlace::SwitchName, target);
        names.game = disk::GetAttributes(target);
        if (names.game == INVALID_FILE_ATTRIBUTES && !IsMissingError(GetLastError()))
            return NotTidiedText(target, target, Judged(target, GetLastError()));
        if (names.game != INVALID_FILE_ATTRIBUTES && (names.game & FILE_ATTRIBUTE_DIRECTORY))
            return FolderInTheWayText(target, FolderPlace::GameFile);
    }
    bool cutShort = false;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string target = pairs[i].target;
        Found& names = found[i];
        if (const Failure left = DeleteDiscarded(names.discarded))
            return NotOwnNameText(left, target);
        for (const std::optional<NameBeside>* name : {&names.copy, &names.aside}) {
            if (!*name || (*name)->What() == NameBeside::Is::Own ||
                (*name)->What() == NameBeside::Is::Missing)
                continue;
            if ((*name)->What() == NameBeside::Is::Folder)
                return FolderInTheWayText((*name)->Path(), FolderPlace::SwitchName, target);
            return NotTidiedText((*name)->Path(), target, (*name)->Problem());
        }
        // A game file missing with its aside makes the group cut short too.
        const bool gameThere = names.game != INVALID_FILE_ATTRIBUTES;
        cutShort = cutShort || IsOwn(names.copy) || (IsOwn(names.aside) && !gameThere);
    }
    // The asides first: the new copies are the sign that a switch was cut short, and they stay
    // until every game file of the group is whole again, so that a click whose tidying fails
    // leaves the next one the same work.
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!IsOwn(found[i].aside))
            continue;
        NameBeside& aside = *found[i].aside;
        const std::string target = pairs[i].target;
        const bool putBack = cutShort && !AsideIsTheGameFile(target);
        // A game file the player marked read-only is left alone, as a switch leaves it (Windows
        // refuses a rename over it in any case).
        if (putBack && found[i].game != INVALID_FILE_ATTRIBUTES &&
            (found[i].game & FILE_ATTRIBUTE_READONLY))
            return ReadOnlyText(target);
        if (aside.IsHeldByItsMark())
            return NotOwnNameText(LeftAlone(aside.Path(), Refusal::OtherNames), target);
        Failure failure =
            putBack ? aside.MoveTo(SpelledOnDisk(target), true) : Discard(aside, target);
        // What was put back is on the disk before the sign goes (disk_steps.h, FlushToDisk).
        if (!failure && putBack)
            failure = FlushToDisk(target);
        if (failure)
            return NotTidiedText(AsideName(target), target, failure);
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string target = pairs[i].target;
        if (!found[i].copy)
            continue;
        if (const Failure failure = Discard(*found[i].copy, target))
            return NotTidiedText(NewCopyName(target), target, failure);
    }
    return std::nullopt;
}
