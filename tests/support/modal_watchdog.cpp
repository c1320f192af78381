#include "modal_watchdog.h"

#include "wait_factor.h"

namespace {

std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[1024] = {};
    // WM_GETTEXT with a timeout: the window may belong to a thread that is busy.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, Scaled(1000), &length);
    return std::wstring(buffer, wcsnlen(buffer, std::size(buffer)));
}

BOOL CALLBACK AppendChildText(HWND child, LPARAM texts) {
    const std::wstring text = TextOf(child);
    if (!text.empty())
        *reinterpret_cast<std::wstring*>(texts) += L" | " + text;
    return TRUE;
}

} // namespace

std::wstring WindowTexts(HWND hwnd) {
    std::wstring texts = L"\"" + TextOf(hwnd) + L"\"";
    EnumChildWindows(hwnd, AppendChildText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

ModalWatchdog::ModalWatchdog(DWORD processId)
    : processId_(processId), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      thread_(CreateThread(nullptr, 0, Watch, this, 0, nullptr)) {}

ModalWatchdog::~ModalWatchdog() {
    SetEvent(stop_);
    WaitForSingleObject(thread_, Scaled(10000));
    CloseHandle(thread_);
    CloseHandle(stop_);
}

std::vector<std::wstring> ModalWatchdog::Seen() {
    AcquireSRWLockShared(&lock_);
    std::vector<std::wstring> seen = seen_;
    ReleaseSRWLockShared(&lock_);
    return seen;
}

DWORD WINAPI ModalWatchdog::Watch(void* self) {
    auto* watchdog = static_cast<ModalWatchdog*>(self);
    while (WaitForSingleObject(watchdog->stop_, 100) == WAIT_TIMEOUT)
        EnumWindows(Inspect, reinterpret_cast<LPARAM>(watchdog));
    return 0;
}

BOOL CALLBACK ModalWatchdog::Inspect(HWND hwnd, LPARAM self) {
    auto* watchdog = reinterpret_cast<ModalWatchdog*>(self);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != watchdog->processId_ || !IsWindowVisible(hwnd))
        return TRUE;
    const std::wstring texts = WindowTexts(hwnd);
    AcquireSRWLockExclusive(&watchdog->lock_);
    watchdog->seen_.push_back(texts);
    ReleaseSRWLockExclusive(&watchdog->lock_);
    // Dialogs take Cancel; other windows are asked to close.
    PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}
