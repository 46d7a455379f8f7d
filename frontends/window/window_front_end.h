// The window front-end: the picture in a resizable window, the keyboard through SDL.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/front_end.h"

namespace zerlo {

// Opens the window; nullptr, with `error` saying why, when no display can be had.
std::unique_ptr<FrontEnd> openWindowFrontEnd(const FrontEndOptions& options, std::string& error);

// Whether a display is named in the environment (X11 or Wayland).
bool displayAvailable();

extern const FrontEndEntry windowEntry;

}  // namespace zerlo
