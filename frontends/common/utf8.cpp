/*
 * Converts between UTF-8 bytes and code points, one character at a time. The lead byte gives the
 * length, which steers both the bounds check and the choice of masks in decoding.
 */
#include "frontends/common/utf8.h"

namespace zerlo {

int utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// `i` must be inside `text`. It moves only on success, so after a failure the caller still stands
// on the offending byte and decides how far to skip.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = utf8Length(lead);
    if (length == 0) return std::nullopt;
    if (length == 1) {
        ++i;
        return lead;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    constexpr unsigned char leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    // The lead byte gives the top bits and each following byte adds six: C3 A9 gives 3, then 3 *
    // 64 + 0x29 = 0xE9.
    char32_t value = lead & leadBits[length];
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte & 0x3F);
    }
    // The smallest value that needs each length; C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    i += static_cast<std::size_t>(length);
    return value;
}

void appendUtf8(std::string& out, char32_t character) {
    const auto byte = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (character < 0x80) {
        byte(character);
    } else if (character < 0x800) {
        byte(0xC0 | (character >> 6));
        byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        byte(0xE0 | (character >> 12));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    } else {
        byte(0xF0 | (character >> 18));
        byte(0x80 | ((character >> 12) & 0x3F));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    }
}

}  // namespace zerlo
