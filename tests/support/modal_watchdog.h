#pragma once
// Watches for windows that the code under test opens by surprise (the shell's dialogs, say). A
// test under Wine must fail with the window's text, not hang until someone clicks it away: each
// window seen is recorded and then closed.

#include "platform/handles.h"

#include <windows.h>

#include <string>
#include <vector>

class ModalWatchdog {
  public:
    // Watches the windows of the given process (this one by default).
    explicit ModalWatchdog(DWORD processId = GetCurrentProcessId());
    ~ModalWatchdog();
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    // The caption and texts of every window closed so far.
    std::vector<std::wstring> Seen();

  private:
    static DWORD WINAPI Watch(void* self);
    static BOOL CALLBACK Inspect(HWND hwnd, LPARAM self);

    DWORD processId_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    std::vector<std::wstring> seen_;
    KernelHandle stop_;
    KernelHandle thread_; // last, so that the thread starts once all it uses is there
};
