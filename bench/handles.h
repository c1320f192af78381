#pragma once
// The benchmark's kernel handles are owned by the program's KernelHandle; here is the error it
// stops with, and its clock.

#include "../window/gdi_handles.h"

#include <windows.h>

#include <stdexcept>
#include <string>

// Anything that makes a figure untrustworthy ends the run with this; the message says what.
class BenchError : public std::runtime_error {
  public:
    explicit BenchError(const std::wstring& message) : std::runtime_error(Utf8(message)) {}

    static std::string Utf8(const std::wstring& text) {
        if (text.empty())
            return {};
        const int size = static_cast<int>(text.size());
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
        return narrow;
    }
};

// "<what> failed: <system's description of the last error>".
inline std::wstring LastErrorText(const std::wstring& what) {
    const DWORD code = GetLastError();
    wchar_t buffer[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring text = what + L" failed (error " + std::to_wstring(code) + L"): " + buffer;
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

// A monotonic clock in seconds, fine enough for copies of a few milliseconds.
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
