// The benchmark: measures the program against plain Win32 yardsticks in one Wine session and one
// game folder, and prints each ratio with its bar. The two sides of every pair run one after the
// other, in alternating order, so that a slow moment of the machine or a cache warmed by the
// first side falls on both sides alike; the figures are medians of the per-pair ratios.
//
//   duzuruz-bench --program P --floor F --empty E --probe R --shipped S --game G [--runs N]
//                 [--growth-runs N]
//
// P is the program run here, F the start-up floor (the program's manifest and banner in a window
// of its own), E the empty window, R the start-up probe, S the shipped program whose file size is
// checked (it need not be runnable here), G a game folder filled by bench/run.sh.

#include "figures.h"
#include "bench_error.h"

#include "platform/com_apartment.h"
#include "platform/handles.h"
#include "platform/text.h"
#include "window/app_identity.h"

#include <cstdio>

namespace {

std::string BinaryKind(const std::wstring& path) {
    DWORD type = 0;
    if (!GetBinaryTypeW(path.c_str(), &type))
        throw BenchError(LastErrorText(L"Reading the kind of " + path));
    return type == SCS_64BIT_BINARY ? "64-bit" : type == SCS_32BIT_BINARY ? "32-bit" : "other";
}

std::string WineVersion() {
    // Only Wine's ntdll has this; on Windows the line says so.
    using WineGetVersionFn = const char*(CDECL*)();
    const auto wineGetVersion = reinterpret_cast<WineGetVersionFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return wineGetVersion ? std::string("Wine ") + wineGetVersion() : "not Wine";
}

int Run(const Options& options) {
    // The switching code run here uses the shell, as the program does, from an apartment.
    const ComApartment com;
    // The program resolves its paths against its current directory; so does the benchmark.
    if (!SetCurrentDirectoryW(options.game.c_str()))
        throw BenchError(LastErrorText(L"Entering the game folder " + options.game));

    Say("duzuruz o5 benchmark, %s\n", WineVersion().c_str());
    Say("  program measured  %s (%s)\n", Narrow(options.program).c_str(),
        BinaryKind(options.program).c_str());
    Say("  start-up floor    %s (%s)\n", Narrow(options.floor).c_str(),
        BinaryKind(options.floor).c_str());
    Say("  empty window      %s (%s)\n", Narrow(options.empty).c_str(),
        BinaryKind(options.empty).c_str());
    Say("  game folder       %s\n", Narrow(options.game).c_str());
    Say("  %d counted runs per figure, sides taking turns, after one warm-up run\n\n",
        options.runs);

    const StartMedians start = MeasureStart(options);

    const std::vector<ClickFigure> clicks = ClickFigures();
    std::vector<double> clickMedians;
    LaunchedProgram program(options.program, options.game, kMainWindowClass);
    for (const ClickFigure& click : clicks)
        clickMedians.push_back(MeasureClick(options, program, click));
    const double frameClick = MeasureFrameClick(options, program);

    Say("Where the time goes (for reading, not judged)\n\n");
    BreakDownStart(options, start);
    for (size_t i = 0; i < clicks.size(); ++i)
        BreakDownClick(options, clicks[i], clickMedians[i], frameClick);
    for (size_t i = 0; i < clicks.size(); ++i)
        MeasureClickUnderScanner(options, program, clicks[i], clickMedians[i]);
    MeasureGrowth(options, program, frameClick);
    program.Close();

    MeasureSize(options);
    return PrintSummary() ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return Run(ParseOptions(argc, argv));
    } catch (const std::exception& error) {
        std::printf("\nBENCHMARK FAILED: %s\n", error.what());
        return 2;
    }
}
