#pragma once
// The shell's file operation itself, in a file of its own: the window tests link a build of it
// that, like the shell's own dialogs on Windows, runs a message loop while it works (see
// tests/support/pumping_shell_operation.cpp), which Wine's shell never does.

#include <windows.h>
#include <shellapi.h>

// SHFileOperationA, with what it returned and the last error read right after it.
struct ShellResult {
    int result;
    DWORD lastError;
};

ShellResult RunShellOperation(SHFILEOPSTRUCTA& request);
