// The size of the shipped 32-bit program.

#include "figures.h"

#include "bench_error.h"
#include "files.h"

#include "platform/text.h"

#include <cstdio>

namespace {

// Read as 160 000 bytes, the stricter of the two ways to read "160 KB".
constexpr ULONGLONG kShippedSizeBar = 160'000;

} // namespace

void MeasureSize(const Options& options) {
    const ULONGLONG size = FileSize(options.shipped);
    DWORD type = 0;
    // GetBinaryTypeW reads the file's kind without starting it, so the shipped program need not be
    // able to run here.
    if (!GetBinaryTypeW(options.shipped.c_str(), &type))
        throw BenchError(LastErrorText(L"Reading the kind of " + options.shipped));
    if (type != SCS_32BIT_BINARY)
        throw BenchError(L"\"" + options.shipped + L"\" is not a 32-bit program.");
    // The bar is inclusive: 160 000 bytes passes and 160 001 fails.
    const bool pass = size <= kShippedSizeBar;
    char measured[96];
    // The KiB figure is only for reading. For example, 158 720 bytes prints as 155.0 KiB; the
    // verdict rests on the byte count.
    std::snprintf(measured, sizeof(measured), "%llu bytes (%.1f KiB)", size,
                  static_cast<double>(size) / 1024);
    char bar[48];
    std::snprintf(bar, sizeof(bar), "<= %llu bytes", kShippedSizeBar);
    Say("Size of the shipped program %s (32-bit): %s, bar %s: %s\n\n",
        Narrow(options.shipped).c_str(), measured, bar, pass ? "PASS" : "FAIL");
    RecordVerdict("Size of the 32-bit program", measured, bar, pass);
}
