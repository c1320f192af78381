/*
 * Small file checks that throw BenchError, with the system's error text where a call fails. Exists
 * and FileSize read attributes without opening the file. ExpectSameContents compares sizes through
 * FileSize first, then opens both files for reading and walks them in matching 1 MiB chunks.
 */
#pragma once
// File checks around the measurements. They run outside the timed spans; their job is to make
// sure that what was timed really did the work (a copy that copied nothing would be fast).

#include "bench_error.h"

#include "platform/handles.h"

#include <windows.h>

#include <string>

// Any failed attribute read counts as missing, whatever the reason.
inline bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline ULONGLONG FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        throw BenchError(LastErrorText(L"Reading the size of " + path));
    // The two 32-bit halves are joined: a high part of 1 and a low part of 0 give 4294967296
    // bytes.
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

inline void ExpectMissing(const std::wstring& path, const std::wstring& why) {
    if (Exists(path))
        throw BenchError(L"\"" + path + L"\" exists, but " + why);
}

inline void RemoveFile(const std::wstring& path) {
    if (!DeleteFileW(path.c_str()))
        throw BenchError(LastErrorText(L"Deleting " + path));
}

// Throws unless the two files hold the same bytes.
inline void ExpectSameContents(const std::wstring& copy, const std::wstring& original) {
    const auto open = [](const std::wstring& path) {
        KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file)
            throw BenchError(LastErrorText(L"Opening " + path));
        return file;
    };
    // Sizes are compared before either file is opened, so files of different lengths fail without
    // a byte being read.
    if (FileSize(copy) != FileSize(original))
        throw BenchError(L"\"" + copy + L"\" and \"" + original + L"\" differ in size.");
    const KernelHandle a = open(copy);
    const KernelHandle b = open(original);
    constexpr DWORD kChunk = 1 << 20;
    std::string bufferA(kChunk, '\0');
    std::string bufferB(kChunk, '\0');
    for (;;) {
        DWORD readA = 0;
        DWORD readB = 0;
        if (!ReadFile(a.Get(), bufferA.data(), kChunk, &readA, nullptr) ||
            !ReadFile(b.Get(), bufferB.data(), kChunk, &readB, nullptr))
            throw BenchError(LastErrorText(L"Reading " + copy + L" and " + original));
        // Each pass compares only the bytes actually read, so a short read on one side alone is a
        // mismatch.
        if (readA != readB || bufferA.compare(0, readA, bufferB, 0, readB) != 0)
            throw BenchError(L"\"" + copy + L"\" is not a copy of \"" + original + L"\".");
        // Both reads gave 0 bytes, so both files ended together with every chunk equal.
        if (readA == 0)
            return;
    }
}
