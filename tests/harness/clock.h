#pragma once
// The one clock of the tests and the benchmark: monotonic, in seconds, and fine enough (a
// microsecond or better) for copies of a few milliseconds.

#include <windows.h>

inline double Now() {
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / frequency;
}
