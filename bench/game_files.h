#pragma once
// The clicks the benchmark judges, the checks that a switch really happened, and the plain Win32
// copies the clicks are measured against. What a click must do is the tests' table's
// (tests/harness/option_cases.h), not the program's: the benchmark states what a click must do.

#include "tests/harness/option_cases.h"

#include <windows.h>

#include <string>
#include <vector>

struct ClickFigure {
    std::string figure;
    const OptionCase* option; // the option clicked and timed
    // The group's other option: clicked, untimed, before each timed side, so that the game files
    // hold its bytes, as a player's click finds them.
    const OptionCase* other;
    double bar;
};

// The two judged clicks: "16 Colours (FPS+)" and rain "Remove (FPS+)".
std::vector<ClickFigure> ClickFigures();

// "64.0 MiB models\generic.txd + ...".
std::string SizesText(const Copies& files);

// Throws unless every game file holds its source's bytes and nothing of the switch is left lying
// beside it (the copy's temporary name, the replaced file's name aside, and, unless a scanner's
// holds may keep them a while, discarded files under fresh names).
enum class Discarded { Gone, MayWaitForAHolder };
void ExpectSwitched(const Copies& files, Discarded discarded = Discarded::Gone);

struct CopyTimes {
    double copy = 0;  // CopyFileW, summed over the files
    double flush = 0; // FlushFileBuffers, summed over the files
    double Total() const { return copy + flush; }
};

// The yardstick, the least that a replacement which survives a power cut does: for each pair,
// CopyFileW(source, game file, FALSE) over the game file in place, then FlushFileBuffers of it.
CopyTimes CopyOverGameFiles(const Copies& files);

// For reading: CopyFileW of each source to a fresh name beside its game file, so that nothing is
// replaced. The copies are checked and removed, untimed.
double CopyToFreshNames(const Copies& files);

// For reading: SHFileOperationA of each source to a fresh name beside its game file, with the
// program's request (FO_COPY, FOF_ALLOWUNDO, no window). Checked and removed, untimed.
double ShellCopyToFreshNames(const Copies& files);
