/*
 * Turns a system error code into "Error N: description". SystemErrorText first tries the system's
 * message table, then ntdll's table for codes with a status bit set, then the fixed crash list,
 * and finally a generic sentence. Describe wraps FormatMessageW and hands the buffer it allocates
 * to a unique_ptr that frees it with LocalFree.
 */
#include "error_text.h"

#include "text.h"

#include <memory>

namespace {

struct LocalFreer {
    void operator()(wchar_t* buffer) const { LocalFree(buffer); }
};

// Written in ASCII, half the bytes of UTF-16.
struct KnownCode {
    DWORD code;
    const char* text;
};

// Crash codes, for systems whose ntdll carries no descriptions of its own (Wine's, for one).
constexpr KnownCode kCrashCodes[] = {
    {0xC0000005, "The program used memory that it may not use."},
    {0xC00000FD, "The program ran out of stack space."},
    {0xC000001D, "The program ran an instruction that is not valid."},
    {0xC0000094, "The program divided a whole number by zero."},
    {0xC0000409, "The program overran a buffer on its stack."},
    {0xC0000017, "There is not enough memory."},
};

// System messages end in a line break, and sometimes a space, which would otherwise sit inside the
// composed sentence.
std::wstring Trimmed(std::wstring text) {
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text;
}

std::wstring Describe(DWORD code, DWORD source, HMODULE module) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_IGNORE_INSERTS,
                       module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalFreer> owner(buffer);
    return length ? Trimmed(std::wstring(buffer, length)) : L"";
}

} // namespace

std::wstring SystemErrorText(DWORD code) {
    std::wstring description = Describe(code, FORMAT_MESSAGE_FROM_SYSTEM, nullptr);
    // Crash codes (an access violation, say) are status codes, described by ntdll's own table.
    const bool status = (code & 0xC0000000) != 0;
    if (description.empty() && status)
        description = Describe(code, FORMAT_MESSAGE_FROM_HMODULE, GetModuleHandleW(L"ntdll.dll"));
    // The crash list is consulted only while no description has been found, so a description from
    // either table takes precedence over it.
    for (const KnownCode& known : kCrashCodes) {
        if (description.empty() && known.code == code)
            description = Widen(known.text);
    }
    if (description.empty())
        description = Widen("No description is known for this error.");
    // Status codes are shown in hexadecimal, the form in which they are usually quoted, and other
    // codes in decimal, as in "Error 32".
    const std::wstring number = status ? L"0x" + HexText(code) : DecimalText(code);
    return L"Error " + number + L": " + description;
}
