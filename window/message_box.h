#pragma once

#include "app_identity.h"

#include <windows.h>

#include <string>

// Shows a text as the program shows every report of a switch: a modal stop box with one OK
// button over the window, captioned with the program's title.
inline void ShowMessageBox(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), kAppTitle, MB_OK | MB_ICONERROR);
}
