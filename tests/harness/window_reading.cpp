#include "window_reading.h"

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    std::vector<HWND> found;
};

// Window enumeration callbacks are CALLBACK functions, which a lambda cannot be on 32-bit x86.
BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window) &&
        ClassName(window) == search.className)
        search.found.push_back(window);
    return TRUE;
}

BOOL CALLBACK AppendChildText(HWND child, LPARAM texts) {
    if (const std::wstring text = WindowText(child); !text.empty())
        *reinterpret_cast<std::wstring*>(texts) += L" | " + text;
    return TRUE;
}

} // namespace

std::vector<HWND> VisibleWindows(DWORD processId, const wchar_t* className) {
    WindowSearch search{processId, className, {}};
    EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

std::wstring WindowText(HWND window) {
    wchar_t text[4096] = L"";
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != GetCurrentProcessId()) {
        // The system answers with the text it keeps for the window and sends the program nothing,
        // so reading neither waits for a busy program nor slows it down.
        GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    } else {
        // Here GetWindowTextW would send WM_GETTEXT and wait for as long as the window's thread
        // is busy.
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, 1000, &copied);
    }
    return std::wstring(text, wcsnlen(text, std::size(text)));
}

std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == L"Static")
            text += WindowText(child);
    }
    return text;
}

std::wstring WindowTexts(HWND window) {
    std::wstring texts = L"\"" + WindowText(window) + L"\"";
    EnumChildWindows(window, AppendChildText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}
