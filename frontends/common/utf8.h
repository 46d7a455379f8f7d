// UTF-8, the encoding of terminal input and output and of keystroke scripts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zerlo {

// The length of the character that starts with `lead`: 1 to 4, or 0 for a byte that
// cannot start one.
int utf8Length(unsigned char lead);

// Decodes one UTF-8 character at `i`, advancing past it; nothing for a malformed or cut
// one (overlong forms, surrogates and values above U+10FFFF are malformed).
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of a character.
void appendUtf8(std::string& out, char32_t character);

// A file name held as UTF-8 text, and back: the same on every system (a narrow path on
// Windows would be read in the ANSI code page).
inline std::filesystem::path utf8Path(const std::string& name) {
    return std::u8string(name.begin(), name.end());
}
inline std::string utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace zerlo
