#pragma once
// Conversions between the program's narrow texts and the system's UTF-16 ones, and numbers as text.

#include <windows.h>

#include <string>

// UTF-16 as UTF-8, for the tests' failure messages and the benchmark's printout.
inline std::string Narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// An ANSI text (the switching code's paths, which are ASCII) as UTF-16, for message boxes and the
// wide file functions; or a text in another code page (CP_UTF8: the player's sentences).
inline std::wstring Widen(const std::string& text, UINT codePage = CP_ACP) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

// A number in decimal digits. Written out here rather than taken from the C++ library, whose
// conversion brings its printf machinery into the program.
inline std::wstring DecimalText(unsigned long long value) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

enum class Letters { Capital, Small };

// A number in hexadecimal digits: its lowest `count` digits, or all it has for count 0.
inline std::wstring HexText(unsigned long long value, size_t count = 0,
                            Letters letters = Letters::Capital) {
    const wchar_t* digits = letters == Letters::Capital ? L"0123456789ABCDEF" : L"0123456789abcdef";
    std::wstring text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (count ? text.size() < count : value != 0);
    return text;
}
