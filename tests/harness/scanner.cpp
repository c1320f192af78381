// What an antivirus, the search indexer or a cloud-sync client does on a player's machine: it
// watches folders and opens each file that appears or is renamed there for a moment, to read it.
// Wine does none of that, so the tests run this beside the program.
//
// Usage: scanner read|read-delete HOLD_MILLISECONDS FOLDER...
// Each new or renamed file in the folders is held open for HOLD_MILLISECONDS, sharing reading
// only ("read"), or reading and deleting ("read-delete", as most scanners do). A file that cannot
// be opened yet (the shell is still writing it) is tried again for a second. The scanner prints
// "ready" once it watches, and ends once a line arrives on its input (or the input ends) and its
// holds are over, printing "held N", N being how many files it held.

#include "platform/handles.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

DWORD g_shareMode = FILE_SHARE_READ;
DWORD g_holdMilliseconds = 300;
LONG g_held = 0;
KernelHandle g_stop; // set when the scanner is to end

struct Hold {
    std::wstring path;
};

DWORD WINAPI HoldFile(void* parameter) {
    const Hold* hold = static_cast<Hold*>(parameter);
    const ULONGLONG giveUp = GetTickCount64() + 1000;
    for (;;) {
        const KernelHandle file(CreateFileW(hold->path.c_str(), GENERIC_READ, g_shareMode, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            InterlockedIncrement(&g_held);
            Sleep(g_holdMilliseconds);
            break;
        }
        const DWORD error = GetLastError();
        const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!busy || GetTickCount64() > giveUp)
            break; // gone already, or a folder
        Sleep(5);
    }
    delete hold;
    return 0;
}

struct Watch {
    std::wstring folder;
    KernelHandle watching{CreateEventW(nullptr, TRUE, FALSE, nullptr)}; // set once it watches
    std::vector<KernelHandle> holds;
};

// Watches one folder until the scanner is stopped, and starts a hold for each new or renamed file.
DWORD WINAPI WatchFolder(void* parameter) {
    Watch& watch = *static_cast<Watch*>(parameter);
    const KernelHandle folder(
        CreateFileW(watch.folder.c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    const KernelHandle changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!folder || !changed)
        return 1;
    alignas(DWORD) BYTE buffer[16384];
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = changed.Get();
        if (!ReadDirectoryChangesW(folder.Get(), buffer, sizeof(buffer), FALSE,
                                   FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped, nullptr))
            return 1;
        SetEvent(watch.watching.Get());
        const HANDLE events[] = {changed.Get(), g_stop.Get()};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIo(folder.Get());
            DWORD ignored = 0;
            GetOverlappedResult(folder.Get(), &overlapped, &ignored, TRUE);
            return 0;
        }
        DWORD size = 0;
        if (!GetOverlappedResult(folder.Get(), &overlapped, &size, FALSE))
            return 1;
        for (DWORD offset = 0; size != 0;) {
            const auto* note = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + offset);
            if (note->Action == FILE_ACTION_ADDED || note->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                auto* hold =
                    new Hold{watch.folder + L"\\" +
                             std::wstring(note->FileName, note->FileNameLength / sizeof(wchar_t))};
                watch.holds.emplace_back(CreateThread(nullptr, 0, HoldFile, hold, 0, nullptr));
            }
            if (note->NextEntryOffset == 0)
                break;
            offset += note->NextEntryOffset;
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4 || (std::wcscmp(argv[1], L"read") != 0 && std::wcscmp(argv[1], L"read-delete")))
        return 100;
    if (std::wcscmp(argv[1], L"read-delete") == 0)
        g_shareMode |= FILE_SHARE_DELETE;
    g_holdMilliseconds = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
    g_stop = KernelHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));

    std::vector<Watch> watches(static_cast<size_t>(argc - 3));
    std::vector<KernelHandle> watchers;
    for (int i = 3; i < argc; ++i) {
        watches[static_cast<size_t>(i - 3)].folder = argv[i];
        watchers.emplace_back(CreateThread(nullptr, 0, WatchFolder,
                                           &watches[static_cast<size_t>(i - 3)], 0, nullptr));
    }
    for (const Watch& watch : watches) {
        const HANDLE events[] = {watch.watching.Get(), watchers[&watch - watches.data()].Get()};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
            std::fwprintf(stdout, L"cannot watch %ls\n", watch.folder.c_str());
            return 101;
        }
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    char line[8];
    std::fgets(line, sizeof(line), stdin);
    SetEvent(g_stop.Get());
    for (const KernelHandle& watcher : watchers)
        WaitForSingleObject(watcher.Get(), INFINITE);
    for (const Watch& watch : watches) {
        for (const KernelHandle& hold : watch.holds)
            WaitForSingleObject(hold.Get(), INFINITE);
    }
    std::printf("held %ld\n", g_held);
    std::fflush(stdout);
    return 0;
}
