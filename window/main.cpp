// Start-up: the program reads no command line and keeps no settings; it works on the files of the
// folder it is started in, and reads the registry only to name why Windows refused a change
// (Controlled folder access, switching/refusal.cpp).

#include "platform/com_apartment.h"
#include "platform/handles.h"
#include "platform/late_bound.h"
#include "fatal_error.h"
#include "main_window.h"

#include <windows.h>

namespace {

int Run(HINSTANCE instance, int showCommand) {
    const ComApartment com;
    const HWND window = CreateMainWindow(instance, showCommand);
    if (!window)
        ReportFatal(GetLastError());

    MSG message;
    BOOL received;
    while ((received = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (received == -1)
            ReportFatal(GetLastError());
        // The dialog manager gives the window Tab, Shift+Tab and Space on the buttons.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    LoadDllsFromSystemFolderOnly();
    // A drive that drops out fails the call at hand, which the program reports naming the file,
    // instead of raising Windows' own box that asks for the disk.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    InstallCrashReport();
    return Run(instance, showCommand);
}
