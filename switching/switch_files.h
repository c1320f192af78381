#pragma once
// Puts the replacement tree's files in place of the game's, never leaving the game without one.

#include "file_pair.h"
#include "reporter.h"

#include <span>

void SwitchFiles(std::span<const FilePair> pairs, Reporter& reporter);
