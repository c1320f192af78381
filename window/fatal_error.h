#pragma once
// The last resort: an error that nothing else handles is shown with its number and description,
// captioned with the program's title, and the program ends.

#include <windows.h>

[[noreturn]] void ReportFatal(DWORD code);

// Routes crashes (access violations and the like) to the same report.
void InstallCrashReport();
