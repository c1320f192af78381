#include "shell_copy.h"

#include "error_text.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// The shell takes a list of paths, each ended by a NUL, the list ended by one more.
std::string PathList(const std::string& path) {
    std::string list = path;
    list.append(2, '\0');
    return list;
}

bool FileSize(const std::string& path, ULONGLONG& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

std::wstring CopyHeading(const std::string& source, const std::string& destination) {
    return L"Could not copy \"" + Widen(source) + L"\" to \"" + Widen(destination) + L"\".\n\n";
}

// The shell can return 0 without having copied everything (Wine does so for some failures), so
// a copy counts only when the destination exists with the source's size.
bool CheckCopied(const std::string& source, const std::string& destination,
                 const std::string& shown, Reporter& reporter) {
    ULONGLONG sourceSize = 0;
    ULONGLONG destinationSize = 0;
    const bool sourceFound = FileSize(source, sourceSize);
    if (!FileSize(destination, destinationSize)) {
        reporter.Show(CopyHeading(source, shown) +
                      L"The shell reported the copy as done, but the destination file is missing.");
        return false;
    }
    if (sourceFound && destinationSize != sourceSize) {
        reporter.Show(CopyHeading(source, shown) +
                      L"The shell reported the copy as done, but the destination holds " +
                      Decimal(destinationSize) + L" bytes where the source holds " +
                      Decimal(sourceSize) + L".");
        return false;
    }
    return true;
}

} // namespace

bool CopyFileWindowsWay(const std::string& SourceFile, const std::string& DestinationFile,
                        Reporter& reporter, const std::string& ShownDestination) {
    const std::string from = PathList(SourceFile);
    const std::string to = PathList(DestinationFile);

    SHFILEOPSTRUCTA request{};
    request.hwnd = nullptr;
    request.wFunc = FO_COPY;
    request.pFrom = from.c_str();
    request.pTo = to.c_str();
    request.fFlags = FOF_ALLOWUNDO;

    // The shell does not promise to set the last error, so a stale code must not be read back.
    SetLastError(ERROR_SUCCESS);
    const int result = SHFileOperationA(&request);
    const DWORD lastError = GetLastError();

    if (result != 0) {
        std::wstring text = CopyHeading(SourceFile, ShownDestination) + ShellErrorText(result);
        if (lastError != ERROR_SUCCESS)
            text += L"\n" + SystemErrorText(lastError);
        reporter.Show(text);
        return false;
    }
    if (request.fAnyOperationsAborted) {
        reporter.Show(L"Operation Failed");
        return false;
    }
    return CheckCopied(SourceFile, DestinationFile, ShownDestination, reporter);
}
