/*
 * Splits narrow paths at their last backslash only; forward slashes are not treated as separators.
 * It also turns a path into its full wide form with GetFullPathNameW.
 */
#include "paths.h"

#include "text.h"

#include <windows.h>

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    // With no backslash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
    return path.substr(path.rfind('\\') + 1);
}

std::string WithName(const std::string& path, const std::string& name) {
    // The same wrap applies here: with no backslash the result is `name` alone.
    return path.substr(0, path.rfind('\\') + 1) + name;
}

std::wstring FullPath(const std::string& path) {
    const std::wstring wide = Widen(path);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // The first call counts the terminator and the second does not, so on success length < needed.
    // A failure (0) gives "".
    full.resize(length < needed ? length : 0);
    return full;
}

bool IsWithin(const std::wstring& path, std::wstring folder) {
    // Trailing backslashes are dropped so that "C:\\Games\\" matches "C:\\Games\\x". The check on
    // the next character keeps "C:\\Gamesx" out.
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    const int length = static_cast<int>(folder.size());
    return length > 0 && path.size() >= folder.size() &&
           CompareStringOrdinal(path.c_str(), length, folder.c_str(), length, TRUE) == CSTR_EQUAL &&
           (path.size() == folder.size() || path[folder.size()] == L'\\');
}
