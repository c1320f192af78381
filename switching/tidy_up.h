#pragma once
// Tidying up after a switch that was cut short (the program killed, the machine switched off), by
// the next click in its group, before that click changes anything.

#include "file_pair.h"
#include "outcome.h"

#include <span>

// A run that ended in the middle of a switch leaves its files beside the game's. A new copy may
// not be whole, so it always goes. If the switch was cut short before every new copy was in
// place, each game file that was set aside goes back, so the group is as it was before that
// click; if only the tidying was cut short, the files in place are the finished switch and what is
// aside goes. An aside that is still a second name of its game file was kept before the game file
// was replaced: the game file is as it was, and only the second name goes. Files discarded under
// fresh names go too, if their holders have let go. What cannot be tidied is returned for the box,
// and the click goes no further, as it does for a folder under the game file's name or one the
// switch needs beside it (a player's mistake, which would make every rename and delete of that
// name fail with a misleading "Access denied").
Outcome TidyUp(std::span<const FilePair> pairs);
