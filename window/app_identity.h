#pragma once

// The name the program runs under: the caption of every message box it shows.
inline constexpr wchar_t kAppTitle[] = L"duzuruz o5";
