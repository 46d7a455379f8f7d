// Key codes in test messages as "{character, scan}".
#pragma once

#include <ostream>

#include "machine/keyboard/key_code.h"

namespace zerlo {

inline void PrintTo(KeyCode key, std::ostream* out) {
    *out << '{' << int{key.character} << ", " << int{key.scan} << '}';
}

}  // namespace zerlo
