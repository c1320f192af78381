#pragma once
// The program's one window: the banner, three frames of two buttons each, and the credits.

#include <windows.h>

// Registers the window's class, then creates and shows the window, centred on its screen. Returns
// null if it could not be created. The calling thread must be in a COM apartment: the banner is
// decoded by the platform's imaging component.
HWND CreateMainWindow(HINSTANCE instance, int showCommand);
