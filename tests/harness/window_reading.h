#pragma once
// Reading windows from outside the thread that runs them, as the tests and the benchmark watch
// the program: a process's visible windows of a class, and what those windows say.

#include <windows.h>

#include <string>
#include <vector>

// The visible top-level windows of a process with this class name, message boxes ("#32770")
// included, in the order the system lists them.
std::vector<HWND> VisibleWindows(DWORD processId, const wchar_t* className);

std::wstring ClassName(HWND window);

// A window's caption or a control's text. Waits on no busy thread: another process's window is
// read without a message to it, and one of this process's is given a second to answer.
std::wstring WindowText(HWND window);

// What a message box says: the texts of its static controls, one after the other.
std::wstring MessageBoxText(HWND box);

// The caption in quotes, then the text of each child window: all there is to read of a window
// that nobody expected, for the report of it.
std::wstring WindowTexts(HWND window);
