#pragma once
// A click's switch: puts the replacement tree's files of an option in place of the game's, never
// leaving the game without one.

#include "options.h"
#include "outcome.h"

// Runs the option, as a click on its button does, and returns what the player is to be told.
Outcome Choose(const Option& option);
