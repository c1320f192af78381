#pragma once
// One factor for every wait in the tests. An emulated machine runs the program about ten times
// slower than a real one, so the script that starts such a run sets DUZURUZ_WAIT_FACTOR (say, to
// 10); elsewhere it is 1. A passing test seldom waits its full time, so a large factor costs
// little except on failure.

#include <windows.h>

#include <cwchar>

inline DWORD WaitFactor() {
    static const DWORD factor = []() -> DWORD {
        wchar_t text[16] = {};
        if (!GetEnvironmentVariableW(L"DUZURUZ_WAIT_FACTOR", text, 16))
            return 1;
        const DWORD value = static_cast<DWORD>(std::wcstoul(text, nullptr, 10));
        return value ? value : 1;
    }();
    return factor;
}

// A wait's length on this machine, from its length on an ordinary one.
inline DWORD Scaled(DWORD milliseconds) {
    return milliseconds * WaitFactor();
}
