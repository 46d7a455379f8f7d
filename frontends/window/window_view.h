// The window and what it shows: the 640 × 200 picture as seen (frontends/picture/
// seen_picture.h), at the largest size of its shape the window holds, centred on black.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "frontends/common/front_end.h"
#include "frontends/common/front_end_options.h"
#include "frontends/picture/picture_layout.h"
#include "frontends/picture/seen_picture.h"
#include "machine/display/surface.h"

namespace zerlo {

// The window pixels of points over the picture placed at `place`: (x, y) of the 640 × 200
// picture at the centre of the rectangle its pixel (x, y) fills.
std::vector<SDL_Point> windowPointsOf(std::span<const PicturePoint> points, Rect place);

class WindowView {
public:
    // Starts SDL's video and opens the window; nullptr, with `error` saying why, when no
    // display can be had.
    static std::unique_ptr<WindowView> open(Aspect aspect, std::string& error);
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Draws the picture into the window, and the points over it in a colour of their own,
    // and shows it.
    void present(const Surface& picture, std::span<const PicturePoint> overPicture = {});
    // The next present draws the whole picture (the renderer lost its textures).
    void redrawWhole() { uploadWhole_ = true; }
    // Into full screen or back out of it; false when full screen was refused (no window
    // manager grants it), and the window is left as it was.
    bool toggleFullscreen();
    void setTitle(const std::string& title);
    // The display's refresh rate, in frames per second.
    int refreshRate() const;
    // The next event of the window and the keyboard, if one is waiting; waitEvent sleeps
    // until one comes.
    bool pollEvent(SDL_Event& event);
    bool waitEvent(SDL_Event& event);
    // The same, for at most `timeout`; false when none came.
    bool waitEventFor(SDL_Event& event, std::chrono::milliseconds timeout);

private:
    WindowView(Aspect aspect, SDL_Window* window, SDL_Renderer* renderer);
    // The texture for a picture of `size`, one texel per window pixel.
    SDL_Texture* texture(Size size);
    // After a change into or out of full screen, the window's real size where SDL's figure
    // stays wrong (no window manager resized the window); nullopt once the two agree.
    std::optional<Size> sizeSdlMisses();
    // Copies the rows of the picture into the texture.
    void upload(SDL_Texture* texture, RowRange rows);

    Aspect aspect_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    Size textureSize_;
    SeenPicture seen_;
    bool uploadWhole_ = true;
};

}  // namespace zerlo
