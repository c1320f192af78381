#pragma once
// Drives the real program from outside, as a person would: starts it in a folder, finds its
// window, types and clicks with real input, reads what is on the screen, and notices dialogs
// (what windows say is read with ../../platform/window_reading.h).
// Every wait has a timeout. Timeouts are given unscaled, as an ordinary machine needs them; each
// wait stretches its own by the wait factor (support/wait_factor.h).

#include "platform/handles.h"

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// How long to wait for something the program should do, unscaled. Generous, because a loaded
// machine can be slow; a passing test never waits this long.
inline constexpr DWORD kUnscaledPatience = 20000;

// The program under test, or another build of it, from the variable the test runner sets.
std::wstring ProgramPath(const wchar_t* variable = L"DUZURUZ_EXE");

class RunningProgram {
  public:
    // Starts the program (the one under test unless another build of it is named) with the given
    // folder as its current directory and waits until its window is shown and idle.
    explicit RunningProgram(const std::string& folder, const std::wstring& program = ProgramPath());
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    DWORD ProcessId() const { return processId_; }
    HWND FocusedWindow() const;

    // Waits until the program has handled everything sent to it so far.
    void WaitIdle() const;
    // Waits for the program to end; returns its exit code, or STILL_ACTIVE after the timeout.
    DWORD WaitForExit(DWORD unscaledMilliseconds);

    // A visible dialog of the program's (a message box), or null after the timeout.
    HWND WaitForDialog(DWORD unscaledMilliseconds) const;
    // Fails the test with the text of a dialog the test did not expect, and closes it. Once the
    // program is idle, any box it was to show is up.
    void ExpectNoDialog() const;

    // Waits for the program's box and checks it as the program shows its boxes: captioned with
    // the program's title, with an OK button alone, and saying each of the phrases. Returns it,
    // still up, or null (a failure) if none came.
    HWND ExpectBox(std::initializer_list<const wchar_t*> phrases) const;
    // Closes the box with OK and waits until the program is idle again.
    void CloseBox(HWND box) const;
    // Clicks the button and checks that it switches: the game file comes to hold the expected
    // bytes, and no box comes.
    void ExpectClickSwitches(int buttonId, const std::string& gameFile,
                             const std::string& expected) const;

  private:
    KernelHandle process_;
    DWORD processId_ = 0;
    DWORD threadId_ = 0; // the program's first thread, which runs its window
    HWND window_ = nullptr;
};

enum class Modifier { None, Shift };
void PressKey(WORD key, Modifier modifier = Modifier::None);
void ClickAt(POINT point); // in screen coordinates
void ClickControl(HWND control);

// A control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control);

// A copy of what the screen shows inside a window's rectangle.
class Screenshot {
  public:
    explicit Screenshot(HWND hwnd);
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF Pixel(int x, int y) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> pixels_;
};

// Polls a condition until it holds or the time (stretched by the wait factor) runs out.
bool WaitUntil(const std::function<bool()>& condition, DWORD unscaledMilliseconds);
