// The keyboard: keys from the type-ahead buffer, in typing order; and what the program
// reads, told to the host as it changes.
#pragma once

#include <cstdint>

#include "console/string_store.h"
#include "machine/platform.h"

namespace zerlo {

class Keyboard {
public:
    Keyboard(KeyboardPort& port, Host& host, StringStore& strings)
        : port_(port), host_(host), strings_(strings) {}

    // "" when no key is waiting; one byte, the character code, for a key with a
    // character; two bytes, 0 and the scan code, for a key without one. The program reads
    // a key at `position` until it has one.
    ConsoleString pollKey(std::uint16_t position);

    // The next key, waiting for it. When no key can ever come the run ends here.
    KeyCode waitKey();

    // Tells the host what the program does from now on, when that changed.
    void tell(const ProgramState& state);

private:
    KeyboardPort& port_;
    Host& host_;
    StringStore& strings_;
    ProgramState told_;
};

}  // namespace zerlo
