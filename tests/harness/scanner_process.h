#pragma once
// A scanner beside the switch (scanner.cpp, started from the running program's folder), as an
// antivirus or the search indexer runs on a player's machine: it holds each file that appears or
// is renamed in the game's "models" and "data" folders open for a while.

#include "child_process.h"

enum class ScannerSharing { Read, ReadAndDelete };

class Scanner {
  public:
    // Starts watching the current folder's "models" and "data", and returns once it does; throws
    // std::runtime_error if it cannot.
    Scanner(ScannerSharing sharing, DWORD holdMilliseconds);

    // Stops watching, waits for the holds in progress to end, and returns how many files it held;
    // throws if it does not end in time.
    int Stop();

  private:
    ChildProcess scanner_;
};
