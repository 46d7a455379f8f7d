// windowSystemSize where SDL is built without X11 (Windows): there SDL's own figure for
// the window's size is the system's.
#include "frontends/window/window_system_size.h"

namespace zerlo {

std::optional<Size> windowSystemSize(SDL_Window*) { return std::nullopt; }

}  // namespace zerlo
