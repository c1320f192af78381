/*
 * Turns a code returned by the shell's file operation into text for the player. A code in the
 * table of the shell's own return codes gets its decimal and hex forms and its description; any
 * other code is described as a system error. The table is searched from the start, so the first
 * matching entry wins.
 */
#include "shell_codes.h"

#include "platform/error_text.h"
#include "platform/text.h"

namespace {

// Written in ASCII, half the bytes of UTF-16.
struct ShellCode {
    int code;
    // Kept narrow and widened only for the entry that matches.
    const char* text;
};

// The shell's own return codes, which predate Win32 and reuse numbers of system errors.
constexpr ShellCode kShellCodes[] = {
    {0x71, "The source and destination files are the same file."},
    {0x72, "Several source files were given but only one destination file."},
    {0x73, "A rename was asked for, but the destination is in another folder."},
    {0x74, "The source is a root folder, which cannot be moved or renamed."},
    {kShellCancelledCode, "The operation was cancelled."},
    {0x76, "The destination is a subfolder of the source."},
    {0x78, "Security settings denied access to the source."},
    {0x79, "The source or destination path is, or would become, too long."},
    {0x7A, "The operation involved several destination paths."},
    {0x7C, "The source or destination path is not valid."},
    {0x7D, "The source and destination have the same parent folder."},
    {0x7E, "The destination path is an existing file."},
    {0x80, "The destination path is an existing folder."},
    {0x81, "The name of the file is too long."},
    {0x82, "The destination is a read-only CD-ROM, possibly unformatted."},
    {0x83, "The destination is a read-only DVD, possibly unformatted."},
    {0x84, "The destination is a writable CD that cannot take this file."},
    {0x85, "The file is too large for the destination."},
    {0x86, "The source is a read-only CD-ROM, possibly unformatted."},
    {0x87, "The source is a read-only DVD, possibly unformatted."},
    {0x88, "The source is a writable CD that cannot be read."},
    {0xB7, "A path became too long during the operation."},
    {0x402, "An unknown error occurred, usually a source or destination path that does not "
            "exist or is not valid."},
    {0x10000, "An unspecified error occurred on the destination."},
    {0x10074, "The destination is a root folder and cannot be renamed."},
};

} // namespace

std::wstring ShellErrorText(int code) {
    for (const ShellCode& known : kShellCodes) {
        // Example: 0x75 gives "Shell error 117 (0x" followed by HexText's digits for 117, then "):
        // The operation was cancelled."
        if (known.code == code)
            return L"Shell error " + DecimalText(static_cast<unsigned>(code)) + L" (0x" +
                   HexText(static_cast<unsigned>(code)) + L"): " + Widen(known.text);
    }
    // A code not in the table, such as ERROR_CANCELLED, reaches here. The cast keeps the bits, so
    // a negative int becomes a large DWORD.
    return SystemErrorText(static_cast<DWORD>(code));
}
