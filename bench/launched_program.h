#pragma once
// A window program started by the benchmark and driven from outside, as a player would: it is
// started in a folder, its window found by class, its buttons clicked. No wait on it can hang:
// each has a time limit, and a message box the program shows ends the run with the box's text.

#include "platform/handles.h"

#include <windows.h>

#include <string>

class LaunchedProgram {
  public:
    // Starts the program with the folder as its current directory and returns once a visible
    // top-level window of the class is there, the program has become idle, and its windows have
    // painted and answer messages. StartSeconds() covers all of that, from just before
    // CreateProcess.
    LaunchedProgram(const std::wstring& program, const std::wstring& folder,
                    const wchar_t* windowClass);
    // Ends the program if Close() was not reached, so that no failed run leaves one behind.
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    double StartSeconds() const { return startSeconds_; }
    HWND Window() const { return window_; }

    // The most memory the process has held so far (GetProcessMemoryInfo).
    SIZE_T PeakWorkingSet() const;

    // Clicks the control with BM_CLICK, which returns once the click's handler has finished, then
    // waits until the windows have painted and answer again. Returns the seconds from the click
    // to that answer.
    double Click(int controlId);

    // Closes the window as the player would and waits for the program to end with exit code 0.
    void Close();

  private:
    // Runs work, which waits on the program, on a thread of its own, while this one watches the
    // program: a message box, the program's end or the time limit ends the run.
    void RunWatched(LPTHREAD_START_ROUTINE work, void* data, double limitSeconds,
                    const wchar_t* during);
    // Which dialogs end the run: the program's own message boxes at once, and, unless told
    // otherwise, any other dialog (the shell's progress window may come and go) once it has
    // stayed up for a second.
    enum class Dialogs { OwnAndOthers, OwnOnly };
    // Throws if the program shows such a dialog (its text is the error) or has ended.
    void ThrowIfStopped(const wchar_t* during, Dialogs watched = Dialogs::OwnAndOthers);
    [[noreturn]] void Fail(const std::wstring& message);

    std::wstring name_;
    KernelHandle process_;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
    double startSeconds_ = 0;
    HWND dialogSeen_ = nullptr;
    double dialogSeenAt_ = 0;
};
