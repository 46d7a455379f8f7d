// The escape sequences that take the terminal's alternate screen and give it back, the
// same on every system's terminal (the Windows console with virtual-terminal output).
#pragma once

#include <string_view>

namespace zerlo {

// Leaving the picture: CAN first ends any escape sequence that a signal cut short, then
// default attributes, the picture erased (a terminal that was resized meanwhile may
// carry alternate-screen lines over into the main screen), the cursor shown, and the
// main screen with its cursor position.
constexpr std::string_view leaveAlternateScreen = "\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l";
constexpr std::string_view enterAlternate = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";

}  // namespace zerlo
