#include "name_beside.h"

#include "platform/late_bound.h"
#include "platform/paths.h"
#include "disk.h"
#include "disk_steps.h"
#include "file_identity.h"
#include "transient_holds.h"

namespace {

// The name's own entry in its folder, as spelled there. Wine's listing passes over a symbolic link
// whose target is missing, yet reports that its search matched something (ERROR_NO_MORE_FILES
// where a missing name gives ERROR_FILE_NOT_FOUND): such a name is there but cannot be opened.
enum class Entry { Missing, Spelled, OtherSpelling, Unlisted };

// `path` takes the name's spelling on the disk.
Entry EntryOf(std::string& path) {
    WIN32_FIND_DATAA found;
    const FileSearch search(disk::FindFirst(path, found));
    if (!search)
        return IsMissingError(GetLastError()) ? Entry::Missing : Entry::Unlisted;
    if (NameOf(path) == found.cFileName)
        return Entry::Spelled;
    path = WithName(path, found.cFileName);
    return Entry::OtherSpelling;
}

} // namespace

NameBeside::NameBeside(const std::string& path) : path_(path) {
    // Delete access, as a rename and a delete need; the name itself, not what a link leads to;
    // a folder too; and renames written through, as MoveFileEx's MOVEFILE_WRITE_THROUGH opens.
    problem_ = WaitingOutHolds(
        path,
        [&] {
            file_ = KernelHandle(disk::Open(
                path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS |
                    FILE_FLAG_WRITE_THROUGH));
            const DWORD error = file_ ? ERROR_SUCCESS : GetLastError();
            // Nothing to open is an answer, not a failure to wait out.
            return IsMissingError(error) ? ERROR_SUCCESS : error;
        },
        [] { return false; });
    if (problem_) {
        is_ = Is::Unknown;
        return;
    }
    if (!file_) {
        std::string spelled = path;
        const Entry entry = EntryOf(spelled);
        is_ = entry == Entry::Missing ? Is::Missing : Is::NotOwn;
        problem_ = LeftAlone(spelled, entry == Entry::OtherSpelling ? Refusal::OtherSpelling
                                                                    : Refusal::LinkToNothing);
        return;
    }
    Classify();
}

void NameBeside::Classify() {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    FILE_STANDARD_INFO standard{};
    if (!disk::Query(file_.Get(), path_, FileAttributeTagInfo, &tag, sizeof(tag)) ||
        !disk::Query(file_.Get(), path_, FileStandardInfo, &standard, sizeof(standard))) {
        is_ = Is::Unknown;
        problem_ = Judged(path_, GetLastError());
        return;
    }
    attributes_ = tag.FileAttributes;
    links_ = standard.NumberOfLinks;
    // The reparse-point mark is Windows' sign of a link or junction: opened as itself, it leads
    // wherever it leads.
    Refusal notOwn = Refusal::None;
    std::string spelled = path_;
    if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        notOwn = Refusal::LinkElsewhere;
    else if (standard.Directory) {
        is_ = Is::Folder;
        return;
    } else if (disk::FileType(file_.Get(), path_) != FILE_TYPE_DISK) {
        notOwn = Refusal::NotAFile;
    }
    // Wine follows a symbolic link to a file and marks nothing, so there only where the handle
    // leads tells a link. Windows answers this for the one name of a file with one; for a file
    // with several, which name it answers is not documented, and its links carry the mark.
    if (notOwn == Refusal::None && (links_ == 1 || RunsUnderWine())) {
        switch (WhereReached(file_.Get(), path_, spelled)) {
        case Reached::ItsOwnName:
            break;
        case Reached::OtherCapitals:
            notOwn = Refusal::OtherSpelling;
            break;
        case Reached::Elsewhere:
            // Named as the folder spells it, for the player to find.
            notOwn = EntryOf(spelled) == Entry::OtherSpelling ? Refusal::OtherSpelling
                                                              : Refusal::LinkElsewhere;
            break;
        }
    }
    if (notOwn != Refusal::None) {
        is_ = Is::NotOwn;
        problem_ = LeftAlone(spelled, notOwn);
        file_.Reset();
        return;
    }
    is_ = Is::Own;
}

Failure NameBeside::Unusable(DWORD error) const {
    return is_ == Is::NotOwn || is_ == Is::Unknown ? problem_ : Judged(path_, error);
}

Failure NameBeside::MoveTo(const std::string& to, bool replace) {
    if (is_ != Is::Own)
        return Unusable(ERROR_INVALID_HANDLE);
    const std::string from = path_;
    // A rename over a file fails for that file's holder, one to a free name for the folder.
    Failure failure = WaitingOutHolds(
        replace ? to : from,
        [&] { return LastErrorIfFailed(disk::MoveOpened(file_.Get(), from, to, replace)); },
        [&] { return HasMoved(from, to); });
    if (!failure)
        path_ = to;
    return failure;
}

Failure NameBeside::SetAttributes(DWORD attributes) {
    if (is_ != Is::Own)
        return Unusable(ERROR_INVALID_HANDLE);
    constexpr DWORD kNormal = FILE_ATTRIBUTE_NORMAL;
    if ((attributes & ~kNormal) == (attributes_ & ~kNormal))
        return {};
    // A file's marks are shared by all its names.
    if (HasOtherNames())
        return LeftAlone(path_, Refusal::OtherNames);
    if (!disk::MarkOpened(file_.Get(), path_, attributes))
        return Judged(path_, GetLastError());
    attributes_ = attributes;
    return {};
}

Failure NameBeside::Delete() {
    if (is_ != Is::Own)
        return Unusable(ERROR_INVALID_HANDLE);
    if (attributes_ & FILE_ATTRIBUTE_READONLY) {
        if (Failure failure = SetAttributes(attributes_ & ~FILE_ATTRIBUTE_READONLY))
            return failure;
    }
    // The file keeps its name while this handle is open, so there is nothing to look at after a
    // failure: a delete that did its work shows only once the handle closes.
    return WaitingOutHolds(
        path_, [&] { return LastErrorIfFailed(disk::DeleteOpened(file_.Get(), path_)); },
        [] { return false; });
}
