#include "file_aside.h"

#include "platform/handles.h"
#include "transient_holds.h"

namespace {

constexpr char kNewSuffix[] = ".duzuruz-new";
constexpr char kAsideSuffix[] = ".duzuruz-aside";
// A discarded file's name: the game file's, this, and five hexadecimal digits, as long as the
// aside's name, so that it needs no longer path than the switch's other names.
constexpr char kDiscardedSuffix[] = ".duzuruz-";
constexpr size_t kDiscardedDigits = 5;

DWORD LastErrorIfFailed(BOOL succeeded) {
    return succeeded ? ERROR_SUCCESS : GetLastError();
}

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Every rename of a switch is on the disk before the call returns, so that a later step (the
// deletion of the old bytes above all) can never reach the disk before it.
DWORD Rename(const std::string& from, const std::string& to, DWORD flags = 0) {
    return WaitingOutHolds(
        [&] {
            return LastErrorIfFailed(
                MoveFileExA(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH));
        },
        [&] { return !Exists(from) && Exists(to); });
}

DWORD Delete(const std::string& path) {
    return WaitingOutHolds([&] { return LastErrorIfFailed(DeleteFileA(path.c_str())); },
                           [&] { return !Exists(path); });
}

// A name beside the target that nothing has: the digits come from a counter that starts at a
// different place in every process, so two copies of the program seldom try the same names.
std::string FreshName(const std::string& target) {
    static unsigned counter = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (;;) {
        counter += 0x9E3B; // odd, so that every value comes round before any comes again
        std::string name = target + kDiscardedSuffix;
        for (size_t digit = kDiscardedDigits; digit-- > 0;)
            name += "0123456789abcdef"[(counter >> (4 * digit)) & 0xF];
        // A name whose delete waits for its holder reads as denied on Windows, not as missing.
        if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            IsMissingError(GetLastError()))
            return name;
    }
}

bool IsDiscardedName(const std::string& name, const std::string& targetName) {
    const std::string prefix = targetName + kDiscardedSuffix;
    if (name.size() != prefix.size() + kDiscardedDigits ||
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                       static_cast<int>(prefix.size()), prefix.c_str(),
                       static_cast<int>(prefix.size())) != CSTR_EQUAL)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char digit = name[i];
        if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') ||
              (digit >= 'A' && digit <= 'F')))
            return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The game file's path as its name is spelled on the disk ("models\Generic.TXD", say): a rename
// to a name spelled otherwise would give the file that spelling.
std::string SpelledOnDisk(const std::string& target) {
    WIN32_FIND_DATAA found;
    const FileSearch search(FindFirstFileA(target.c_str(), &found));
    return search ? FolderOf(target) + found.cFileName : target;
}

// A program that holds the game file open without letting others delete it (the game while it
// runs) keeps it from being replaced; that is found before anything is changed, and told as a
// sharing violation. A scanner's brief hold is waited out.
DWORD CheckNotHeld(const std::string& target) {
    return WaitingOutHolds(
        [&] {
            const KernelHandle file(CreateFileA(
                target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            return file ? ERROR_SUCCESS : GetLastError();
        },
        [] { return false; });
}

// The identity of a file (its volume and its number there), whatever name it is reached by.
bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const KernelHandle file(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && GetFileInformationByHandle(file.Get(), &info);
}

// Replaces the game file in one rename, its old file kept aside as a second name of it; false
// when the drive has no hard links, and nothing was done.
bool ReplaceKeepingLink(const std::string& target, const std::string& spelled,
                        Replacement& replacement) {
    // FAT and exFAT drives refuse a hard link; so may a network drive. Trying it is the one test
    // that holds everywhere (Wine, for one, reports no hard-link support for any drive).
    if (!CreateHardLinkA(AsideName(target).c_str(), target.c_str(), nullptr))
        return false;
    replacement.error = Rename(NewCopyName(target), spelled, MOVEFILE_REPLACE_EXISTING);
    if (replacement.error == ERROR_SUCCESS)
        replacement.keptAside = true;
    else
        Discard(AsideName(target), target); // the game file is untouched; its second name goes
    return true;
}

// Renames the game file aside and the copy into its place, for drives without hard links.
void ReplaceInTwoRenames(const std::string& target, const std::string& spelled,
                         Replacement& replacement) {
    replacement.error = Rename(target, AsideName(target));
    if (replacement.error != ERROR_SUCCESS)
        return;
    replacement.error = Rename(NewCopyName(target), spelled);
    if (replacement.error == ERROR_SUCCESS)
        replacement.keptAside = true;
    else
        replacement.notPutBack = Rename(AsideName(target), spelled);
}

} // namespace

std::string NewCopyName(const std::string& target) {
    return target + kNewSuffix;
}

std::string AsideName(const std::string& target) {
    return target + kAsideSuffix;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD Discard(const std::string& path, const std::string& target) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsMissingError(GetLastError()) ? ERROR_SUCCESS : GetLastError();
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const std::string discarded = FreshName(target);
    if (const DWORD error = Rename(path, discarded))
        return Exists(path) ? error : ERROR_SUCCESS;
    // Deleted, or to vanish when its holder lets go: either way its name stands in nobody's way.
    Delete(discarded);
    return ERROR_SUCCESS;
}

void DeleteDiscarded(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string targetName = target.substr(folder.size());
    WIN32_FIND_DATAA found;
    const FileSearch search(FindFirstFileA(
        (target + kDiscardedSuffix + std::string(kDiscardedDigits, '?')).c_str(), &found));
    if (!search)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsDiscardedName(found.cFileName, targetName)) {
            const std::string path = folder + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesA(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            DeleteFileA(path.c_str());
        }
    } while (FindNextFileA(search.Get(), &found));
}

bool IsReadOnly(const std::string& target) {
    const DWORD attributes = GetFileAttributesA(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

DWORD CheckCanCreateBeside(const std::string& target) {
    const std::string name = NewCopyName(target);
    return WaitingOutHolds(
        [&] {
            const KernelHandle probe(
                CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
            return probe ? ERROR_SUCCESS : GetLastError();
        },
        [] { return false; });
}

DWORD MarkNewCopy(const std::string& target) {
    const std::string copy = NewCopyName(target);
    const DWORD attributes = GetFileAttributesA(copy.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError();
    DWORD game = GetFileAttributesA(target.c_str());
    if (game == INVALID_FILE_ATTRIBUTES)
        game = 0;
    const DWORD marked = (attributes & ~FILE_ATTRIBUTE_READONLY) |
                         (game & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    if (marked == attributes)
        return ERROR_SUCCESS;
    return LastErrorIfFailed(SetFileAttributesA(copy.c_str(), marked));
}

DWORD FlushNewCopy(const std::string& target) {
    const std::string copy = NewCopyName(target);
    return WaitingOutHolds(
        [&] {
            // FlushFileBuffers needs a handle that may write.
            const KernelHandle file(CreateFileA(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                nullptr));
            if (!file)
                return GetLastError();
            return LastErrorIfFailed(FlushFileBuffers(file.Get()));
        },
        [] { return false; });
}

Replacement PutNewCopyInPlace(const std::string& target) {
    Replacement replacement;
    if (!Exists(target)) {
        // A missing game file is no obstacle: the switch puts it back.
        replacement.error = Rename(NewCopyName(target), target);
        return replacement;
    }
    replacement.error = CheckNotHeld(target);
    if (replacement.error != ERROR_SUCCESS)
        return replacement;
    const std::string spelled = SpelledOnDisk(target);
    if (!ReplaceKeepingLink(target, spelled, replacement))
        ReplaceInTwoRenames(target, spelled, replacement);
    return replacement;
}

DWORD PutAsideBack(const std::string& target) {
    return Rename(AsideName(target), SpelledOnDisk(target), MOVEFILE_REPLACE_EXISTING);
}

bool AsideIsTheGameFile(const std::string& target) {
    BY_HANDLE_FILE_INFORMATION aside;
    BY_HANDLE_FILE_INFORMATION game;
    return Identify(AsideName(target), aside) && Identify(target, game) &&
           aside.dwVolumeSerialNumber == game.dwVolumeSerialNumber &&
           aside.nFileIndexHigh == game.nFileIndexHigh && aside.nFileIndexLow == game.nFileIndexLow;
}
