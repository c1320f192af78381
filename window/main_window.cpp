#include "main_window.h"

#include "platform/handles.h"
#include "platform/late_bound.h"
#include "resources/resource_ids.h"
#include "switching/switch_files.h"
#include "app_identity.h"
#include "banner.h"
#include "dpi.h"
#include "layout.h"
#include "message_box.h"

#include <memory>

namespace {

// A sizeable frame without minimise and maximise boxes; resizing moves nothing.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr COLORREF kBlue = RGB(0, 0, 255);

// What the window keeps between messages. CreateMainWindow makes it and hands it over with the
// window's creation; the window holds it from WM_NCCREATE to WM_NCDESTROY, so every handler has it.
struct MainWindowState {
    HWND hwnd = nullptr;
    HINSTANCE instance = nullptr;
    GdiObject<HFONT> font;
    GdiObject<HBITMAP> banner; // none when the picture cannot be decoded: nothing is drawn
    HWND focus = nullptr;   // the button to give the focus back to when the window is reactivated
    bool switching = false; // a click's switch is running (and may be pumping messages)
};

MainWindowState* StateOf(HWND hwnd) {
    return reinterpret_cast<MainWindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Takes over the state CreateMainWindow made, and attaches it to the window.
void Attach(HWND hwnd, const CREATESTRUCTW& create) {
    MainWindowState* state =
        static_cast<std::unique_ptr<MainWindowState>*>(create.lpCreateParams)->release();
    state->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}

void Detach(HWND hwnd) {
    delete StateOf(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

// The font, the banner and the place of every control, for the window's DPI.
void ApplyDpi(MainWindowState& state, UINT dpi) {
    state.font = GdiObject<HFONT>(CreateFontW(
        FontHeight(kFontPoints, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg"));
    state.banner = LoadBanner(state.instance, dpi);
    LayOut(state.hwnd, dpi, state.font.Get());
}

// Sizes the window for its client area at the window's DPI and centres it on its screen.
void PlaceCentred(HWND hwnd, UINT dpi) {
    const RECT frame =
        WindowRectForClient(ScaleTwips(kClientWidthTwips, dpi), ScaleTwips(kClientHeightTwips, dpi),
                            kStyle, kExStyle, dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(hwnd, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnCreate(MainWindowState& state) {
    CreateControls(state.hwnd, state.instance);
    const UINT dpi = WindowDpi(state.hwnd);
    ApplyDpi(state, dpi);
    PlaceCentred(state.hwnd, dpi);
    // The button that has the focus when the window opens.
    state.focus = GetDlgItem(state.hwnd, IDC_COLOUR16);
}

// Drops the clicks and keys that arrived while the window took none, so that none of them runs a
// switch once it takes them again.
void DropQueuedInput() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
    }
}

// A click on a button chooses the option in its row of the control table (layout.cpp). For the
// length of the switch the window takes no other click and does not close: on Windows the shell's
// own dialogs (a question, an error with Retry) run a message loop on this thread in the middle of
// a copy, where a click would start a switch inside the switch and a close would take the window
// from under it. A flag keeps them out rather than disabling the window, which under Wine costs
// more than a millisecond a click in messages and repainting. Clicks and keys that came in the
// meantime are dropped, not run afterwards. What the switch has to tell is shown once it is over.
void OnCommand(MainWindowState& state, int id, int notification) {
    // Enter and Escape arrive as IDOK and IDCANCEL; the window has no default or cancel button.
    const ControlSpec* control = FindControl(id);
    if (notification != BN_CLICKED || !control || !control->option || state.switching)
        return;
    const HWND clicked = GetDlgItem(state.hwnd, id);
    state.switching = true;
    const Outcome outcome = Choose(*control->option);
    DropQueuedInput();
    // A refused click inside the switch took the focus to its button; it goes back, now, or when
    // the window is active again if it lost the activation meanwhile (OnActivate would otherwise
    // give the focus back to the button it had when it lost it).
    if (GetActiveWindow() != state.hwnd)
        state.focus = clicked;
    else if (GetFocus() != clicked)
        SetFocus(clicked);
    if (outcome)
        ShowMessageBox(state.hwnd, *outcome);
    state.switching = false;
}

// Closing is refused while a switch runs (see OnCommand); it is not kept for afterwards either.
bool OnClose(const MainWindowState& state) {
    return !state.switching;
}

void OnActivate(MainWindowState& state, WORD activation) {
    if (activation == WA_INACTIVE) {
        if (const HWND focus = GetFocus(); focus && IsChild(state.hwnd, focus))
            state.focus = focus;
    } else if (state.focus) {
        SetFocus(state.focus);
    }
}

LRESULT OnColourStatic(const MainWindowState& state, HDC dc, HWND child) {
    const ControlSpec* control = FindControl(GetDlgCtrlID(child));
    if (!control || control->look == LabelLook::SystemColours)
        return DefWindowProcW(state.hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(child));
    SetBkColor(dc, GetSysColor(COLOR_ACTIVEBORDER));
    SetTextColor(dc, control->look == LabelLook::BlueOnActiveBorderColour
                         ? kBlue
                         : GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_ACTIVEBORDER));
}

void OnDrawItem(const MainWindowState& state, const DRAWITEMSTRUCT& item) {
    if (item.CtlID != IDC_BANNER || !state.banner)
        return;
    BITMAP size{};
    GetObjectW(state.banner.Get(), sizeof(size), &size);
    const MemoryDC memory(CreateCompatibleDC(item.hDC));
    const SelectedObject selected(memory.Get(), state.banner.Get());
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.bmWidth, size.bmHeight, memory.Get(),
           0, 0, SRCCOPY);
}

void OnDpiChanged(MainWindowState& state, UINT dpi, const RECT& suggested) {
    SetWindowPos(state.hwnd, nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDpi(state, dpi);
}

LRESULT HandleMessage(MainWindowState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        ScaleNonClientAreaForDpi(state.hwnd);
        break; // the default handling sets the caption
    case WM_CREATE:
        OnCreate(state);
        return 0;
    case WM_CLOSE:
        if (!OnClose(state))
            return 0;
        break; // the default handling destroys the window
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        OnCommand(state, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        OnActivate(state, LOWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        return OnColourStatic(state, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        OnDrawItem(state, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DPICHANGED:
        OnDpiChanged(state, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    return DefWindowProcW(state.hwnd, message, wParam, lParam);
}

// Nothing here throws: running out of memory ends the program with the last-resort report
// (window/out_of_memory.cpp), as does any failure the C++ library would throw for (see
// window/gnu_runtime.cpp).
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        Attach(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    MainWindowState* state = StateOf(hwnd);
    // Only WM_GETMINMAXINFO comes before WM_NCCREATE, and the default is all it needs.
    if (!state)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = HandleMessage(*state, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        Detach(hwnd);
    return result;
}

} // namespace

HWND CreateMainWindow(HINSTANCE instance, int showCommand) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&windowClass))
        return nullptr;

    // Handed to the window with its creation: WM_NCCREATE takes it from here, WM_NCDESTROY
    // deletes it. A window that fails before WM_NCCREATE leaves it here, to be freed on return.
    auto state = std::make_unique<MainWindowState>();
    state->instance = instance;
    const HWND hwnd =
        CreateWindowExW(kExStyle, kMainWindowClass, kMainWindowCaption, kStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, &state);
    if (!hwnd)
        return nullptr;
    // Shown, the window is activated, and its activation gives the focus to "16 Colours (FPS+)".
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    return hwnd;
}
