#pragma once
// The error the benchmark stops with, and the text of a failed Win32 call for it.

#include "platform/text.h"
#include "platform/error_text.h"

#include <windows.h>

#include <stdexcept>
#include <string>

// Anything that makes a figure untrustworthy ends the run with this; the message says what.
class BenchError : public std::runtime_error {
  public:
    explicit BenchError(const std::wstring& message) : std::runtime_error(Narrow(message)) {}
};

// "<what> failed: Error <n>: <the system's description of the last error>".
inline std::wstring LastErrorText(const std::wstring& what) {
    return what + L" failed: " + SystemErrorText(GetLastError());
}
