#include "virtual_store.h"

#include "platform/known_folders.h"
#include "platform/paths.h"

std::wstring VirtualCopyOf(const std::string& target) {
    // Only a path on a drive letter has one: "C:\Program Files\..." is kept as
    // "...\VirtualStore\Program Files\...".
    const std::wstring full = FullPath(target);
    if (full.size() < 4 || full[1] != L':' || full[2] != L'\\')
        return {};
    const std::wstring store = KnownFolder(FOLDERID_LocalAppData);
    if (store.empty())
        return {};
    const std::wstring copy = store + L"\\VirtualStore" + full.substr(2);
    const DWORD attributes = GetFileAttributesW(copy.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return copy;
}
