#include "console/keyboard.h"

#include "console/run_control.h"

namespace zerlo {

std::string Keyboard::pollKey() {
    std::optional<KeyCode> key = platform_.takeKey();
    if (!key) {
        // The caller polls in a loop to wait for a key, so the back end may sleep until
        // one can have come; a run whose keys are used up ends here.
        if (!platform_.waitForKey()) run_.endProgram();
        return std::string();
    }
    if (key->character != 0) return std::string(1, static_cast<char>(key->character));
    return std::string{'\0', static_cast<char>(key->scan)};
}

KeyCode Keyboard::waitKey() {
    for (;;) {
        if (std::optional<KeyCode> key = platform_.takeKey()) return *key;
        if (!platform_.waitForKey()) run_.endProgram();
    }
}

}  // namespace zerlo
