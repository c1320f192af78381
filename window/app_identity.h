#pragma once
// The names the program goes by, together, since two of them look alike and differ on purpose.

// The application title: the program's name, as its file and its version block give it, and the
// caption of every message box it shows.
inline constexpr wchar_t kAppTitle[] = L"duzuruz o5";

// The window's own caption, part of the window's design like the title label that repeats it;
// it is not the application title, and so differs from it in its capital D.
inline constexpr wchar_t kMainWindowCaption[] = L"Duzuruz o5";

// The window's class, never shown: the tests and the benchmark find the window by it.
inline constexpr wchar_t kMainWindowClass[] = L"DuzuruzO5Form1";
