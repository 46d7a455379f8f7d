// SDL2, loaded when the window front-end starts, so that the other front-ends neither
// need the library nor pay for loading it and the fifty libraries it depends on.
#pragma once

#include <SDL2/SDL.h>

#include <string>

// As SDL_syswm.h declares it; that header brings in Xlib and its macros (None, Bool,
// Status, ...), so only window_system_size.cpp includes it.
struct SDL_SysWMinfo;
extern "C" DECLSPEC SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

namespace zerlo {

// The SDL functions the window front-end calls, by their names without the prefix.
struct SdlLibrary {
// One name a line (clang-format would re-wrap the list differently on every run).
// clang-format off
#define ZERLO_SDL_FUNCTIONS(X) \
    X(CreateRenderer) \
    X(CreateTexture) \
    X(CreateWindow) \
    X(DestroyRenderer) \
    X(DestroyTexture) \
    X(DestroyWindow) \
    X(GetCurrentDisplayMode) \
    X(GetCurrentVideoDriver) \
    X(GetDisplayUsableBounds) \
    X(GetError) \
    X(GetRendererInfo) \
    X(GetRendererOutputSize) \
    X(GetWindowDisplayIndex) \
    X(GetWindowFlags) \
    X(GetWindowSize) \
    X(GetWindowWMInfo) \
    X(InitSubSystem) \
    X(LockTexture) \
    X(PollEvent) \
    X(PumpEvents) \
    X(PushEvent) \
    X(Quit) \
    X(RenderClear) \
    X(RenderCopy) \
    X(RenderDrawPoints) \
    X(RenderPresent) \
    X(SetHint) \
    X(SetRenderDrawColor) \
    X(SetRenderTarget) \
    X(SetTextureScaleMode) \
    X(SetWindowFullscreen) \
    X(SetWindowMinimumSize) \
    X(SetWindowSize) \
    X(SetWindowTitle) \
    X(StartTextInput) \
    X(UnlockTexture) \
    X(WaitEvent) \
    X(WaitEventTimeout) \
    X(getenv)
// clang-format on
#define ZERLO_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    ZERLO_SDL_FUNCTIONS(ZERLO_SDL_POINTER)
#undef ZERLO_SDL_POINTER
};

// The library, loaded on the first call; nullptr, with the reason in `error`, when it
// cannot be had.
const SdlLibrary* loadSdl(std::string& error);

// The loaded library; only after loadSdl has succeeded.
const SdlLibrary& sdl();

}  // namespace zerlo
