#pragma once
// Form1, the program's one window: the banner, three frames of two buttons each, and the credits.

#include "banner.h"

#include <windows.h>

// Creates and shows the window, centred on its screen. Returns null if it could not be created.
// The window takes the early banner's bitmap if it gets the DPI the banner was decoded for, and
// decodes its own otherwise; the early banner must outlive the window.
HWND CreateMainWindow(HINSTANCE instance, int showCommand, EarlyBanner& banner);
