#pragma once
// The shell's file operations return some old codes of their own whose numbers collide with
// unrelated system errors; those are described from the shell's documented list, anything else as
// a system error.

#include <string>

std::wstring ShellErrorText(int code);

// The shell's own code for an operation the player cancelled, older than ERROR_CANCELLED.
inline constexpr int kShellCancelledCode = 0x75;
