#include "console/keyboard.h"

#include "console/run_stop.h"
#include "console/string_store.h"

namespace zerlo {

ConsoleString Keyboard::pollKey(std::uint16_t position) {
    tell(ProgramState{ProgramStep::readingKey, position});
    std::optional<KeyCode> key = port_.takeKey();
    if (!key) {
        // The caller polls in a loop to wait for a key, so the back end may sleep until
        // one can have come; a run whose keys are used up ends here.
        if (!port_.waitForKey()) throw ProgramEnd{};
        return ConsoleString();
    }
    tell(ProgramState{});
    const char bytes[2] = {static_cast<char>(key->character), static_cast<char>(key->scan)};
    return strings_.make(Bytes(bytes, key->character != 0 ? 1 : 2), position);
}

KeyCode Keyboard::waitKey() {
    for (;;) {
        if (std::optional<KeyCode> key = port_.takeKey()) return *key;
        if (!port_.waitForKey()) throw ProgramEnd{};
    }
}

void Keyboard::tell(const ProgramState& state) {
    if (state == told_) return;
    told_ = state;
    host_.stateChanged(state);
}

}  // namespace zerlo
