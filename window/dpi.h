#pragma once
// Everything the window knows about DPI. The layout is written in twips (1440 to the inch, so 15
// to a pixel at 96 DPI) and turned into pixels here and nowhere else. The system's DPI functions
// are reached through ../platform/late_bound.h, since the oldest Windows the program runs on lacks
// them.

#include "platform/late_bound.h"

#include <windows.h>

inline int ScaleTwips(int twips, UINT dpi) {
    return MulDiv(twips, static_cast<int>(dpi), 1440);
}
inline int FontHeight(int points, UINT dpi) {
    return -MulDiv(points, static_cast<int>(dpi), 72);
}
