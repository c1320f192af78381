// The floor of start-up: the least a window does that starts as the program does. It has the
// program's manifest (common controls 6, per-monitor DPI awareness; banner_window.rc) and shows
// the program's banner as the program does: decoded by the window library's own code
// (window/banner.h) for the window's DPI as the window is made, in an owner-drawn picture at the
// banner's place in the program's control table. What the program takes beyond this is its
// buttons, frames, labels, fonts, icon and layout.

#include "platform/com_apartment.h"
#include "platform/handles.h"
#include "platform/late_bound.h"
#include "window/banner.h"
#include "window/dpi.h"
#include "window/layout.h"

#include <windows.h>

namespace {

constexpr wchar_t kClass[] = L"DuzuruzBenchBannerWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// The window's one thread is the only one that touches it.
GdiObject<HBITMAP> g_banner;

void OnCreate(HWND window) {
    const UINT dpi = WindowDpi(window);
    const TwipRect& place = FindControl(IDC_BANNER)->rect;
    CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW,
                    ScaleTwips(place.left, dpi), ScaleTwips(place.top, dpi),
                    ScaleTwips(place.width, dpi), ScaleTwips(place.height, dpi), window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BANNER)),
                    GetModuleHandleW(nullptr), nullptr);
    g_banner = LoadBanner(GetModuleHandleW(nullptr), dpi);
    const RECT frame = WindowRectForClient(ScaleTwips(kClientWidthTwips, dpi),
                                           ScaleTwips(kClientHeightTwips, dpi), kStyle, 0, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (!g_banner)
        return;
    BITMAP size{};
    GetObjectW(g_banner.Get(), sizeof(size), &size);
    const MemoryDC memory(CreateCompatibleDC(item.hDC));
    const SelectedObject selected(memory.Get(), g_banner.Get());
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.bmWidth, size.bmHeight, memory.Get(),
           0, 0, SRCCOPY);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DESTROY:
        g_banner = {};
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // The imaging component is a COM object, which the program reaches from its apartment.
    const ComApartment com;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClass;
    if (!RegisterClassExW(&windowClass))
        return 1;

    const HWND window = CreateWindowExW(0, kClass, L"Banner window", kStyle, CW_USEDEFAULT,
                                        CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
