#pragma once
// Copies one file through the Windows shell, so the copy behaves as one made in Explorer: the
// shell's own progress window, questions and error dialogs, and an undo record.

#include "reporter.h"

#include <string>

// Copies SourceFile to DestinationFile (the full path the copy is to have, not a folder). Every
// failure is reported to the player here, naming ShownDestination as the copy's destination (the
// game file, when the copy is made under a temporary name beside it); the result only tells the
// caller whether the destination now holds a complete copy.
bool CopyFileWindowsWay(const std::string& SourceFile, const std::string& DestinationFile,
                        Reporter& reporter, const std::string& ShownDestination);

inline bool CopyFileWindowsWay(const std::string& SourceFile, const std::string& DestinationFile,
                               Reporter& reporter) {
    return CopyFileWindowsWay(SourceFile, DestinationFile, reporter, DestinationFile);
}
