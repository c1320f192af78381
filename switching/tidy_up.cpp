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

// Deletes what earlier discards left under fresh names beside the game file (cut short between
// their rename and their delete, or held by their last holder since). Such a file blocks nothing,
// so one that cannot be looked at or deleted yet is left for a later click. A name that is not the
// program's own file is left alone, and told.
Failure DeleteDiscarded(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string targetName = target.substr(target.rfind('\\') + 1);
    const std::string pattern = DiscardedPattern(target);
    WIN32_FIND_DATAA found;
    const FileSearch search(disk::FindFirst(pattern, found));
    if (!search)
        return {};
    do {
        if (!IsDiscardedName(found.cFileName, targetName))
            continue;
        NameBeside discarded(folder + '\\' + found.cFileName);
        if (discarded.What() == NameBeside::Is::NotOwn)
            return discarded.Problem();
        if (discarded.IsHeldByItsMark())
            return LeftAlone(discarded.Path(), Refusal::OtherNames);
        discarded.Delete();
    } while (disk::FindNext(search.Get(), pattern, found));
    return {};
}

// What the tidy-up found of a game file and the names beside it.
struct Found {
    bool game = false;
    NameBeside copy;
    NameBeside aside;
};

} // namespace

Outcome TidyUp(std::span<const FilePair> pairs) {
    // Which of each game file's names are there, each looked at as the tidy-up will act on it. A
    // name the system cannot answer for stops the tidying: taken for missing, an aside would be
    // left and its new copies removed.
    std::vector<Found> found;
    found.reserve(pairs.size());
    bool cutShort = false;
    for (const FilePair& pair : pairs) {
        const std::string target = pair.target;
        if (const Failure left = DeleteDiscarded(target))
            return NotOwnNameText(left, target);
        Found& names = found.emplace_back(
            Found{false, NameBeside(NewCopyName(target)), NameBeside(AsideName(target))});
        for (const NameBeside* name : {&names.copy, &names.aside}) {
            if (name->What() == NameBeside::Is::Folder)
                return FolderInTheWayText(name->Path(), FolderPlace::SwitchName, target);
            if (name->What() == NameBeside::Is::NotOwn || name->What() == NameBeside::Is::Unknown)
                return NotTidiedText(name->Path(), target, name->Problem());
        }
        if (const DWORD error = LookFor(target, names.game))
            return NotTidiedText(target, target, Judged(target, error));
        const bool copy = names.copy.What() == NameBeside::Is::Own;
        const bool aside = names.aside.What() == NameBeside::Is::Own;
        // A game file missing with its aside makes the group cut short too.
        cutShort = cutShort || copy || (aside && !names.game);
    }
    // The asides first: the new copies are the sign that a switch was cut short, and they stay
    // until every game file of the group is whole again, so that a click whose tidying fails
    // leaves the next one the same work.
    for (size_t i = 0; i < pairs.size(); ++i) {
        NameBeside& aside = found[i].aside;
        if (aside.What() != NameBeside::Is::Own)
            continue;
        const std::string target = pairs[i].target;
        const bool putBack = cutShort && !AsideIsTheGameFile(target);
        // A game file the player marked read-only is left alone, as a switch leaves it (Windows
        // refuses a rename over it in any case).
        if (putBack && IsReadOnly(target))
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
        if (const Failure failure = Discard(found[i].copy, target))
            return NotTidiedText(NewCopyName(target), target, failure);
    }
    return std::nullopt;
}
