/*
 * Converts between code page 437 and Unicode through one hand-written table of 256 characters.
 * Going from code to character is a plain index; the way back is a binary search in a second
 * table, which the compiler derives from the first by pairing and sorting. An edit to the first
 * table therefore carries over to both directions, and a compile-time check refuses one that would
 * make the reverse lookup ambiguous.
 */
#include "machine/display/codepage437.h"

#include <algorithm>
#include <array>

namespace zerlo {
namespace {

// The character each code's glyph shows. Codes 0 to 31 and 127 show the PC's graphic
// symbols rather than control characters; 0 and 255 are blanks like 32.
constexpr std::array<char32_t, 256> characterOfCode{
    U' ', U'☺', U'☻', U'♥', U'♦',  U'♣', U'♠', U'•',       //   0
    U'◘', U'○', U'◙', U'♂', U'♀',  U'♪', U'♫', U'☼',       //   8
    U'►', U'◄', U'↕', U'‼', U'¶',  U'§', U'▬', U'↨',       //  16
    U'↑', U'↓', U'→', U'←', U'∟',  U'↔', U'▲', U'▼',       //  24
    U' ', U'!', U'"', U'#', U'$',  U'%', U'&', U'\'',      //  32
    U'(', U')', U'*', U'+', U',',  U'-', U'.', U'/',       //  40
    U'0', U'1', U'2', U'3', U'4',  U'5', U'6', U'7',       //  48
    U'8', U'9', U':', U';', U'<',  U'=', U'>', U'?',       //  56
    U'@', U'A', U'B', U'C', U'D',  U'E', U'F', U'G',       //  64
    U'H', U'I', U'J', U'K', U'L',  U'M', U'N', U'O',       //  72
    U'P', U'Q', U'R', U'S', U'T',  U'U', U'V', U'W',       //  80
    U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',       //  88
    U'`', U'a', U'b', U'c', U'd',  U'e', U'f', U'g',       //  96
    U'h', U'i', U'j', U'k', U'l',  U'm', U'n', U'o',       // 104
    U'p', U'q', U'r', U's', U't',  U'u', U'v', U'w',       // 112
    U'x', U'y', U'z', U'{', U'|',  U'}', U'~', U'⌂',       // 120
    U'Ç', U'ü', U'é', U'â', U'ä',  U'à', U'å', U'ç',       // 128
    U'ê', U'ë', U'è', U'ï', U'î',  U'ì', U'Ä', U'Å',       // 136
    U'É', U'æ', U'Æ', U'ô', U'ö',  U'ò', U'û', U'ù',       // 144
    U'ÿ', U'Ö', U'Ü', U'¢', U'£',  U'¥', U'₧', U'ƒ',       // 152
    U'á', U'í', U'ó', U'ú', U'ñ',  U'Ñ', U'ª', U'º',       // 160
    U'¿', U'⌐', U'¬', U'½', U'¼',  U'¡', U'«', U'»',       // 168
    U'░', U'▒', U'▓', U'│', U'┤',  U'╡', U'╢', U'╖',       // 176
    U'╕', U'╣', U'║', U'╗', U'╝',  U'╜', U'╛', U'┐',       // 184
    U'└', U'┴', U'┬', U'├', U'─',  U'┼', U'╞', U'╟',       // 192
    U'╚', U'╔', U'╩', U'╦', U'╠',  U'═', U'╬', U'╧',       // 200
    U'╨', U'╤', U'╥', U'╙', U'╘',  U'╒', U'╓', U'╫',       // 208
    U'╪', U'┘', U'┌', U'█', U'▄',  U'▌', U'▐', U'▀',       // 216
    U'α', U'ß', U'Γ', U'π', U'Σ',  U'σ', U'µ', U'τ',       // 224
    U'Φ', U'Θ', U'Ω', U'δ', U'∞',  U'φ', U'ε', U'∩',       // 232
    U'≡', U'±', U'≥', U'≤', U'⌠',  U'⌡', U'÷', U'≈',       // 240
    U'°', U'∙', U'·', U'√', U'ⁿ',  U'²', U'■', U'\u00A0',  // 248
};

struct CodeOfCharacter {
    char32_t character;
    std::uint8_t code;
};

// Every code but 0, whose blank is written as 32's space, sorted by character.
constexpr std::array<CodeOfCharacter, 255> codesByCharacter = [] {
    std::array<CodeOfCharacter, 255> entries{};
    // Starting at 1 keeps the blank of code 0 out, as it would tie with the space of code 32. Code
    // 1 goes to slot 0 and code 255 to slot 254, which fills the array exactly.
    for (std::size_t code = 1; code < characterOfCode.size(); ++code) {
        entries[code - 1] = {characterOfCode[code], static_cast<std::uint8_t>(code)};
    }
    std::sort(entries.begin(), entries.end(),
              [](CodeOfCharacter a, CodeOfCharacter b) { return a.character < b.character; });
    return entries;
}();

// Sorting puts equal characters next to each other, so comparing neighbours finds every duplicate.
// Code 255 passes beside 32 because it is written as U+00A0, not as a space.
static_assert(std::adjacent_find(codesByCharacter.begin(), codesByCharacter.end(),
                                 [](CodeOfCharacter a, CodeOfCharacter b) {
                                     return a.character == b.character;
                                 }) == codesByCharacter.end(),
              "two codes show the same character");

}  // namespace

// The table has an entry for each value of a byte, so no range check is needed.
char32_t unicodeOfCp437(std::uint8_t code) { return characterOfCode[code]; }

// Undoes unicodeOfCp437 for every code but 0, which comes back as 32.
std::optional<std::uint8_t> cp437OfUnicode(char32_t character) {
    const auto found = std::lower_bound(
        codesByCharacter.begin(), codesByCharacter.end(), character,
        [](CodeOfCharacter entry, char32_t wanted) { return entry.character < wanted; });
    // The search stops at the first entry not below the character, which may be a different one:
    // U+000A lands on the space and gives nothing, while U'é' matches and gives 130.
    if (found == codesByCharacter.end() || found->character != character) return std::nullopt;
    return found->code;
}

}  // namespace zerlo
