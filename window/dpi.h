#pragma once
// Everything the window knows about DPI. The layout is written in twips (1440 to the inch, so 15
// to a pixel at 96 DPI) and turned into pixels here and nowhere else. Functions newer than the
// oldest Windows the program runs on are looked up at run time, with a fallback.

#include <windows.h>

inline int ScaleTwips(int twips, UINT dpi) {
    return MulDiv(twips, static_cast<int>(dpi), 1440);
}
inline int FontHeight(int points, UINT dpi) {
    return -MulDiv(points, static_cast<int>(dpi), 72);
}

// The window's DPI; where the system cannot say, the primary screen's.
UINT WindowDpi(HWND hwnd);
RECT WindowRectForClient(int width, int height, DWORD style, DWORD exStyle, UINT dpi);
