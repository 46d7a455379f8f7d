// The window and what it shows: the 640 × 200 picture in the standard palette, scaled to
// its shape and centred on black at any window size.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "machine/display/surface.h"
#include "frontends/common/front_end_options.h"
#include "frontends/common/picture_layout.h"

namespace zerlo {

class WindowView {
public:
    // Starts SDL's video and opens the window; nullptr, with `error` saying why, when no
    // display can be had.
    static std::unique_ptr<WindowView> open(Aspect aspect, std::string& error);
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Draws the picture into the window and shows it.
    void present(const Surface& picture);
    void toggleFullscreen();
    void setTitle(const std::string& title);
    // The display's refresh rate, in frames per second.
    int refreshRate() const;
    // The next event of the window and the keyboard, if one is waiting; waitEvent sleeps
    // until one comes.
    bool pollEvent(SDL_Event& event);
    bool waitEvent(SDL_Event& event);

private:
    WindowView(Aspect aspect, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* picture);
    void uploadPicture(const Surface& picture);
    // The texture of the nearest-neighbour step, sized for a picture of `size`.
    SDL_Texture* prescaled(Size size);

    Aspect aspect_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* picture_;  // 640 × 200, one texel per screen pixel
    SDL_Texture* prescaled_ = nullptr;
    Size prescaledSize_;
};

}  // namespace zerlo
