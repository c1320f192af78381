#pragma once
// The descriptions of the system's and the shell's error codes, as the player reads them at the
// end of a message. FormatMessageW is their one source for system codes.

#include <windows.h>

#include <string>

// "Error 32: The process cannot access the file ..." from the system's own message table.
std::wstring SystemErrorText(DWORD code);

// The shell's file operations return some old codes of their own whose numbers collide with
// unrelated system errors; those are described from the shell's documented list, anything else
// as a system error.
std::wstring ShellErrorText(int code);

// The shell's own code for an operation the player cancelled, older than ERROR_CANCELLED.
inline constexpr int kShellCancelledCode = 0x75;

// A number written in decimal digits. Written out here rather than taken from the C++ library,
// whose conversion brings its printf machinery into the program, about 12 KB of it.
std::wstring DecimalText(unsigned long long value);
