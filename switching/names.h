#pragma once
// The names a switch gives files beside a game file, in the game file's own folder and derived
// from its name, so that whatever a switch cut short left behind is found by the next click: the
// new copy, made under a name of its own and renamed into place only once it is whole; the aside,
// the game's old file kept until the whole group is switched; and discarded names, one fresh name
// for each file on its way out.
//
// The ANSI file functions are safe with these names: every path is a fixed ASCII text, the same in
// every code page. Their limit of MAX_PATH characters to a full path is checked before a switch
// begins (switch_checks.h); a discarded name is as long as the aside's, so it needs no longer path.

#include <windows.h>

#include <string>

std::string NewCopyName(const std::string& target);
std::string AsideName(const std::string& target);

// Whether `name` (a file's name, without its folder) is one that a discard of the game file
// `targetName` gives: the game file's name, ".duzuruz-" and five hexadecimal digits.
bool IsDiscardedName(const std::string& name, const std::string& targetName);

// Which of the switch's names a name beside the game file `targetName` is, in any capitals (the
// folder may tell capitals apart, or not).
enum class NameKind { Other, NewCopy, Aside, Discarded };
NameKind KindOfName(const std::string& name, const std::string& targetName);

// The listing pattern that finds every name the switch gives files beside a game file.
std::string BesidePattern(const std::string& target);

// A discarded name beside the game file that nothing has yet; or why none could be found.
DWORD FreshName(const std::string& target, std::string& name);
