#pragma once
// A file in the replacement tree and the game file it replaces. Both are fixed relative paths that
// resolve against the current directory, which must be the game's folder.

struct FilePair {
    const char* source;
    const char* target;
};
