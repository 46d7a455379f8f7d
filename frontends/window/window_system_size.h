// The window's size as the window system itself has it, for when SDL's own figure may be
// wrong: on entering full screen SDL takes the screen's size for granted, and where no
// window manager grants it (a bare X server) the window keeps its size and SDL is never
// told otherwise.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "frontends/picture/picture_layout.h"

namespace zerlo {

// The size of the window in the window system; nullopt where it cannot be asked (not X11).
std::optional<Size> windowSystemSize(SDL_Window* window);

}  // namespace zerlo
