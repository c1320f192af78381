#include "known_folders.h"

#include <shlobj.h>

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring folder;
    // Not verified: a folder on a share that is offline has its path all the same.
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path); // also when the call failed, as its documentation asks
    return folder;
}
