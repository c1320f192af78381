/*
 * Builds the judged click figures, checks a switch's results on disk, and times the plain Win32
 * copies the clicks are compared with. Each pair in Copies holds a game file first and its source
 * second. The copy functions turn the pairs into wide-path Copy records, aimed either at the game
 * file itself or at a fresh name in its folder. Targets are checked before the clock starts, and
 * contents are compared after it stops.
 */
#include "game_files.h"

#include "bench_error.h"
#include "files.h"
#include "measure.h"

#include "platform/handles.h"
#include "platform/text.h"
#include "tests/harness/clock.h"

#include <shellapi.h>

#include <cstdio>

namespace {

struct Copy {
    std::wstring source;
    std::wstring target;
};

// A name that does not exist yet, in the folder of the game file: the same kind of place.
std::wstring FreshName(const std::string& gameFile) {
    // Shared by every call and only ever growing, so no two fresh names made in one run are the
    // same; a leftover name from an earlier run is caught by ExpectMissing.
    static int serial = 0;
    const std::wstring path = Widen(gameFile);
    const size_t slash = path.find_last_of(L'\\');
    const size_t dot = path.find_last_of(L'.');
    // The extension is kept only when the last dot comes after the last backslash:
    // models\generic.txd keeps .txd, and a\b.c\file keeps none.
    const std::wstring extension =
        dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? path.substr(dot)
                                                                                  : L"";
    // With no backslash, slash + 1 wraps to 0 and the name has no folder part; models\generic.txd
    // on the third call gives models\duzuruz-bench-3.txd.
    return path.substr(0, slash + 1) + L"duzuruz-bench-" + std::to_wstring(++serial) + extension;
}

std::vector<Copy> FreshCopies(const Copies& files) {
    std::vector<Copy> copies;
    for (const auto& [target, source] : files) {
        copies.push_back({Widen(source), FreshName(target)});
        ExpectMissing(copies.back().target, L"a copy is timed into a fresh file.");
    }
    return copies;
}

void ExpectCopiedAndRemove(const std::vector<Copy>& copies) {
    for (const Copy& copy : copies) {
        // Each copy is compared before it is deleted, so a mismatch throws and leaves that copy
        // and the ones after it on disk.
        ExpectSameContents(copy.target, copy.source);
        RemoveFile(copy.target);
    }
}

} // namespace

std::vector<ClickFigure> ClickFigures() {
    return {
        {"Click \"16 Colours (FPS+)\"", &CaseNamed("Colour16"), &CaseNamed("ColourDefault"), 1.20},
        {"Click rain \"Remove (FPS+)\"", &CaseNamed("RainRemove"), &CaseNamed("RainKeep"), 1.30},
    };
}

std::string SizesText(const Copies& files) {
    std::string text;
    for (const auto& [target, source] : files) {
        char line[160];
        const double size = static_cast<double>(FileSize(Widen(source)));
        // A size of kMiB or more prints in MiB, a smaller one in KiB, with one decimal; every pair
        // after the first is joined by " + ".
        const bool large = size >= kMiB;
        std::snprintf(line, sizeof(line), "%s%.1f %s %s", text.empty() ? "" : " + ",
                      large ? size / kMiB : size / 1024, large ? "MiB" : "KiB", target.c_str());
        text += line;
    }
    return text;
}

void ExpectSwitched(const Copies& files, Discarded discarded) {
    for (const auto& [gameFile, source] : files) {
        const std::wstring target = Widen(gameFile);
        ExpectSameContents(target, Widen(source));
        ExpectMissing(target + L".duzuruz-new", L"the switch should have put its copy in place.");
        ExpectMissing(target + L".duzuruz-aside", L"the replaced file should have been deleted.");
        // Nor anything else of the switch's, under the fresh names of files on their way out.
        if (discarded == Discarded::MayWaitForAHolder)
            continue;
        WIN32_FIND_DATAW found;
        // Any name that starts with the game file's name plus .duzuruz- fails the check, including
        // names other than the two ruled out above.
        if (const FileSearch left(FindFirstFileW((target + L".duzuruz-*").c_str(), &found)); left)
            throw BenchError(L"\"" + std::wstring(found.cFileName) +
                             L"\" is left beside the game file after the switch.");
    }
}

CopyTimes CopyOverGameFiles(const Copies& files) {
    std::vector<Copy> copies;
    for (const auto& [target, source] : files) {
        copies.push_back({Widen(source), Widen(target)});
        // Every target is checked before the first copy, so a missing game file throws before
        // anything has been overwritten.
        if (!Exists(copies.back().target))
            throw BenchError(L"\"" + copies.back().target +
                             L"\" is missing: the yardstick copies over the game file.");
    }
    CopyTimes times;
    for (const Copy& copy : copies) {
        const double start = Now();
        if (!CopyFileW(copy.source.c_str(), copy.target.c_str(), FALSE))
            throw BenchError(LastErrorText(L"CopyFileW over " + copy.target));
        const double copied = Now();
        // The file is reopened for writing because FlushFileBuffers needs a handle with write
        // access; the reopening counts toward the flush time.
        const KernelHandle file(CreateFileW(copy.target.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                            nullptr));
        if (!file || !FlushFileBuffers(file.Get()))
            throw BenchError(LastErrorText(L"Flushing " + copy.target));
        times.copy += copied - start;
        times.flush += Now() - copied;
    }
    for (const Copy& copy : copies)
        ExpectSameContents(copy.target, copy.source);
    return times;
}

double CopyToFreshNames(const Copies& files) {
    const std::vector<Copy> copies = FreshCopies(files);
    const double start = Now();
    for (const Copy& copy : copies) {
        if (!CopyFileW(copy.source.c_str(), copy.target.c_str(), TRUE))
            throw BenchError(LastErrorText(L"CopyFileW to " + copy.target));
    }
    const double seconds = Now() - start;
    ExpectCopiedAndRemove(copies);
    return seconds;
}

double ShellCopyToFreshNames(const Copies& files) {
    const std::vector<Copy> copies = FreshCopies(files);
    std::vector<std::string> lists;
    for (size_t i = 0; i < copies.size(); ++i) {
        // SHFileOperationA takes path lists that end in a double null. std::string keeps the
        // embedded nulls, and all the strings are built before the clock starts.
        lists.push_back(files[i].second + '\0' + '\0');
        lists.push_back(Narrow(copies[i].target) + '\0' + '\0');
    }
    const double start = Now();
    for (size_t i = 0; i < copies.size(); ++i) {
        SHFILEOPSTRUCTA request{};
        request.wFunc = FO_COPY;
        request.pFrom = lists[2 * i].c_str();
        request.pTo = lists[2 * i + 1].c_str();
        request.fFlags = FOF_ALLOWUNDO;
        if (const int result = SHFileOperationA(&request); result != 0)
            throw BenchError(L"SHFileOperationA failed with " + std::to_wstring(result));
    }
    const double seconds = Now() - start;
    ExpectCopiedAndRemove(copies);
    return seconds;
}
