#include "frontends/window/window_system_size.h"

#include "frontends/system/system.h"
#include "frontends/window/sdl_library.h"

// Last: Xlib's macros (None, Status, Bool, ...) would clash with the names above.
#include <SDL2/SDL_syswm.h>

namespace zerlo {
namespace {

// XGetGeometry from the libX11 SDL has already loaded: the program itself is not linked
// with X11, so that it runs where there is none.
decltype(&::XGetGeometry) loadedXGetGeometry() {
    static const auto function = []() -> decltype(&::XGetGeometry) {
        void* handle = loadedSharedLibrary("libX11.so.6");
        if (handle == nullptr) return nullptr;
        // The handle stays open: it only keeps the library SDL loaded.
        return reinterpret_cast<decltype(&::XGetGeometry)>(
            sharedLibrarySymbol(handle, "XGetGeometry"));
    }();
    return function;
}

}  // namespace

std::optional<Size> windowSystemSize(SDL_Window* window) {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (sdl().GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const auto getGeometry = loadedXGetGeometry();
    if (getGeometry == nullptr) return std::nullopt;
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                    &border, &depth) == 0)
        return std::nullopt;
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace zerlo
