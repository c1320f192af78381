#pragma once
// Turning error codes and paths into the texts the player reads.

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

// Paths are plain ANSI texts; message boxes take UTF-16.
std::wstring Widen(const std::string& text);

std::wstring CurrentDirectory();
