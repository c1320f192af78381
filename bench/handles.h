#pragma once
// Owners for the kernel handles the benchmark opens, and the error it stops with.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <utility>

// A handle from CreateFile, CreateProcess, CreateThread and the like, closed once.
class Handle {
  public:
    Handle() = default;
    // CreateFile reports failure as INVALID_HANDLE_VALUE, the others as null; both mean "none".
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset() {
        if (handle_)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

  private:
    HANDLE handle_ = nullptr;
};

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
