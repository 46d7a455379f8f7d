// The terminal back end: the picture drawn with characters on the alternate screen of
// the terminal the program was started in, the keys read from it in raw mode.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/front_end_options.h"
#include "machine/platform.h"

namespace zerlo {

// A back end on the terminal of standard input and output; nullptr, with `error`
// saying why, when they are not a terminal.
std::unique_ptr<Platform> openTerminalPlatform(const FrontEndOptions& options, std::string& error);

}  // namespace zerlo
