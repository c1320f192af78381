#pragma once
// The descriptions of the system's error codes, as the player reads them at the end of a message.
// FormatMessageW is their one source.

#include <windows.h>

#include <string>

// "Error 32: The process cannot access the file ..." from the system's own message table; a crash
// code (an NTSTATUS, such as 0xC0000005) in hexadecimal.
std::wstring SystemErrorText(DWORD code);
