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

// Numbers as decimal text. Written out here because the C++ library's conversion pulls the whole
// printf machinery into the program, which would be a sixth of its size.
std::wstring Decimal(unsigned long long value);
