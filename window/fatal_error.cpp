/*
 * Shows a failure's system text in a task-modal box titled with the program's name, then exits
 * with its code.
 */
#include "fatal_error.h"

#include "platform/error_text.h"
#include "app_identity.h"

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    ReportFatal(exception->ExceptionRecord->ExceptionCode);
}

} // namespace

void ReportFatal(DWORD code) {
    MessageBoxW(nullptr, SystemErrorText(code).c_str(), kAppTitle,
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    // Code 0 would read as success, so it exits as 1.
    ExitProcess(code ? code : 1);
}

void InstallCrashReport() {
    SetUnhandledExceptionFilter(ReportCrash);
}
