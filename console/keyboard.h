// The keyboard: keys from the type-ahead buffer, in typing order.
#pragma once

#include <cstdint>

#include "console/string_store.h"
#include "machine/platform.h"

namespace zerlo {

class Keyboard {
public:
    Keyboard(KeyboardPort& port, StringStore& strings) : port_(port), strings_(strings) {}

    // "" when no key is waiting; one byte, the character code, for a key with a
    // character; two bytes, 0 and the scan code, for a key without one.
    ConsoleString pollKey(std::uint16_t position);

    // The next key, waiting for it. When no key can ever come the run ends here.
    KeyCode waitKey();

private:
    KeyboardPort& port_;
    StringStore& strings_;
};

}  // namespace zerlo
