// The benchmark: measures the program against plain Win32 yardsticks in one Wine session and one
// game folder, and prints each ratio with its bar. The two sides of every pair run one after the
// other, in alternating order, so that a slow moment of the machine or a cache warmed by the
// first side falls on both sides alike; the figures are medians of the per-pair ratios.
//
//   duzuruz-bench --program P --empty E --probe R --shipped S --game G [--runs N]
//
// P is the program run here, E the empty-window yardstick, R the start-up probe, S the shipped
// program whose file size is checked (it need not be runnable here), G a game folder filled by
// bench/run.sh.

#include "files.h"
#include "handles.h"
#include "launched_program.h"

#include "../switching/file_aside.h"
#include "../switching/file_pair.h"
#include "../switching/reporter.h"
#include "../switching/shell_copy.h"
#include "../switching/switch_files.h"
#include "../window/com_apartment.h"
#include "../window/control_ids.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kEmptyWindowClass[] = L"DuzuruzBenchEmptyWindow";
constexpr double kMiB = 1024.0 * 1024.0;
// Read as 300 000 bytes, the stricter of the two ways to read "300 KB".
constexpr ULONGLONG kShippedSizeBar = 300'000;

struct Options {
    std::wstring program;
    std::wstring empty;
    std::wstring shipped;
    std::wstring game;
    std::wstring probe;
    int runs = 11;
};

Options ParseOptions(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i];
        const std::wstring value = argv[i + 1];
        if (name == L"--program")
            options.program = value;
        else if (name == L"--empty")
            options.empty = value;
        else if (name == L"--shipped")
            options.shipped = value;
        else if (name == L"--game")
            options.game = value;
        else if (name == L"--probe")
            options.probe = value;
        else if (name == L"--runs")
            options.runs = _wtoi(value.c_str());
        else
            throw BenchError(L"Unknown option " + name);
    }
    if (options.program.empty() || options.empty.empty() || options.shipped.empty() ||
        options.game.empty() || options.probe.empty() || options.runs < 5)
        throw BenchError(L"Usage: duzuruz-bench --program P --empty E --probe R --shipped S "
                         L"--game G [--runs N, at least 5]");
    return options;
}

std::string Narrow(const std::wstring& text) {
    return BenchError::Utf8(text);
}

struct Spread {
    double median;
    double min;
    double max;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

struct Verdict {
    std::string figure;
    std::string measured;
    std::string bar;
    bool pass;
};

std::vector<Verdict> verdicts;

// Prints a ratio figure and records its verdict: the median of the per-pair ratios against the bar.
void JudgeRatio(const std::string& figure, const std::vector<double>& ratios, double bar) {
    const Spread spread = SpreadOf(ratios);
    char measured[96];
    std::snprintf(measured, sizeof(measured), "median %.3f (min %.3f, max %.3f)", spread.median,
                  spread.min, spread.max);
    char limit[32];
    std::snprintf(limit, sizeof(limit), "<= %.2f", bar);
    const bool pass = spread.median <= bar;
    std::printf("  %s: ratio %s, bar %s: %s\n\n", figure.c_str(), measured, limit,
                pass ? "PASS" : "FAIL");
    std::fflush(stdout);
    verdicts.push_back({figure, measured, limit, pass});
}

void Heading(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

std::string BinaryKind(const std::wstring& path) {
    DWORD type = 0;
    if (!GetBinaryTypeW(path.c_str(), &type))
        throw BenchError(LastErrorText(L"Reading the kind of " + path));
    return type == SCS_64BIT_BINARY ? "64-bit" : type == SCS_32BIT_BINARY ? "32-bit" : "other";
}

// Runs the two sides of each pair in turn, the program's side first in even runs and second in
// odd ones, after one warm-up pair that is not counted (it brings code and files into the
// caches). beforePair runs untimed before each pair; afterPair sees each counted pair.
void Alternate(int runs, const std::function<void()>& beforePair,
               const std::function<void()>& programSide, const std::function<void()>& baselineSide,
               const std::function<void(int run, bool programFirst)>& afterPair) {
    for (int run = -1; run < runs; ++run) {
        if (beforePair)
            beforePair();
        const bool programFirst = run % 2 == 0;
        if (programFirst) {
            programSide();
            baselineSide();
        } else {
            baselineSide();
            programSide();
        }
        if (run >= 0)
            afterPair(run, programFirst);
    }
}

std::wstring Wide(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length - 1 : 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

// ---------------------------------------------------------------------------------------------
// Start-up time and peak memory, against the empty window.

struct StartSample {
    double seconds = 0;
    double peakMiB = 0;
};

StartSample StartAndClose(const std::wstring& program, const std::wstring& folder,
                          const wchar_t* windowClass) {
    LaunchedProgram launched(program, folder, windowClass);
    const StartSample sample{launched.StartSeconds(),
                             static_cast<double>(launched.PeakWorkingSet()) / kMiB};
    launched.Close();
    return sample;
}

struct StartMedians {
    double programSeconds;
    double emptySeconds;
};

StartMedians MeasureStart(const Options& options) {
    Heading("Start: from CreateProcess until the window is shown, the process idle and the window\n"
            "answering; peak working set (GetProcessMemoryInfo) read right after that. Both\n"
            "programs start in the game folder.");
    std::printf("  %-4s %11s %11s %7s   %11s %11s %7s\n", "run", "program ms", "empty ms", "ratio",
                "program MiB", "empty MiB", "ratio");
    std::vector<double> timeRatios;
    std::vector<double> memoryRatios;
    std::vector<double> programTimes;
    std::vector<double> emptyTimes;
    StartSample program;
    StartSample empty;
    Alternate(
        options.runs, nullptr,
        [&] { program = StartAndClose(options.program, options.game, kMainWindowClass); },
        [&] { empty = StartAndClose(options.empty, options.game, kEmptyWindowClass); },
        [&](int run, bool programFirst) {
            programTimes.push_back(program.seconds);
            emptyTimes.push_back(empty.seconds);
            timeRatios.push_back(program.seconds / empty.seconds);
            memoryRatios.push_back(program.peakMiB / empty.peakMiB);
            std::printf("  %-4d %11.1f %11.1f %7.3f   %11.1f %11.1f %7.3f   %s first\n", run + 1,
                        program.seconds * 1000, empty.seconds * 1000, timeRatios.back(),
                        program.peakMiB, empty.peakMiB, memoryRatios.back(),
                        programFirst ? "program" : "empty");
        });
    JudgeRatio("Start until the window is idle", timeRatios, 1.3);
    JudgeRatio("Peak working set", memoryRatios, 1.5);
    return {SpreadOf(programTimes).median, SpreadOf(emptyTimes).median};
}

// ---------------------------------------------------------------------------------------------
// A click on an option, against plain CopyFileW calls for the same files.

struct OptionCase {
    std::string figure;
    int controlId;
    std::vector<FilePair> files;
    // The other button of the group: clicked, untimed, before each pair, so that every timed
    // click really replaces the game's files with different ones.
    int resetId;
    std::vector<FilePair> resetFiles;
    double bar;
};

// Written out here rather than taken from the program: the benchmark states what a click must do.
std::vector<OptionCase> OptionCases() {
    return {
        {"Click \"16 Colours (FPS+)\"",
         IDC_COLOUR16,
         {{"Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd"}},
         IDC_COLOUR_DEFAULT,
         {{"Duzuruzo5\\Colour\\Default\\generic.txd", "models\\generic.txd"}},
         1.15},
        {"Click rain \"Remove (FPS+)\"",
         IDC_RAIN_REMOVE,
         {{"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd", "models\\particle.txd"},
          {"Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg", "data\\particle.cfg"}},
         IDC_RAIN_KEEP,
         {{"Duzuruzo5\\Rain_Litter\\Keep\\particle.txd", "models\\particle.txd"},
          {"Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg", "data\\particle.cfg"}},
         1.25},
    };
}

std::string SizesText(const std::vector<FilePair>& files) {
    std::string text;
    for (const FilePair& file : files) {
        char line[160];
        const double size = static_cast<double>(FileSize(Wide(file.SourceFile)));
        if (size >= kMiB)
            std::snprintf(line, sizeof(line), "%s%.1f MiB %s", text.empty() ? "" : " + ",
                          size / kMiB, file.DestinationFile);
        else
            std::snprintf(line, sizeof(line), "%s%.1f KiB %s", text.empty() ? "" : " + ",
                          size / 1024, file.DestinationFile);
        text += line;
    }
    return text;
}

// The game's files now hold the sources' bytes, and no old file was left lying aside.
void ExpectSwitched(const std::vector<FilePair>& files) {
    for (const FilePair& file : files) {
        ExpectSameContents(Wide(file.DestinationFile), Wide(file.SourceFile));
        ExpectMissing(Wide(AsideName(file.DestinationFile).c_str()),
                      L"the replaced file should have been discarded.");
    }
}

// A name that does not exist yet, in the folder of the game file: the same kind of place.
std::wstring FreshName(const char* destination, int serial) {
    std::wstring path = Wide(destination);
    const size_t slash = path.find_last_of(L'\\');
    const size_t dot = path.find_last_of(L'.');
    const std::wstring extension =
        dot != std::wstring::npos && dot > slash ? path.substr(dot) : L"";
    return path.substr(0, slash + 1) + L"duzuruz-bench-" + std::to_wstring(serial) + extension;
}

struct Copy {
    std::wstring source;
    std::wstring target;
};

std::vector<Copy> FreshCopies(const std::vector<FilePair>& files) {
    static int serial = 0;
    std::vector<Copy> copies;
    for (const FilePair& file : files) {
        copies.push_back({Wide(file.SourceFile), FreshName(file.DestinationFile, ++serial)});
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

// The yardstick: CopyFileW of each file, one after the other, to fresh names.
double PlainCopies(const std::vector<FilePair>& files) {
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

// Returns the median time of the program's clicks.
double MeasureOption(const Options& options, LaunchedProgram& program, const OptionCase& option) {
    std::printf("%s: %s.\nA click until the window answers again, against CopyFileW of the same "
                "file(s) to fresh\nnames in the same folder(s).\n",
                option.figure.c_str(), SizesText(option.files).c_str());
    std::printf("  %-4s %11s %11s %7s\n", "run", "program ms", "CopyFileW ms", "ratio");
    std::fflush(stdout);
    std::vector<double> ratios;
    std::vector<double> clicks;
    double clicked = 0;
    double copied = 0;
    Alternate(
        options.runs,
        [&] {
            program.Click(option.resetId);
            ExpectSwitched(option.resetFiles);
        },
        [&] {
            clicked = program.Click(option.controlId);
            ExpectSwitched(option.files);
        },
        [&] { copied = PlainCopies(option.files); },
        [&](int run, bool programFirst) {
            clicks.push_back(clicked);
            ratios.push_back(clicked / copied);
            std::printf("  %-4d %11.2f %11.2f %7.3f   %s first\n", run + 1, clicked * 1000,
                        copied * 1000, ratios.back(), programFirst ? "program" : "CopyFileW");
        });
    JudgeRatio(option.figure, ratios, option.bar);
    return SpreadOf(clicks).median;
}

// ---------------------------------------------------------------------------------------------
// Where a click's time goes: the program's own switching code, run and timed in this process.

class ThrowingReporter final : public Reporter {
  public:
    void Show(const std::wstring& text) override {
        throw BenchError(L"The switching code reported: " + text);
    }
};

// One way of doing a click's work, or a step of it; time() returns one duration per label.
struct Timing {
    Timing(std::vector<const char*> names, std::function<std::vector<double>()> timer)
        : labels(std::move(names)), time(std::move(timer)), seconds(labels.size()) {}

    std::vector<const char*> labels;
    std::function<std::vector<double>()> time;
    std::vector<std::vector<double>> seconds;
};

// SHFileOperationA to fresh names with the given flags, the program's request otherwise.
double ShellCopies(const std::vector<FilePair>& files, FILEOP_FLAGS flags) {
    const std::vector<Copy> copies = FreshCopies(files);
    std::vector<std::string> lists;
    for (size_t i = 0; i < copies.size(); ++i) {
        lists.push_back(std::string(files[i].SourceFile) + '\0' + '\0');
        lists.push_back(BenchError::Utf8(copies[i].target) + '\0' + '\0');
    }
    const double start = Now();
    for (size_t i = 0; i < copies.size(); ++i) {
        SHFILEOPSTRUCTA request{};
        request.wFunc = FO_COPY;
        request.pFrom = lists[2 * i].c_str();
        request.pTo = lists[2 * i + 1].c_str();
        request.fFlags = flags;
        if (const int result = SHFileOperationA(&request); result != 0)
            throw BenchError(L"SHFileOperationA failed with " + std::to_wstring(result));
    }
    const double seconds = Now() - start;
    ExpectCopiedAndRemove(copies);
    return seconds;
}

void BreakDownOption(const Options& options, const OptionCase& option, double clickSeconds,
                     double emptyClickSeconds) {
    ThrowingReporter reporter;
    std::vector<Timing> timings;
    timings.push_back({{"CopyFileW (the yardstick)"},
                       [&] { return std::vector<double>{PlainCopies(option.files)}; }});
    timings.push_back({{"SHFileOperationA alone, the program's flags (FOF_ALLOWUNDO)"}, [&] {
                           return std::vector<double>{ShellCopies(option.files, FOF_ALLOWUNDO)};
                       }});
    timings.push_back({{"SHFileOperationA alone, FOF_SILENT added (no progress window)"}, [&] {
                           return std::vector<double>{
                               ShellCopies(option.files, FOF_ALLOWUNDO | FOF_SILENT)};
                       }});
    timings.push_back(
        {{"CopyFileExW with a progress routine (what a progress bar of one's own needs)"}, [&] {
             const std::vector<Copy> copies = FreshCopies(option.files);
             const auto progress = [](LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER,
                                      DWORD, DWORD, HANDLE, HANDLE,
                                      void*) -> DWORD { return PROGRESS_CONTINUE; };
             const double start = Now();
             for (const Copy& copy : copies) {
                 if (!CopyFileExW(copy.source.c_str(), copy.target.c_str(), progress, nullptr,
                                  nullptr, COPY_FILE_FAIL_IF_EXISTS))
                     throw BenchError(LastErrorText(L"CopyFileExW to " + copy.target));
             }
             const double seconds = Now() - start;
             ExpectCopiedAndRemove(copies);
             return std::vector<double>{seconds};
         }});
    timings.push_back({{"the program's SwitchFiles, whole"}, [&] {
                           SwitchFiles(option.resetFiles, reporter);
                           ExpectSwitched(option.resetFiles);
                           const double start = Now();
                           SwitchFiles(option.files, reporter);
                           const double seconds = Now() - start;
                           ExpectSwitched(option.files);
                           return std::vector<double>{seconds};
                       }});
    // The calls SwitchFiles makes, in its order, each kind timed on its own.
    timings.push_back({{"  its steps: RecoverLeftover + MoveAside (rename the old file aside)",
                        "  its steps: CopyFileWindowsWay (SHFileOperationA + size check)",
                        "  its steps: DiscardAside (delete the old file)"},
                       [&] {
                           SwitchFiles(option.resetFiles, reporter);
                           ExpectSwitched(option.resetFiles);
                           std::vector<double> seconds(3, 0.0);
                           std::vector<bool> moved;
                           double start = Now();
                           for (const FilePair& file : option.files) {
                               if (RecoverLeftover(file.DestinationFile) != ERROR_SUCCESS)
                                   throw BenchError(L"RecoverLeftover failed");
                           }
                           for (const FilePair& file : option.files) {
                               const AsideResult result = MoveAside(file.DestinationFile);
                               if (result.error != ERROR_SUCCESS)
                                   throw BenchError(L"MoveAside failed");
                               moved.push_back(result.moved);
                           }
                           seconds[0] = Now() - start;
                           for (size_t i = 0; i < option.files.size(); ++i) {
                               start = Now();
                               if (!CopyFileWindowsWay(option.files[i].SourceFile,
                                                       option.files[i].DestinationFile, reporter))
                                   throw BenchError(L"CopyFileWindowsWay failed");
                               seconds[1] += Now() - start;
                               start = Now();
                               if (moved[i])
                                   DiscardAside(option.files[i].DestinationFile);
                               seconds[2] += Now() - start;
                           }
                           ExpectSwitched(option.files);
                           return seconds;
                       }});
    // Each run starts with another timing, so that none always follows the same one.
    for (int run = -1; run < options.runs; ++run) {
        for (size_t i = 0; i < timings.size(); ++i) {
            Timing& timing = timings[(i + static_cast<size_t>(run + 1)) % timings.size()];
            const std::vector<double> seconds = timing.time();
            for (size_t label = 0; run >= 0 && label < seconds.size(); ++label)
                timing.seconds[label].push_back(seconds[label]);
        }
    }
    std::printf("%s, the program's switching code timed in the benchmark's process\n"
                "(median of %d, in ms, and as a multiple of CopyFileW):\n",
                option.figure.c_str(), options.runs);
    const double yardstick = SpreadOf(timings.front().seconds.front()).median;
    for (const Timing& timing : timings) {
        for (size_t label = 0; label < timing.labels.size(); ++label) {
            const Spread spread = SpreadOf(timing.seconds[label]);
            std::printf("  %8.2f %6.2fx  %s\n", spread.median * 1000, spread.median / yardstick,
                        timing.labels[label]);
        }
    }
    std::printf("  %8.2f %6.2fx  the click in the program (median above)\n"
                "  %8.2f %6.2fx    a click there that switches nothing (on a frame): messages, "
                "painting\n",
                clickSeconds * 1000, clickSeconds / yardstick, emptyClickSeconds * 1000,
                emptyClickSeconds / yardstick);
    std::printf("\n");
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Where the start-up time goes: the program's extra steps, timed by the probe in fresh processes.

// Runs the probe once and returns its "<ms>\t<step>" lines.
std::vector<std::pair<std::string, double>> RunProbe(const Options& options) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 1 << 16))
        throw BenchError(LastErrorText(L"CreatePipe"));
    const Handle reader(readEnd);
    Handle writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine =
        L"\"" + options.probe + L"\" \"" + options.program + L"\" \"" + options.empty + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(options.probe.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, options.game.c_str(), &startup, &created))
        throw BenchError(LastErrorText(L"Starting " + options.probe));
    const Handle process(created.hProcess);
    const Handle thread(created.hThread);
    writer.Reset(); // the pipe ends when the probe ends
    // The probe's few lines fit in the pipe, so it never waits for this side to read.
    if (WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 1);
        throw BenchError(L"The start-up probe did not end within 60 s.");
    }
    std::string output;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(reader.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        output.append(buffer, read);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    if (exitCode != 0)
        throw BenchError(L"The start-up probe failed: " + Wide(output.c_str()));

    std::vector<std::pair<std::string, double>> steps;
    size_t begin = 0;
    while (begin < output.size()) {
        size_t end = output.find('\n', begin);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(begin, end - begin);
        if (const size_t tab = line.find('\t'); tab != std::string::npos) {
            std::string name = line.substr(tab + 1);
            while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
                name.pop_back();
            steps.emplace_back(name, std::atof(line.substr(0, tab).c_str()) / 1000);
        }
        begin = end + 1;
    }
    if (steps.empty())
        throw BenchError(L"The start-up probe printed nothing.");
    return steps;
}

void BreakDownStart(const Options& options, const StartMedians& start) {
    std::vector<std::string> names;
    std::vector<std::vector<double>> seconds;
    for (int run = -1; run < options.runs; ++run) {
        const auto steps = RunProbe(options);
        if (run < 0)
            continue;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (names.size() <= i) {
                names.push_back(steps[i].first);
                seconds.emplace_back();
            }
            seconds[i].push_back(steps[i].second);
        }
    }
    const double extra = start.programSeconds - start.emptySeconds;
    std::printf(
        "Start: the program took %.1f ms, the empty window %.1f ms (medians above), %.1f ms "
        "more.\nThe program's extra steps, timed one by one in fresh processes (median of "
        "%d, ms):\n",
        start.programSeconds * 1000, start.emptySeconds * 1000, extra * 1000, options.runs);
    double accounted = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const double median = SpreadOf(seconds[i]).median;
        accounted += median;
        std::printf("  %8.2f  %s\n", median * 1000, names[i].c_str());
    }
    std::printf("  %8.2f  the rest (by difference): the window and its controls, fonts, layout,\n"
                "            the icon, painting\n\n",
                (extra - accounted) * 1000);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------

void MeasureSize(const Options& options) {
    const ULONGLONG size = FileSize(options.shipped);
    const bool pass = size <= kShippedSizeBar;
    char measured[96];
    std::snprintf(measured, sizeof(measured), "%llu bytes (%.1f KiB)", size,
                  static_cast<double>(size) / 1024);
    char bar[48];
    std::snprintf(bar, sizeof(bar), "<= %llu bytes", kShippedSizeBar);
    std::printf("Size of the shipped program %s (%s): %s, bar %s: %s\n\n",
                Narrow(options.shipped).c_str(), BinaryKind(options.shipped).c_str(), measured, bar,
                pass ? "PASS" : "FAIL");
    verdicts.push_back({"Size of the 32-bit program", measured, bar, pass});
}

void PrintSummary() {
    std::printf("Summary\n");
    for (const Verdict& verdict : verdicts)
        std::printf("  %-4s  %-34s %-40s bar %s\n", verdict.pass ? "PASS" : "FAIL",
                    verdict.figure.c_str(), verdict.measured.c_str(), verdict.bar.c_str());
}

std::string WineVersion() {
    // Only Wine's ntdll has this; on Windows the line says so.
    using WineGetVersionFn = const char*(CDECL*)();
    const auto wineGetVersion = reinterpret_cast<WineGetVersionFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return wineGetVersion ? std::string("Wine ") + wineGetVersion() : "not Wine";
}

int Run(const Options& options) {
    const ComApartment com;
    // The program resolves its paths against its current directory; so does the benchmark.
    if (!SetCurrentDirectoryW(options.game.c_str()))
        throw BenchError(LastErrorText(L"Entering the game folder " + options.game));

    std::printf("duzuruz o5 benchmark, %s\n", WineVersion().c_str());
    std::printf("  program measured  %s (%s)\n", Narrow(options.program).c_str(),
                BinaryKind(options.program).c_str());
    std::printf("  yardstick         %s (%s)\n", Narrow(options.empty).c_str(),
                BinaryKind(options.empty).c_str());
    std::printf("  game folder       %s\n", Narrow(options.game).c_str());
    std::printf("  %d counted pairs per figure, sides alternating, after one warm-up pair\n\n",
                options.runs);

    const StartMedians start = MeasureStart(options);

    const std::vector<OptionCase> cases = OptionCases();
    std::vector<double> clickMedians;
    double emptyClickMedian = 0;
    {
        LaunchedProgram program(options.program, options.game, kMainWindowClass);
        for (const OptionCase& option : cases)
            clickMedians.push_back(MeasureOption(options, program, option));
        // The cost of a click as such: the frame is a button to the system, and its click reaches
        // the program's handler, which has nothing to do for it.
        std::vector<double> emptyClicks;
        for (int run = -1; run < options.runs; ++run) {
            const double seconds = program.Click(IDC_FRAME3);
            if (run >= 0)
                emptyClicks.push_back(seconds);
        }
        emptyClickMedian = SpreadOf(emptyClicks).median;
        program.Close();
    }

    Heading("Where the time goes (for reading, not judged)\n");
    BreakDownStart(options, start);
    for (size_t i = 0; i < cases.size(); ++i)
        BreakDownOption(options, cases[i], clickMedians[i], emptyClickMedian);

    MeasureSize(options);
    PrintSummary();
    return std::all_of(verdicts.begin(), verdicts.end(),
                       [](const Verdict& verdict) { return verdict.pass; })
               ? 0
               : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return Run(ParseOptions(argc, argv));
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::printf("\nBENCHMARK FAILED: %s\n", error.what());
        return 2;
    }
}
