#pragma once
// The Windows functions the program uses that are newer than the oldest Windows it runs on
// (Windows 7), all looked up in late_bound.cpp when first called, each with what is done where
// the system lacks it. Wine has some of them and not others.

#include <windows.h>

// Mods often drop DLLs named like system ones into game folders: system DLLs are then loaded from
// the system folder only (SetDefaultDllDirectories, which Windows 7 has only with its 2011
// update). Without it the system's own search order stays.
void LoadDllsFromSystemFolderOnly();

// Has the system scale the window's caption and frame for per-monitor DPI; called at
// WM_NCCREATE (EnableNonClientDpiScaling, Windows 10 1607). Without it they keep the system DPI.
void ScaleNonClientAreaForDpi(HWND window);

// The window's DPI (GetDpiForWindow, Windows 10 1607); without it, or when it answers 0, the
// system's (GetDpiForSystem, also Windows 10 1607; without it, the screen's as GDI gives it).
UINT WindowDpi(HWND window);

// Whether the program runs under Wine, as Wine documents a program may tell: its ntdll exports
// wine_get_version. Wine follows a symbolic link to a file where Windows would show the link.
bool RunsUnderWine();

// The window rectangle around a client area of this size, at this DPI (AdjustWindowRectExForDpi,
// Windows 10 1607); without it, at the system DPI (AdjustWindowRectEx).
RECT WindowRectForClient(int width, int height, DWORD style, DWORD exStyle, UINT dpi);
