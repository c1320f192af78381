// The shell's file operation as it behaves on Windows when it shows a dialog of its own (a
// question, an error with Retry and Cancel): the dialog's message loop runs the program's
// messages on the program's own thread in the middle of the copy, clicks on its window included.
// Wine's shell shows no such dialogs, so the window tests link this in place of
// switching/shell_operation.cpp: the copy, then a loop like a dialog's until the event named by
// DUZURUZ_PUMP_UNTIL is set (the test's clicks are done), or for two seconds without one.

#include "platform/handles.h"
#include "switching/shell_operation.h"
#include "tests/harness/wait_factor.h"

namespace {

// Runs the thread's messages until the event is set or the time is up.
void PumpMessages(HANDLE until, DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        const DWORD waited = MsgWaitForMultipleObjects(until ? 1 : 0, &until, FALSE,
                                                       static_cast<DWORD>(end - now), QS_ALLINPUT);
        if (until && waited == WAIT_OBJECT_0)
            return;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

} // namespace

ShellOutcome RunShellOperation(SHFILEOPSTRUCTA& request) {
    SetLastError(ERROR_SUCCESS);
    const int result = SHFileOperationA(&request);
    const DWORD lastError = GetLastError();
    const ShellOutcome outcome{result, lastError, request.fAnyOperationsAborted};

    wchar_t name[64] = {};
    GetEnvironmentVariableW(L"DUZURUZ_PUMP_UNTIL", name, 64);
    const KernelHandle until(name[0] ? OpenEventW(SYNCHRONIZE, FALSE, name) : nullptr);
    PumpMessages(until.Get(), until ? Scaled(60000) : 2000);
    return outcome;
}
