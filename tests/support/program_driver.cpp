/*
 * Runs the program under test as a separate process and drives it with real keyboard and mouse
 * input through SendInput, then reads its windows and the screen back. Every wait goes through
 * WaitUntil or a Win32 wait, with its timeout stretched by Scaled, and WaitIdle after an action
 * lets the window thread catch up before a check. RunningProgram holds the process, its first
 * thread's id and its main window; the free functions and Screenshot work on any window handle.
 */
#include "program_driver.h"

#include "platform/text.h"
#include "tests/harness/window_reading.h"
#include "window/app_identity.h"
#include "temp_folder.h"
#include "tests/harness/wait_factor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// The first visible window of the process with this class, or null.
HWND FindWindowOf(DWORD processId, const wchar_t* className) {
    const std::vector<HWND> windows = VisibleWindows(processId, className);
    return windows.empty() ? nullptr : windows.front();
}

void Send(INPUT* inputs, UINT count) {
    SendInput(count, inputs, sizeof(INPUT));
    // Gives the injected input a scaled pause to be taken up before the next step.
    Sleep(Scaled(30));
}

} // namespace

std::wstring ProgramPath(const wchar_t* variable) {
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(variable, path, MAX_PATH);
    // An unset variable leaves the buffer zeroed, which gives an empty path that RunningProgram
    // rejects.
    return path;
}

// The conditions ask the Wine server or the X server (the windows, the pointer, a file): where
// everything is slower, they are asked as much less often (see modal_watchdog.cpp).
bool WaitUntil(const std::function<bool()>& condition, DWORD unscaledMilliseconds) {
    const ULONGLONG deadline = GetTickCount64() + Scaled(unscaledMilliseconds);
    for (;;) {
        // The condition is tried before the deadline, so it is asked at least once even with a
        // zero timeout.
        if (condition())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        // Polls every 25 ms, unscaled.
        Sleep(Scaled(25));
    }
}

RunningProgram::RunningProgram(const std::string& folder, const std::wstring& program) {
    if (program.empty())
        throw std::runtime_error("no program to start: DUZURUZ_EXE names none");
    // Quoted so that the program's first argument is the whole path even when it has spaces.
    std::wstring commandLine = L"\"" + program + L"\"";
    // Widened one char at a time, so the folder arrives intact only if it is plain ASCII.
    const std::wstring directory(folder.begin(), folder.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.c_str(), &startup, &started))
        throw std::runtime_error("cannot start the program, error " +
                                 std::to_string(GetLastError()));
    process_ = KernelHandle(started.hProcess);
    // The thread handle is held only within this scope; the thread's id is kept for
    // GetGUIThreadInfo.
    const KernelHandle thread(started.hThread);
    processId_ = started.dwProcessId;
    threadId_ = started.dwThreadId;
    // Waits until the program has started taking input, then polls for its main window for up to
    // 15 s, unscaled.
    WaitForInputIdle(process_.Get(), Scaled(10000));
    // The lambda stores each search result in window_, so the result of the last attempt is kept.
    WaitUntil([&] { return (window_ = FindWindowOf(processId_, kMainWindowClass)) != nullptr; },
              15000);
    if (!window_)
        throw std::runtime_error("the program showed no window");
    // Brought to the foreground so that the keystrokes sent with SendInput reach it.
    SetForegroundWindow(window_);
    WaitIdle();
}

RunningProgram::~RunningProgram() {
    // A zero wait that times out means the process is still running.
    if (WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), Scaled(5000));
    }
}

HWND RunningProgram::FocusedWindow() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(threadId_, &info);
    // Null if the thread has no focused window or the call fails, since info starts zeroed.
    return info.hwndFocus;
}

void RunningProgram::WaitIdle() const {
    // A message sent to the window returns once the window's thread has got to it.
    DWORD_PTR result = 0;
    // WM_NULL does nothing, and SMTO_NORMAL bounds the wait if the thread does not answer.
    SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, Scaled(10000), &result);
    // Then waits until the process is waiting for input with nothing pending.
    WaitForInputIdle(process_.Get(), Scaled(10000));
}

DWORD RunningProgram::WaitForExit(DWORD unscaledMilliseconds) {
    // STILL_ACTIVE is left in place when the wait times out.
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process_.Get(), Scaled(unscaledMilliseconds)) == WAIT_OBJECT_0)
        GetExitCodeProcess(process_.Get(), &code);
    return code;
}

HWND RunningProgram::WaitForDialog(DWORD unscaledMilliseconds) const {
    HWND dialog = nullptr;
    // #32770 is the system dialog class, which message boxes use.
    WaitUntil([&] { return (dialog = FindWindowOf(processId_, L"#32770")) != nullptr; },
              unscaledMilliseconds);
    return dialog;
}

void RunningProgram::ExpectNoDialog() const {
    WaitIdle();
    // WaitIdle comes first, so a box the program was about to show is already up.
    if (const HWND dialog = FindWindowOf(processId_, L"#32770")) {
        ADD_FAILURE() << "unexpected dialog: " << Narrow(WindowTexts(dialog));
        // Posted, not sent, so the test does not wait on the box.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
}

HWND RunningProgram::ExpectBox(std::initializer_list<const wchar_t*> phrases) const {
    const HWND box = WaitForDialog(kUnscaledPatience);
    if (!box) {
        ADD_FAILURE() << "no message box came";
        return nullptr;
    }
    // The caption must be the program's title exactly.
    EXPECT_EQ(WindowText(box), kAppTitle);
    EXPECT_NE(GetDlgItem(box, IDOK), nullptr) << "an OK button";
    // A Cancel button would mean a box with more than OK.
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr) << "only an OK button";
    const std::wstring text = MessageBoxText(box);
    for (const wchar_t* phrase : phrases)
        EXPECT_NE(text.find(phrase), std::wstring::npos) << Narrow(text);
    return box;
}

void RunningProgram::CloseBox(HWND box) const {
    // Posted, so the test is not held inside the box's modal loop while OK is clicked.
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kUnscaledPatience)) << "OK closes it";
    WaitIdle();
}

void RunningProgram::ExpectClickSwitches(int buttonId, const std::string& gameFile,
                                         const std::string& expected) const {
    ClickControl(Control(buttonId));
    // Polled, because the file may be written after the click has been taken up; the whole content
    // is compared.
    EXPECT_TRUE(WaitUntil([&] { return ReadBytes(gameFile) == expected; }, kUnscaledPatience))
        << "the window keeps working: " << gameFile << " is not switched";
    // A box that arrives after the write still fails the test.
    ExpectNoDialog();
}

void PressKey(WORD key, Modifier modifier) {
    INPUT inputs[4] = {};
    UINT count = 0;
    // Appends one keyboard event; at most four fit: Shift down, key down, key up, Shift up.
    auto add = [&](WORD virtualKey, DWORD flags) {
        inputs[count].type = INPUT_KEYBOARD;
        inputs[count].ki.wVk = virtualKey;
        inputs[count].ki.dwFlags = flags;
        ++count;
    };
    if (modifier == Modifier::Shift)
        add(VK_SHIFT, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    if (modifier == Modifier::Shift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    // All events go in one SendInput call, so no other input is interleaved with them.
    Send(inputs, count);
}

void ClickAt(POINT point) {
    const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute coordinates run from 0 to 65535 across the screen, e.g. x = 500 on a 1920-wide
        // screen gives MulDiv(500, 65535, 1919) = 17075.
        input.mi.dx = MulDiv(point.x, 65535, width);
        input.mi.dy = MulDiv(point.y, 65535, height);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    // The move goes through the X server; on a slow machine a press sent with it can arrive
    // before the pointer has moved and land on whatever was under it. So the press waits until
    // the pointer is there (the scaling above may round by a pixel).
    Send(inputs, 1);
    const bool arrived = WaitUntil(
        [&] {
            POINT cursor{};
            return GetCursorPos(&cursor) && std::abs(cursor.x - point.x) <= 1 &&
                   std::abs(cursor.y - point.y) <= 1;
        },
        5000);
    if (!arrived)
        throw std::runtime_error("the mouse pointer did not reach (" + std::to_string(point.x) +
                                 "," + std::to_string(point.y) + ")");
    // The press and the release go together once the pointer is in place.
    Send(inputs + 1, 2);
}

void ClickControl(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    // Integer halves: a control spanning 100 to 175 is clicked at 137.
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

RECT RectInParent(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    // Maps both corners, with the RECT read as two POINTs, from screen coordinates to the parent's
    // client coordinates.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

Screenshot::Screenshot(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
    // One DWORD per pixel, row after row.
    pixels_.resize(static_cast<size_t>(width_) * height_);
    const WindowDC screen(nullptr);
    const MemoryDC memory(CreateCompatibleDC(screen.Get()));
    const GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width_, height_));
    {
        // The bitmap is selected out again at the end of this scope, before GetDIBits, which needs
        // it not to be selected into a DC.
        const SelectedObject selected(memory.Get(), bitmap.Get());
        // Copies from the screen rather than from the window, so anything covering the window is
        // captured too.
        BitBlt(memory.Get(), 0, 0, width_, height_, screen.Get(), rect.left, rect.top, SRCCOPY);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    // A negative height asks for top-down rows, so row 0 is the top, as Pixel indexes it.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(memory.Get(), bitmap.Get(), 0, static_cast<UINT>(height_), pixels_.data(), &info,
              DIB_RGB_COLORS);
}

COLORREF Screenshot::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return CLR_INVALID;
    const DWORD bgr = pixels_[static_cast<size_t>(y) * width_ + x];
    // Each DIB pixel holds blue in its low byte, so the bytes are swapped into COLORREF's order,
    // which has red low.
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}
