#pragma once
// Checks of what the switching code showed the player.

#include "switching/outcome.h"

#include <initializer_list>
#include <string>

// Checks that a box was shown, that it names `named` in quotes (unless it is empty),
// says each of the phrases, and says that nothing was changed. Returns its text, in UTF-8 (empty
// when there was none).
std::string ExpectOneNothingChangedBox(const Outcome& shown, const std::string& named,
                                       std::initializer_list<const char*> phrases = {});
