#pragma once
// What a click tells the player: the text of its one box, or nothing when all went well. Every
// check and step of a switch that can end the click returns one; the window shows it once the
// switch is over.

#include <optional>
#include <string>

using Outcome = std::optional<std::wstring>;
