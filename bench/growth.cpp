// How a click's cost grows with the file: the colour click at several sizes against the same
// yardstick, so that the fixed cost of a click shows, and the size where it stops mattering. At
// 1 MiB, where that cost weighs most, the figure is judged, and the click's time is broken down
// by the calls it makes to the disk.

#include "figures.h"

#include "bench_error.h"
#include "files.h"

#include "platform/text.h"
#include "platform/handles.h"
#include "platform/error_text.h"

#include <cstdint>

namespace {

// 1, 16, 64 and 256 MiB span the range; 4 MiB is what game files of this kind commonly are.
constexpr int kSizesMiB[] = {1, 4, 16, 64, 256};
// Up to this size a pair takes a few tens of milliseconds, and the figure's pairs are affordable;
// above it, the growth table's fewer pairs keep the run short.
constexpr int kCheapSizeMiB = 16;

// Writes the file with bytes no file system or cache can shortcut, different for each seed, and
// puts it on disk, so that the kernel does not write it out in the middle of the runs.
void WriteFileOfNoise(const std::wstring& path, int sizeMiB, std::uint64_t seed) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw BenchError(LastErrorText(L"Creating " + path));
    std::vector<std::uint64_t> chunk(static_cast<size_t>(kMiB) / sizeof(std::uint64_t));
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (int mib = 0; mib < sizeMiB; ++mib) {
        for (std::uint64_t& word : chunk) { // xorshift64
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        DWORD written = 0;
        if (!WriteFile(file.Get(), chunk.data(), static_cast<DWORD>(kMiB), &written, nullptr) ||
            written != static_cast<DWORD>(kMiB))
            throw BenchError(LastErrorText(L"Writing " + path));
    }
    if (!FlushFileBuffers(file.Get()))
        throw BenchError(LastErrorText(L"Flushing " + path));
}

} // namespace

// The bar of the smallest size: a click's fixed cost may add half of the least a durable
// replacement of 1 MiB costs.
constexpr double kSmallClickBar = 1.50;

void MeasureGrowth(const Options& options, LaunchedProgram& program, double frameClickSeconds) {
    const ClickFigure colour = ClickFigures().front();
    const std::wstring defaultSource = Widen(colour.other->copies.front().second);
    const std::wstring lightSource = Widen(colour.option->copies.front().second);
    const std::wstring gameFile = Widen(colour.option->copies.front().first);

    Say("How the colour click's cost grows with the file (for reading; the 1 MiB row is judged):\n"
        "%s at several sizes, measured as the judged figure is (medians of %d pairs up to %d MiB,\n"
        "of %d pairs above, ms).\n",
        colour.figure.c_str(), options.runs, kCheapSizeMiB, options.growthRuns);
    Say("  %8s %11s %12s %9s %10s %7s %15s\n", "size MiB", "program ms", "yardstick ms", "flush ms",
        "extra ms", "ratio", "ratio min-max");
    double commonRatio = 0;
    struct {
        double click = 0;
        std::vector<double> ratios;
    } small;
    for (const int sizeMiB : kSizesMiB) {
        WriteFileOfNoise(defaultSource, sizeMiB, 1);
        WriteFileOfNoise(lightSource, sizeMiB, 2);
        WriteFileOfNoise(gameFile, sizeMiB, 1);
        std::vector<double> clicks;
        std::vector<double> copies;
        std::vector<double> flushes;
        std::vector<double> ratios;
        AlternateClickAndCopy(sizeMiB <= kCheapSizeMiB ? options.runs : options.growthRuns, program,
                              colour, [&](int, bool, double clicked, const CopyTimes& copied) {
                                  clicks.push_back(clicked);
                                  copies.push_back(copied.Total());
                                  flushes.push_back(copied.flush);
                                  ratios.push_back(clicked / copied.Total());
                              });
        const double click = SpreadOf(clicks).median;
        const double copy = SpreadOf(copies).median;
        const Spread ratio = SpreadOf(ratios);
        if (sizeMiB == 4)
            commonRatio = ratio.median;
        Say("  %8d %11.2f %12.2f %9.2f %10.2f %7.3f   %6.3f-%.3f\n", sizeMiB, click * 1000,
            copy * 1000, SpreadOf(flushes).median * 1000, (click - copy) * 1000, ratio.median,
            ratio.min, ratio.max);
        if (sizeMiB == 1) {
            small = {click, ratios};
            ClickFigure atOneMiB = colour;
            atOneMiB.figure += " at 1 MiB";
            BreakDownClick(options, atOneMiB, click, frameClickSeconds);
        }
    }
    Say("  \"extra ms\" is what a click costs beyond the copy; at 4 MiB, a common size for such\n"
        "  game files, the click takes %.2f times the yardstick.\n\n",
        commonRatio);
    JudgeRatio(colour.figure + " at 1 MiB", small.ratios, kSmallClickBar);
    // The largest files are no longer needed; nothing after this reads them.
    for (const std::wstring& path : {defaultSource, lightSource, gameFile})
        RemoveFile(path);
}
