#pragma once
// Every file below the current folder with its bytes, to show that a switch changed nothing and
// left nothing beside the game's files.

#include "temp_folder.h"

#include <map>
#include <string>

inline std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const std::string& path : FilesBelow("."))
        files[path] = ReadBytes(path).value_or("<unreadable>");
    return files;
}
