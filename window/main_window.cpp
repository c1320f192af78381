#include "main_window.h"

#include "../platform/handles.h"
#include "../platform/late_bound.h"
#include "../resources/resource_ids.h"
#include "app_identity.h"
#include "banner.h"
#include "dpi.h"
#include "fatal_error.h"
#include "layout.h"
#include "message_box_reporter.h"

#include <new>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

constexpr wchar_t kCaption[] = L"Duzuruz o5";
// A sizeable frame without minimise and maximise boxes; resizing moves nothing.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr COLORREF kBlue = RGB(0, 0, 255);

struct Form1 {
    HWND hwnd = nullptr;
    HINSTANCE instance = nullptr;
    UINT dpi = 96;
    GdiObject<HFONT> font;
    GdiObject<HBITMAP> banner;
    HWND focus = nullptr; // the button to give the focus back to when the window is reactivated
};

Form1* FormOf(HWND hwnd) {
    return reinterpret_cast<Form1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void ApplyDpi(Form1& form, UINT dpi) {
    form.dpi = dpi;
    form.font = GdiObject<HFONT>(CreateFontW(
        FontHeight(kFontPoints, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg"));
    form.banner = LoadBanner(form.instance, dpi);
    LayOut(form.hwnd, dpi, form.font.Get());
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

bool OnCreate(HWND hwnd, const CREATESTRUCTW& create) {
    auto* form = new (std::nothrow) Form1;
    if (!form)
        return false;
    form->hwnd = hwnd;
    form->instance = create.hInstance;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    CreateControls(hwnd, create.hInstance);
    const UINT dpi = WindowDpi(hwnd);
    ApplyDpi(*form, dpi);
    PlaceCentred(hwnd, dpi);
    form->focus = GetDlgItem(hwnd, IDC_COLOUR16);
    return true;
}

void OnDestroy(HWND hwnd) {
    delete FormOf(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    PostQuitMessage(0);
}

void OnCommand(HWND hwnd, int id, int notification) {
    // Enter and Escape arrive as IDOK and IDCANCEL; the window has no default or cancel button.
    const ControlSpec* control = FindControl(id);
    if (notification != BN_CLICKED || !control || !control->action)
        return;
    MessageBoxReporter reporter(hwnd);
    control->action(reporter);
}

void OnActivate(Form1& form, bool active) {
    if (!active) {
        if (const HWND focus = GetFocus(); focus && IsChild(form.hwnd, focus))
            form.focus = focus;
    } else if (form.focus) {
        SetFocus(form.focus);
    }
}

LRESULT OnColourStatic(HWND hwnd, HDC dc, HWND child) {
    const ControlSpec* control = FindControl(GetDlgCtrlID(child));
    if (!control || control->look == LabelLook::Default)
        return DefWindowProcW(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(child));
    SetBkColor(dc, GetSysColor(COLOR_ACTIVEBORDER));
    SetTextColor(dc, control->look == LabelLook::ActiveBorderBlueText
                         ? kBlue
                         : GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_ACTIVEBORDER));
}

void OnDrawItem(Form1& form, const DRAWITEMSTRUCT& item) {
    if (item.CtlID != IDC_IMAGE1)
        return;
    if (!form.banner.Get())
        return;
    BITMAP size{};
    GetObjectW(form.banner.Get(), sizeof(size), &size);
    const MemoryDC memory(CreateCompatibleDC(item.hDC));
    SelectedObject selected(memory.Get(), form.banner.Get());
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.bmWidth, size.bmHeight, memory.Get(),
           0, 0, SRCCOPY);
}

void OnDpiChanged(Form1& form, UINT dpi, const RECT& suggested) {
    SetWindowPos(form.hwnd, nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDpi(form, dpi);
}

LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        ScaleNonClientAreaForDpi(hwnd);
    Form1* form = FormOf(hwnd);
    switch (message) {
    case WM_CREATE:
        return OnCreate(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
        OnDestroy(hwnd);
        return 0;
    case WM_COMMAND:
        OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        if (form)
            OnActivate(*form, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_CTLCOLORSTATIC:
        return OnColourStatic(hwnd, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        if (form)
            OnDrawItem(*form, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DPICHANGED:
        if (form)
            OnDpiChanged(*form, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // No exception may cross the system's frames; one that gets here is the last-resort error.
    try {
        return HandleMessage(hwnd, message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        ReportFatal(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        ReportFatal(ERROR_INTERNAL_ERROR);
    }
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
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&windowClass))
        return nullptr;

    const HWND hwnd = CreateWindowExW(kExStyle, kMainWindowClass, kCaption, kStyle, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return nullptr;
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    SetFocus(GetDlgItem(hwnd, IDC_COLOUR16));
    return hwnd;
}
