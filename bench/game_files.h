#pragma once
// The game files a click replaces, written out here rather than taken from the program (the
// benchmark states what a click must do), the checks that a switch really happened, and the
// plain Win32 copies the clicks are measured against.

#include "switching/file_pair.h"

#include <windows.h>

#include <string>
#include <vector>

struct OptionCase {
    std::string figure;
    int controlId;
    std::vector<FilePair> files;
    // The other button of the group: clicked, untimed, before each timed side, so that the game
    // files hold the other option's bytes, as a player's click finds them.
    int resetId;
    std::vector<FilePair> resetFiles;
    double bar;
};

// The two judged clicks: "16 Colours (FPS+)" and rain "Remove (FPS+)".
std::vector<OptionCase> OptionCases();

// "64.0 MiB models\generic.txd + ...".
std::string SizesText(const std::vector<FilePair>& files);

// Throws unless every game file holds its source's bytes and nothing of the switch is left lying
// beside it (the copy's temporary name, the replaced file's name aside, and, unless a scanner's
// holds may keep them a while, discarded files under fresh names).
enum class Discarded { Gone, MayWaitForAHolder };
void ExpectSwitched(const std::vector<FilePair>& files, Discarded discarded = Discarded::Gone);

struct CopyTimes {
    double copy = 0;  // CopyFileW, summed over the files
    double flush = 0; // FlushFileBuffers, summed over the files
    double Total() const { return copy + flush; }
};

// The yardstick, the least that a replacement which survives a power cut does: for each pair,
// CopyFileW(source, game file, FALSE) over the game file in place, then FlushFileBuffers of it.
CopyTimes CopyOverGameFiles(const std::vector<FilePair>& files);

// For reading: CopyFileW of each source to a fresh name beside its game file, so that nothing is
// replaced. The copies are checked and removed, untimed.
double CopyToFreshNames(const std::vector<FilePair>& files);

// For reading: SHFileOperationA of each source to a fresh name beside its game file, with the
// program's request (FO_COPY, FOF_ALLOWUNDO, no window). Checked and removed, untimed.
double ShellCopyToFreshNames(const std::vector<FilePair>& files);
