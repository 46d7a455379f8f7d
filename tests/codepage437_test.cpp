/*
 * Checks the mapping between code page 437 and Unicode in both directions: a round trip over the
 * codes, fixed pairs that pin down the actual characters, and characters that must have no code.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "machine/display/codepage437.h"

namespace zerlo {
namespace {

TEST(CodePage437, EveryCodeComesBackFromItsCharacter) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop. A full round trip also proves that no two of these codes share a character.
    for (int code = 1; code < 256; ++code) {
        const char32_t character = unicodeOfCp437(static_cast<std::uint8_t>(code));
        EXPECT_EQ(cp437OfUnicode(character), code) << "code " << code;
    }
    // Code 0 shows a blank, which reads back as the space.
    EXPECT_EQ(unicodeOfCp437(0), U' ');
    EXPECT_EQ(cp437OfUnicode(U' '), 32);
}

TEST(CodePage437, KnownPairs) {
    struct Pair {
        std::uint8_t code;
        char32_t character;
    };
    const Pair pairs[] = {
        {1, U'☺'},   {2, U'☻'},        {13, U'♪'},  {31, U'▼'},       {32, U' '},
        {65, U'A'},  {126, U'~'},      {127, U'⌂'}, {128, U'Ç'},      {138, U'è'},
        {176, U'░'}, {201, U'╔'},      {219, U'█'}, {224, U'α'},      {225, U'ß'},
        {227, U'π'}, {230, U'\u00B5'}, {254, U'■'}, {255, U'\u00A0'},
    };
    for (const Pair& pair : pairs) {
        EXPECT_EQ(unicodeOfCp437(pair.code), pair.character) << "code " << int{pair.code};
        EXPECT_EQ(cp437OfUnicode(pair.character), pair.code) << "code " << int{pair.code};
    }
}

TEST(CodePage437, CharactersOutsideTheSetHaveNoCode) {
    // U+007F has no code because 127 shows ⌂, and β has none because 225 stands for ß.
    for (const char32_t character : {U'€', U'😀', U'\0', U'\n', U'\u007F', U'β', U'\u2800'}) {
        EXPECT_EQ(cp437OfUnicode(character), std::nullopt) << static_cast<unsigned>(character);
    }
}

}  // namespace
}  // namespace zerlo
