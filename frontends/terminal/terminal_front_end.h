// The terminal front-end: the picture drawn with characters on the alternate screen of
// the terminal the program was started in, the keys read from it in raw mode.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/front_end.h"

namespace zerlo {

// A front-end on the terminal of standard input and output; nullptr, with `error`
// saying why, when they are not a terminal.
std::unique_ptr<FrontEnd> openTerminalFrontEnd(const FrontEndOptions& options, std::string& error);

// Whether standard input and output are a terminal.
bool onTerminal();

extern const FrontEndEntry terminalEntry;

}  // namespace zerlo
