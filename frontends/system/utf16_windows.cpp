/*
 * Converts between UTF-8 and UTF-16 with two system calls each way, the first to measure and the
 * second to fill.
 */
#include "frontends/system/utf16_windows.h"

#include <windows.h>

namespace zerlo {

std::wstring wideOf(const std::string& utf8) {
    // The system call reports an error for a length of zero, so empty text returns early.
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(),
                        size);
    return result;
}

std::string narrowOf(const wchar_t* text, std::size_t length) {
    if (length == 0) return {};
    // The explicit length means text needs no terminator and none is counted in size.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), size, nullptr,
                        nullptr);
    return result;
}

}  // namespace zerlo
