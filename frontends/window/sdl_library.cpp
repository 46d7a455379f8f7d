/*
 * Fills one process-wide table of SDL2 function pointers at run time; loadSdl must succeed before
 * a caller uses what sdl() returns.
 */
#include "frontends/window/sdl_library.h"

#include "frontends/system/system.h"

namespace zerlo {
namespace {

SdlLibrary library;
bool loaded = false;

}  // namespace

const SdlLibrary* loadSdl(std::string& error) {
    if (loaded) return &library;
    std::string reason;
    void* handle = loadSharedLibrary({"libSDL2-2.0.so.0", "SDL2.dll"}, reason);
    if (handle == nullptr) {
        error = "cannot load SDL2: " + reason;
        return nullptr;
    }
// For CreateWindow this looks up "SDL_CreateWindow" and stores it under the header's type; a
// missing symbol returns from loadSdl itself.
#define ZERLO_SDL_LOAD(name)                                                                 \
    library.name =                                                                           \
        reinterpret_cast<decltype(library.name)>(sharedLibrarySymbol(handle, "SDL_" #name)); \
    if (library.name == nullptr) {                                                           \
        error = "SDL2 has no SDL_" #name;                                                    \
        return nullptr;                                                                      \
    }
    // A failure here leaves the table partly filled and `loaded` false, so the next call starts
    // over.
    ZERLO_SDL_FUNCTIONS(ZERLO_SDL_LOAD)
#undef ZERLO_SDL_LOAD
    loaded = true;
    return &library;
}

const SdlLibrary& sdl() { return library; }

}  // namespace zerlo
