// What the tests know of the screen's characters, independently of the code they test.
#pragma once

namespace zerlo::testing {

// The codes whose glyphs have no pixel set: NUL, the space and 255.
inline bool isBlankCode(int code) { return code == 0 || code == 32 || code == 255; }

// A character of Unicode's braille block, in which the terminal draws the picture.
inline bool isBraille(char32_t character) { return character >= 0x2800 && character <= 0x28FF; }

}  // namespace zerlo::testing
