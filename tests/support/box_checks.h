#pragma once
// Checks of what the switching code showed the player.

#include <initializer_list>
#include <string>
#include <vector>

// Checks that exactly one box was shown, that it names `named` in quotes (unless it is empty),
// says each of the phrases, and says that nothing was changed. Returns its text, in UTF-8 (empty
// when there was not exactly one box).
std::string ExpectOneNothingChangedBox(const std::vector<std::wstring>& shown,
                                       const std::string& named,
                                       std::initializer_list<const char*> phrases = {});
