/*
 * Runs scanner.exe as a ChildProcess over the folders "models" and "data", and returns from the
 * constructor only once it prints "ready". Stop sends it a line, reads its output to the end,
 * waits for it to exit and parses the count that follows the last "held ".
 */
#include "scanner_process.h"

#include <stdexcept>
#include <string>

namespace {

std::string Arguments(ScannerSharing sharing, DWORD holdMilliseconds) {
    return std::string(sharing == ScannerSharing::Read ? "read " : "read-delete ") +
           std::to_string(holdMilliseconds) + " models data";
}

} // namespace

Scanner::Scanner(ScannerSharing sharing, DWORD holdMilliseconds)
    : scanner_("scanner.exe", Arguments(sharing, holdMilliseconds)) {
    if (!scanner_.ReadUntil("ready"))
        throw std::runtime_error("the scanner did not start: " + scanner_.Printed());
}

int Scanner::Stop() {
    scanner_.WriteLine();
    if (!scanner_.ReadUntil("") || !scanner_.WaitForExit())
        throw std::runtime_error("the scanner did not end: " + scanner_.Printed());
    // The last "held " is used, so "ready\nheld 3\n" gives 3.
    const size_t held = scanner_.Printed().rfind("held ");
    if (held == std::string::npos)
        throw std::runtime_error("the scanner said: " + scanner_.Printed());
    return std::stoi(scanner_.Printed().substr(held + 5));
}
