// Code page 437 and Unicode.
#pragma once

#include <cstdint>
#include <optional>

namespace zerlo {

// The character that the glyph of a code shows (0 and 255 show as a blank, 32 too).
char32_t unicodeOfCp437(std::uint8_t code);

// The code whose glyph shows the character, if code page 437 has one.
std::optional<std::uint8_t> cp437OfUnicode(char32_t character);

}  // namespace zerlo
