/*
 * Makes and removes the tests' folders on disk with the Windows file functions, and reads and
 * writes their files. TempFolder makes a numbered folder, makes it the current directory and, when
 * destroyed, goes back to the earlier directory before removing the tree. GameFolder fills that
 * folder with the game and tree files, each holding OriginalBytes, so that later reads through
 * ReadBytes can be compared against them. Every relative path here resolves against the current
 * directory, so these helpers act on whichever folder is current.
 */
#include "temp_folder.h"

#include "platform/handles.h"
#include "platform/paths.h"
#include "tests/harness/option_cases.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

std::string CurrentFolder() {
    char buffer[MAX_PATH * 2];
    // The returned length excludes the NUL; on failure it is 0 and the result is empty.
    const DWORD length = GetCurrentDirectoryA(sizeof(buffer), buffer);
    return std::string(buffer, length);
}

// A folder given as "\\?\" and its full path, which the wide functions take at any length.
void RemoveLongTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    // The search holds the folder open: it ends with the if, before the folder is removed.
    if (const FileSearch search(FindFirstFileW((folder + L"\\*").c_str(), &found)); search) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            // Cleared first so that read-only files and folders can be deleted.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveLongTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search.Get(), &found));
    }
    // Fails if anything below could not be removed; the failure is ignored.
    RemoveDirectoryW(folder.c_str());
}

} // namespace

// Creates each prefix that ends before a backslash: "models\sub\a.txd" makes "models", then
// "models\sub", never the last part. Failures, such as a folder that already exists, are ignored.
void MakeFoldersFor(const std::string& path) {
    for (size_t slash = path.find('\\'); slash != std::string::npos;
         slash = path.find('\\', slash + 1))
        CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
}

std::string ThroughShortName(const std::string& folder) {
    char shortPath[MAX_PATH];
    // Shortens the whole path, but only its last component is kept, joined to the long folders
    // above it.
    const DWORD length = GetShortPathNameA(folder.c_str(), shortPath, MAX_PATH);
    // A failure, or a short path that does not fit, returns the folder unchanged.
    if (length == 0 || length >= MAX_PATH)
        return folder;
    const std::string shortFull(shortPath, length);
    return folder.substr(0, folder.rfind('\\') + 1) + shortFull.substr(shortFull.rfind('\\') + 1);
}

// The tests of long game folders make paths longer than MAX_PATH, which the ANSI functions refuse.
void RemoveTree(const std::string& folder) {
    // Where FullPath gives nothing, nothing is removed; the "\\?\" prefix lets the wide functions
    // go past MAX_PATH.
    if (const std::wstring full = FullPath(folder); !full.empty())
        RemoveLongTree(L"\\\\?\\" + full);
}

TempFolder::TempFolder(const std::string& parent) : previous_(CurrentFolder()) {
    char temp[MAX_PATH] = {};
    if (parent.empty())
        GetTempPathA(sizeof(temp), temp);
    else
        parent.copy(temp, sizeof(temp) - 1);
    // The first number mixes the tick count with the process id so that test processes started
    // together try different names; a name that exists is skipped by adding one, and any other
    // error throws.
    for (unsigned attempt = GetTickCount() ^ (GetCurrentProcessId() << 16);; ++attempt) {
        path_ = std::string(temp) + "duzuruz-test-" + std::to_string(attempt);
        if (CreateDirectoryA(path_.c_str(), nullptr))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a temporary folder in " + std::string(temp));
    }
    SetCurrentDirectoryA(path_.c_str());
}

TempFolder::~TempFolder() {
    // Left first: a folder that is some process's current directory cannot be removed.
    SetCurrentDirectoryA(previous_.c_str());
    RemoveTree(path_);
}

std::optional<std::string> ReadBytes(const std::string& path) {
    // A test that polls a game file while the program switches it must not stand in the way of
    // the switch's renames and delete, which the program would rightly report as the file being
    // in use: the file is shared for everything, as a well-behaved reader shares it.
    const KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    // Reads exactly the size found at opening; a file that has shrunk by the time of the read
    // gives nothing.
    std::string bytes(GetFileSize(file.Get(), nullptr), '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size())
        return std::nullopt;
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    MakeFoldersFor(path);
    const KernelHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        throw std::runtime_error("cannot write " + path);
    DWORD written = 0;
    WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool FileExists(const std::string& path) {
    // True for folders as well as files.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string EnvironmentValue(const char* name) {
    // The first call gives the size with the NUL, the second the length without it, so the resize
    // drops the NUL; an unset variable gives 0 both times.
    std::string value(GetEnvironmentVariableA(name, nullptr, 0), '\0');
    value.resize(GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

// An unreadable or missing folder gives an empty list. Paths start with `folder`, so "." gives
// ".\models\...", while "models" gives names that compare equal to kGameFiles.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    const FileSearch search(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (!search)
        return files;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::vector<std::string> inner = FilesBelow(path);
            files.insert(files.end(), inner.begin(), inner.end());
        } else {
            files.push_back(path);
        }
    } while (FindNextFileA(search.Get(), &found));
    // Sorting at each level, then the whole list, gives one order however the listing returned
    // names.
    std::sort(files.begin(), files.end());
    return files;
}

GameFolder::GameFolder(const std::string& parent) : TempFolder(parent) {
    for (const char* file : kGameFiles)
        WriteBytes(file, OriginalBytes(file));
    for (const char* file : kTreeFiles)
        WriteBytes(file, OriginalBytes(file));
}

// Tree files take indices 0 to n-1, a name in neither list takes n, and game file i takes n+1+i;
// the size is 2000 + 301 × index, so index 0 gives 2000 bytes and index 2 gives 2602, the repeated
// "[path]" line cut to fit.
std::string GameFolder::OriginalBytes(const std::string& path) {
    // Each file has a size of its own, so that a copy of the wrong file or a partial copy cannot
    // pass for the right one.
    size_t index = std::size(kTreeFiles);
    for (size_t i = 0; i < std::size(kTreeFiles); ++i) {
        if (path == kTreeFiles[i])
            index = i;
    }
    for (size_t i = 0; i < std::size(kGameFiles); ++i) {
        if (path == kGameFiles[i])
            index = std::size(kTreeFiles) + 1 + i;
    }
    const std::string line = "[" + path + "]\n";
    std::string bytes;
    while (bytes.size() < 2000 + 301 * index)
        bytes += line;
    bytes.resize(2000 + 301 * index);
    return bytes;
}

void GameFolder::MoveInto(const std::wstring& folder) const {
    const std::wstring root(Path().begin(), Path().end());
    // Each pass makes one more folder on the way; the last takes the whole name, where find gives
    // npos and substr keeps everything.
    for (size_t slash = folder.find(L'\\');; slash = folder.find(L'\\', slash + 1)) {
        const std::wstring made = root + L"\\" + folder.substr(0, slash);
        if (!CreateDirectoryW(made.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a folder of the game's new place");
        if (slash == std::wstring::npos)
            break;
    }
    const std::wstring place = root + L"\\" + folder;
    // Moved by rename, so the files keep their bytes and attributes.
    for (const wchar_t* part : {L"models", L"data", L"Duzuruzo5"}) {
        if (!MoveFileW((root + L"\\" + part).c_str(), (place + L"\\" + part).c_str()))
            throw std::runtime_error("cannot move the game to its new place");
    }
    if (!SetCurrentDirectoryW(place.c_str()))
        throw std::runtime_error("cannot work in the game's new place");
}

std::vector<std::string> GameFolder::StrayFiles() {
    std::vector<std::string> strays;
    for (const char* folder : {"models", "data"}) {
        for (const std::string& file : FilesBelow(folder)) {
            // An exact, case-sensitive match: a game file spelled otherwise counts as a stray.
            if (std::find_if(std::begin(kGameFiles), std::end(kGameFiles), [&](const char* game) {
                    return file == game;
                }) == std::end(kGameFiles))
                strays.push_back(file);
        }
    }
    return strays;
}
