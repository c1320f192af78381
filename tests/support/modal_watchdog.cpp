#include "modal_watchdog.h"

#include "tests/harness/window_reading.h"
#include "tests/harness/wait_factor.h"

ModalWatchdog::ModalWatchdog(DWORD processId)
    : processId_(processId), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      thread_(CreateThread(nullptr, 0, Watch, this, 0, nullptr)) {}

ModalWatchdog::~ModalWatchdog() {
    SetEvent(stop_.Get());
    WaitForSingleObject(thread_.Get(), Scaled(10000));
}

std::vector<std::wstring> ModalWatchdog::Seen() {
    AcquireSRWLockShared(&lock_);
    std::vector<std::wstring> seen = seen_;
    ReleaseSRWLockShared(&lock_);
    return seen;
}

// A look at the windows asks the Wine server about each one, and where everything is slower it
// looks as much less often, so that its looks keep to their share of the processor.
DWORD WINAPI ModalWatchdog::Watch(void* self) {
    auto* watchdog = static_cast<ModalWatchdog*>(self);
    while (WaitForSingleObject(watchdog->stop_.Get(), Scaled(100)) == WAIT_TIMEOUT)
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
