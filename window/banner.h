#pragma once
// The banner picture, kept in the program as the JPEG it was made as and decoded by the
// platform's imaging component at the size the window's DPI asks for.

#include "platform/handles.h"

#include <windows.h>

// Returns no bitmap when the picture cannot be decoded; the window then shows no banner.
GdiObject<HBITMAP> LoadBanner(HINSTANCE instance, UINT dpi);
