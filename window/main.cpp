// Start-up: the program reads nothing (no command line, settings or registry) and works on the
// files of the folder it is started in.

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
    InstallCrashReport();
    return Run(instance, showCommand);
}
