// The window front-end: the picture in a resizable window, the keyboard through SDL.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/front_end_options.h"
#include "machine/platform.h"

namespace zerlo {

// Opens the window; nullptr, with `error` saying why, when no display can be had.
std::unique_ptr<Platform> openWindowPlatform(const FrontEndOptions& options, std::string& error);

}  // namespace zerlo
