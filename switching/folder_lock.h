#pragma once
// One switch at a time in a game folder, across every copy of the program: a player who starts the
// program twice and clicks in both must not have one copy tidy away the files the other is still
// writing. The lock is a named mutex, which the system releases (as abandoned) when its holder is
// killed; the next switch then tidies up after the one that was cut short.

#include "platform/handles.h"

#include <windows.h>

#include <string>

// The name of the lock of the current folder.
std::wstring GameFolderLockName();

class GameFolderLock {
  public:
    // Waits for the switch that holds the current folder's lock, if any, to end.
    GameFolderLock();
    ~GameFolderLock();
    GameFolderLock(const GameFolderLock&) = delete;
    GameFolderLock& operator=(const GameFolderLock&) = delete;

    // ERROR_SUCCESS once the lock is held; otherwise why it could not be taken.
    DWORD Error() const { return error_; }

  private:
    KernelHandle mutex_;
    DWORD error_ = ERROR_SUCCESS;
};
