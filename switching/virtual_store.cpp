/*
 * Finds the player's own VirtualStore copy of each game file of a group that lies in a folder
 * Windows virtualizes. VirtualCopiesOf walks the pairs and keeps only the files that have a copy,
 * and VirtualCopyOf maps one path to its copy.
 */
#include "virtual_store.h"

#include "platform/known_folders.h"
#include "platform/paths.h"
#include "disk.h"
#include "protected_folders.h"

namespace {

std::wstring VirtualCopyOf(const std::string& target) {
    // Only a path on a drive letter has one: "C:\Program Files\..." is kept as
    // "...\VirtualStore\Program Files\...".
    const std::wstring full = FullPath(target);
    // The slice below drops only a drive letter and colon, so a path of any other shape has no
    // copy.
    if (full.size() < 4 || full[1] != L':' || full[2] != L'\\' || !IsInAdministratorsFolder(full))
        return {};
    const std::wstring store = KnownFolder(FOLDERID_LocalAppData);
    if (store.empty())
        return {};
    const std::wstring copy = store + L"\\VirtualStore" + full.substr(2);
    const DWORD attributes = disk::GetAttributesWide(copy);
    // A missing copy, or a folder under its name, counts as none.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return copy;
}

} // namespace

std::vector<VirtualCopy> VirtualCopiesOf(std::span<const FilePair> pairs) {
    std::vector<VirtualCopy> copies;
    for (const FilePair& pair : pairs) {
        if (std::wstring copy = VirtualCopyOf(pair.target); !copy.empty())
            copies.push_back({pair.target, std::move(copy)});
    }
    return copies;
}
