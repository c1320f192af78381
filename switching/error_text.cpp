/*
 * Turns system errors, status codes and shell codes into one-line English texts that carry their
 * number. A system code is described first by FormatMessage from the system. A code with either
 * top bit set then goes to ntdll's message table, and then to a small table of crash codes. A
 * shell code is looked up in its own table first, because its numbers collide with system errors,
 * and otherwise is described as a system error.
 */
#include "error_text.h"

#include <memory>

namespace {

struct LocalFreer {
    // FormatMessage's allocated buffer must be freed with LocalFree.
    void operator()(wchar_t* buffer) const { LocalFree(buffer); }
};

// A code with the text that describes it.
struct KnownCode {
    unsigned code;
    const wchar_t* text;
};

// The shell's own return codes, which predate Win32 and reuse numbers of system errors.
constexpr KnownCode kShellCodes[] = {
    {0x71, L"The source and destination files are the same file."},
    {0x72, L"Several source files were given but only one destination file."},
    {0x73, L"A rename was asked for, but the destination is in another folder."},
    {0x74, L"The source is a root folder, which cannot be moved or renamed."},
    {kShellCancelledCode, L"The operation was cancelled."},
    {0x76, L"The destination is a subfolder of the source."},
    {0x78, L"Security settings denied access to the source."},
    {0x79, L"The source or destination path is, or would become, too long."},
    {0x7A, L"The operation involved several destination paths."},
    {0x7C, L"The source or destination path is not valid."},
    {0x7D, L"The source and destination have the same parent folder."},
    {0x7E, L"The destination path is an existing file."},
    {0x80, L"The destination path is an existing folder."},
    {0x81, L"The name of the file is too long."},
    {0x82, L"The destination is a read-only CD-ROM, possibly unformatted."},
    {0x83, L"The destination is a read-only DVD, possibly unformatted."},
    {0x84, L"The destination is a writable CD that cannot take this file."},
    {0x85, L"The file is too large for the destination."},
    {0x86, L"The source is a read-only CD-ROM, possibly unformatted."},
    {0x87, L"The source is a read-only DVD, possibly unformatted."},
    {0x88, L"The source is a writable CD that cannot be read."},
    {0xB7, L"A path became too long during the operation."},
    {0x402, L"An unknown error occurred, usually a source or destination path that does not "
            L"exist or is not valid."},
    {0x10000, L"An unspecified error occurred on the destination."},
    {0x10074, L"The destination is a root folder and cannot be renamed."},
};

// Crash codes, for systems whose ntdll carries no descriptions of its own (Wine's, for one).
constexpr KnownCode kCrashCodes[] = {
    {0xC0000005, L"The program used memory that it may not use."},
    {0xC00000FD, L"The program ran out of stack space."},
    {0xC000001D, L"The program ran an instruction that is not valid."},
    {0xC0000094, L"The program divided a whole number by zero."},
    {0xC0000409, L"The program overran a buffer on its stack."},
    {0xC0000017, L"There is not enough memory."},
};

// The text of a code in one of the tables above, or null.
template <size_t Size> const wchar_t* Lookup(const KnownCode (&table)[Size], unsigned code) {
    for (const KnownCode& known : table) {
        if (known.code == code)
            return known.text;
    }
    return nullptr;
}

// Digits go most significant first, for bases up to 16. For example, Digits(255, 16) gives "FF".
// The do-while gives "0" for 0.
std::wstring Digits(unsigned long long value, unsigned base) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789ABCDEF"[value % base]);
        value /= base;
    } while (value != 0);
    return digits;
}

std::wstring Trimmed(std::wstring text) {
    // System messages end with a line break, so trailing CR, LF and spaces are cut.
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
    // The owner frees the buffer on both paths; a length of 0 means no message is known.
    return length ? Trimmed(std::wstring(buffer, length)) : L"";
}

} // namespace

std::wstring SystemErrorText(DWORD code) {
    std::wstring description = Describe(code, FORMAT_MESSAGE_FROM_SYSTEM, nullptr);
    // Crash codes (an access violation, say) are status codes, described by ntdll's own table.
    const bool status = (code & 0xC0000000) != 0;
    if (description.empty() && status)
        description = Describe(code, FORMAT_MESSAGE_FROM_HMODULE, GetModuleHandleW(L"ntdll.dll"));
    // The built-in table is consulted only when both lookups found nothing.
    if (const wchar_t* known = Lookup(kCrashCodes, code); description.empty() && known)
        description = known;
    if (description.empty())
        description = L"No description is known for this error.";
    // For example, 5 gives "Error 5: …" and 0xC0000005 gives "Error 0xC0000005: …".
    const std::wstring number = status ? L"0x" + Digits(code, 16) : DecimalText(code);
    return L"Error " + number + L": " + description;
}

std::wstring ShellErrorText(int code) {
    const auto number = static_cast<unsigned>(code);
    // For example, 0x71 gives "Shell error 113 (0x71): The source and destination files are the
    // same file."
    if (const wchar_t* known = Lookup(kShellCodes, number))
        return L"Shell error " + DecimalText(number) + L" (0x" + Digits(number, 16) + L"): " +
               known;
    // A code outside the shell's table is taken as a system error, with the same number.
    return SystemErrorText(number);
}

std::wstring DecimalText(unsigned long long value) {
    // The same routine as the hexadecimal digits, in base 10, so 0 gives "0".
    return Digits(value, 10);
}
