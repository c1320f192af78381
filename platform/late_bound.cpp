/*
 * Looks up Windows functions newer than the oldest supported system by name, and falls back to
 * older calls where the system lacks them. The search covers only DLLs the program has already
 * loaded and loads none of them. Most lookups are kept in function-local statics, so the search
 * runs once, on the first call. WindowDpi falls back to SystemDpi, which falls back to GDI's
 * screen DPI and then to 96.
 */
#include "late_bound.h"

#include "handles.h"

namespace {

// The function of that name in a DLL the program has loaded already, or null.
template <typename Function> Function Find(const wchar_t* dll, const char* name) {
    // The cast through void* turns GetProcAddress's FARPROC into whatever function pointer type
    // the caller names.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(dll), name)));
}

UINT SystemDpi() {
    using GetDpiForSystemFn = UINT(WINAPI*)();
    // This is static, so the pointer, null included, is found once and reused.
    static const auto getDpiForSystem = Find<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
    if (getDpiForSystem) {
        // An answer of 0 is taken as no answer and falls through to GDI.
        if (const UINT dpi = getDpiForSystem())
            return dpi;
    }
    const WindowDC screen(nullptr);
    const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSX);
    // A non-positive answer gives 96, the DPI of 100% scaling.
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

} // namespace

void LoadDllsFromSystemFolderOnly() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories =
        Find<SetDefaultDllDirectoriesFn>(L"kernel32.dll", "SetDefaultDllDirectories");
    // Without the function the search order is left as it is, and nothing is reported.
    if (setDefaultDllDirectories)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void ScaleNonClientAreaForDpi(HWND window) {
    using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
    static const auto enableNonClientDpiScaling =
        Find<EnableNonClientDpiScalingFn>(L"user32.dll", "EnableNonClientDpiScaling");
    if (enableNonClientDpiScaling)
        enableNonClientDpiScaling(window);
}

UINT WindowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = Find<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    return SystemDpi();
}

bool RunsUnderWine() {
    // FARPROC only tests that the export is present. The answer is computed once.
    static const bool wine = Find<FARPROC>(L"ntdll.dll", "wine_get_version") != nullptr;
    return wine;
}

RECT WindowRectForClient(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
    using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustWindowRectExForDpi =
        Find<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT rect{0, 0, width, height};
    // A missing function and a failed call both fall back to AdjustWindowRectEx, which ignores
    // `dpi`. The rectangle grows outward from {0, 0, width, height}, so left and top turn negative
    // by the frame's size.
    if (!adjustWindowRectExForDpi || !adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return rect;
}
