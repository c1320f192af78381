#pragma once
// A path's parts and its full form, one way each for the whole program.

#include <string>

// The folder that holds path, as a path of its own: "models" for "models\\generic.txd", "." for a
// name alone.
std::string FolderOf(const std::string& path);

// The name at the end of a path: "generic.txd" for "models\\generic.txd".
std::string NameOf(const std::string& path);

// `name` in the folder of `path`: "models\\Generic.TXD" for "models\\generic.txd" and
// "Generic.TXD".
std::string WithName(const std::string& path, const std::string& name);

// The full path of a path relative to the current folder (".", the current folder itself); "" if
// there is none.
std::wstring FullPath(const std::string& path);

// Whether `path` is `folder` or lies below it, the names compared as Windows compares them.
bool IsWithin(const std::wstring& path, std::wstring folder);
