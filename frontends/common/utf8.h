// UTF-8, the encoding of terminal input and output and of keystroke scripts.
#pragma once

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

}  // namespace zerlo
