#pragma once
// The shell's file operation itself, in a file of its own: the window tests link a build of it
// that, like the shell's own dialogs on Windows, runs a message loop while it works (see
// tests/support/pumping_shell_operation.cpp), which Wine's shell never does.

#include <windows.h>
#include <shellapi.h>

// What the shell handed back from one operation.
struct ShellOutcome {
    int result = 0;
    DWORD lastError = ERROR_SUCCESS; // read right after the call
    BOOL aborted = FALSE;            // the request's fAnyOperationsAborted
};

ShellOutcome RunShellOperation(SHFILEOPSTRUCTA& request);
