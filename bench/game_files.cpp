#include "game_files.h"

#include "bench_error.h"
#include "files.h"
#include "measure.h"

#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/text.h"
#include "switching/names.h"
#include "platform/error_text.h"
#include "window/control_ids.h"

#include <shellapi.h>

#include <cstdio>

namespace {

struct Copy {
    std::wstring source;
    std::wstring target;
};

// A name that does not exist yet, in the folder of the game file: the same kind of place.
std::wstring FreshName(const char* gameFile) {
    static int serial = 0;
    std::wstring path = Widen(gameFile);
    const size_t slash = path.find_last_of(L'\\');
    const size_t dot = path.find_last_of(L'.');
    const std::wstring extension =
        dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? path.substr(dot)
                                                                                  : L"";
    return path.substr(0, slash + 1) + L"duzuruz-bench-" + std::to_wstring(++serial) + extension;
}

std::vector<Copy> FreshCopies(const std::vector<FilePair>& files) {
    std::vector<Copy> copies;
    for (const FilePair& file : files) {
        copies.push_back({Widen(file.source), FreshName(file.target)});
        ExpectMissing(copies.back().target, L"a copy is timed into a fresh file.");
    }
    return copies;
}

void ExpectCopiedAndRemove(const std::vector<Copy>& copies) {
    for (const Copy& copy : copies) {
        ExpectSameContents(copy.target, copy.source);
        RemoveFile(copy.target);
    }
}

} // namespace

std::vector<OptionCase> OptionCases() {
    return {
        {"Click \"16 Colours (FPS+)\"",
         IDC_COLOUR16,
         {{"Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd"}},
         IDC_COLOUR_DEFAULT,
         {{"Duzuruzo5\\Colour\\Default\\generic.txd", "models\\generic.txd"}},
         1.20},
        {"Click rain \"Remove (FPS+)\"",
         IDC_RAIN_REMOVE,
         {{"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd", "models\\particle.txd"},
          {"Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg", "data\\particle.cfg"}},
         IDC_RAIN_KEEP,
         {{"Duzuruzo5\\Rain_Litter\\Keep\\particle.txd", "models\\particle.txd"},
          {"Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg", "data\\particle.cfg"}},
         1.30},
    };
}

std::string SizesText(const std::vector<FilePair>& files) {
    std::string text;
    for (const FilePair& file : files) {
        char line[160];
        const double size = static_cast<double>(FileSize(Widen(file.source)));
        const bool large = size >= kMiB;
        std::snprintf(line, sizeof(line), "%s%.1f %s %s", text.empty() ? "" : " + ",
                      large ? size / kMiB : size / 1024, large ? "MiB" : "KiB", file.target);
        text += line;
    }
    return text;
}

void ExpectSwitched(const std::vector<FilePair>& files, Discarded discarded) {
    for (const FilePair& file : files) {
        const std::wstring target = Widen(file.target);
        ExpectSameContents(target, Widen(file.source));
        ExpectMissing(Widen(NewCopyName(file.target)),
                      L"the switch should have put its copy in place.");
        ExpectMissing(Widen(AsideName(file.target)),
                      L"the replaced file should have been deleted.");
        // Nor anything else of the switch's, under the fresh names of files on their way out.
        if (discarded == Discarded::MayWaitForAHolder)
            continue;
        WIN32_FIND_DATAW found;
        if (const FileSearch left(FindFirstFileW((target + L".duzuruz-*").c_str(), &found)); left)
            throw BenchError(L"\"" + std::wstring(found.cFileName) +
                             L"\" is left beside the game file after the switch.");
    }
}

CopyTimes CopyOverGameFiles(const std::vector<FilePair>& files) {
    std::vector<Copy> copies;
    for (const FilePair& file : files) {
        copies.push_back({Widen(file.source), Widen(file.target)});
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

double CopyToFreshNames(const std::vector<FilePair>& files) {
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

double ShellCopyToFreshNames(const std::vector<FilePair>& files) {
    const std::vector<Copy> copies = FreshCopies(files);
    std::vector<std::string> lists;
    for (size_t i = 0; i < copies.size(); ++i) {
        lists.push_back(std::string(files[i].source) + '\0' + '\0');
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
