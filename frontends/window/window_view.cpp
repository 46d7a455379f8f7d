#include "frontends/window/window_view.h"

#include <cmath>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "frontends/common/front_end.h"
#include "frontends/system/system.h"
#include "frontends/window/sdl_library.h"
#include "frontends/window/window_system_size.h"
#include "machine/display/palette.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zerlo {
namespace {

// SDL and the libraries behind it (D-Bus, X11, the GL driver) keep some allocations until
// the process ends, and unload themselves before the leak check, which then cannot tell
// whose they were: under the leak sanitizer, what is allocated in a call into SDL is not
// reported. Every SDL call goes through this file.
#if defined(__SANITIZE_ADDRESS__)
using SdlCall = __lsan::ScopedDisabler;
#else
struct SdlCall {
    SdlCall() {}
};
#endif

using Clock = std::chrono::steady_clock;

// How long a window manager may take to resize the window for full screen or back.
constexpr auto settleTime = std::chrono::milliseconds(500);

Size usableScreenSize() {
    SDL_Rect bounds{};
    if (sdl().GetDisplayUsableBounds(0, &bounds) != 0) return Size{1280, 960};
    return Size{bounds.w, bounds.h};
}

std::string failure(const char* what) { return std::string(what) + ": " + sdl().GetError(); }

// With no display to reach, SDL falls back on a driver that draws into memory only; it
// serves only when asked for by name.
bool onlyInMemory(std::string& error) {
    const std::string driver = sdl().GetCurrentVideoDriver();
    if (driver != "offscreen" && driver != "dummy") return false;
    const char* requested = sdl().getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && std::string(requested).find(driver) != std::string::npos)
        return false;
    const char* display = sdl().getenv("DISPLAY");
    error = display != nullptr && *display != '\0'
                ? "no display can be opened at DISPLAY=" + std::string(display)
                : "no display can be opened: DISPLAY is not set";
    return true;
}

// SDL and the libraries under it (X11, Wayland, D-Bus, the GL driver) write their
// complaints straight to standard error, such as a stale DISPLAY's; while the window is
// being opened they go to /dev/null, unless ZERLO_DEBUG asks for them. What matters is
// in SDL's error text, which the command line reports when it must.
class QuietStandardError {
public:
    QuietStandardError() : saved_(debugOutputWanted() ? -1 : silenceStandardError()) {}
    ~QuietStandardError() { restoreStandardError(saved_); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    const int saved_;
};

}  // namespace

std::unique_ptr<WindowView> WindowView::open(Aspect aspect, std::string& error) {
    if (loadSdl(error) == nullptr) return nullptr;
    const QuietStandardError quiet;
    const SdlCall call;
    // Signals keep their usual meaning: SDL would turn an interrupt into a close request.
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = failure("no display");
        sdl().Quit();
        return nullptr;
    }
    if (onlyInMemory(error)) {
        sdl().Quit();
        return nullptr;
    }
    const Size size = defaultWindowSize(usableScreenSize(), aspect);
    SDL_Window* window =
        sdl().CreateWindow("Zerlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                           size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window != nullptr ? sdl().CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        error = failure(window == nullptr ? "no window" : "no renderer");
        if (renderer != nullptr) sdl().DestroyRenderer(renderer);
        if (window != nullptr) sdl().DestroyWindow(window);
        sdl().Quit();
        return nullptr;
    }
    sdl().SetWindowMinimumSize(window, screenWidth / 4, screenHeight / 4);
    // Characters come from text input, which also gives those of dead keys and input methods.
    sdl().StartTextInput();
    std::unique_ptr<WindowView> view(new WindowView(aspect, window, renderer));
    // Black until the program draws; the first frame also readies the renderer, which can
    // take a while with a software rasteriser.
    static const Surface black{};
    view->present(black);
    return view;
}

WindowView::WindowView(Aspect aspect, SDL_Window* window, SDL_Renderer* renderer)
    : aspect_(aspect), window_(window), renderer_(renderer) {}

WindowView::~WindowView() {
    const SdlCall call;
    if (texture_ != nullptr) sdl().DestroyTexture(texture_);
    sdl().DestroyRenderer(renderer_);
    sdl().DestroyWindow(window_);
    sdl().Quit();
}

std::vector<SDL_Point> windowPointsOf(std::span<const PicturePoint> points, Rect place) {
    std::vector<SDL_Point> shown;
    shown.reserve(points.size());
    const double across = static_cast<double>(place.width) / screenWidth;
    const double down = static_cast<double>(place.height) / screenHeight;
    for (const PicturePoint& p : points) {
        shown.push_back(SDL_Point{place.x + static_cast<int>(std::floor((p.x + 0.5) * across)),
                                  place.y + static_cast<int>(std::floor((p.y + 0.5) * down))});
    }
    return shown;
}

void WindowView::present(const Surface& picture, std::span<const PicturePoint> overPicture) {
    const SdlCall call;
    int width = 0;
    int height = 0;
    sdl().GetRendererOutputSize(renderer_, &width, &height);
    const Rect place = pictureRect(Size{width, height}, aspect_);
    const Size size{place.width, place.height};
    // Scaled here rather than by the renderer, so that the window shows exactly the picture
    // that --picture seen saves; the renderer only copies it, texel for pixel. Only the
    // rows that changed are scaled and copied again.
    const bool whole =
        std::exchange(uploadWhole_, false) || texture_ == nullptr || textureSize_ != size;
    seen_.resize(size);
    const RowRange changed = seen_.update(picture);
    sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl().RenderClear(renderer_);
    if (SDL_Texture* shown = texture(size)) {
        upload(shown, whole ? RowRange{0, size.height - 1} : changed);
        const SDL_Rect target{place.x, place.y, place.width, place.height};
        sdl().RenderCopy(renderer_, shown, nullptr, &target);
    }
    if (!overPicture.empty()) {
        const std::vector<SDL_Point> points = windowPointsOf(overPicture, place);
        const Rgb c = trueCurveColour;
        sdl().SetRenderDrawColor(renderer_, c.red, c.green, c.blue, 255);
        sdl().RenderDrawPoints(renderer_, points.data(), static_cast<int>(points.size()));
    }
    sdl().RenderPresent(renderer_);
}

SDL_Texture* WindowView::texture(Size size) {
    if (texture_ != nullptr && textureSize_ == size) return texture_;
    if (texture_ != nullptr) sdl().DestroyTexture(texture_);
    texture_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   size.width, size.height);
    textureSize_ = size;
    if (texture_ != nullptr) sdl().SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return texture_;
}

void WindowView::upload(SDL_Texture* shown, RowRange rows) {
    if (rows.empty()) return;
    const RgbPicture& seen = seen_.picture();
    const Size size = seen.size;
    const SDL_Rect area{0, rows.first, size.width, rows.last - rows.first + 1};
    void* texels = nullptr;
    int pitch = 0;
    if (sdl().LockTexture(shown, &area, &texels, &pitch) != 0) return;
    for (int y = rows.first; y <= rows.last; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) +
                                                     (y - rows.first) * pitch);
        const Rgb* source = &seen.pixels[static_cast<std::size_t>(y) * size.width];
        for (int x = 0; x < size.width; ++x) {
            const Rgb c = source[x];
            row[x] =
                0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
        }
    }
    sdl().UnlockTexture(shown);
}

bool WindowView::toggleFullscreen() {
    const SdlCall call;
    const bool leaving = (sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    sdl().SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    const std::optional<Size> real = sizeSdlMisses();
    if (!real) return true;
    // Nobody resized the window: out of full screen again, at the size it really has, so
    // that the picture is laid out for what is drawn.
    if (!leaving) sdl().SetWindowFullscreen(window_, 0);
    sdl().SetWindowSize(window_, real->width, real->height);
    uploadWhole_ = true;
    return leaving;
}

std::optional<Size> WindowView::sizeSdlMisses() {
    const Clock::time_point deadline = Clock::now() + settleTime;
    for (;;) {
        // The window system's size events reach SDL's figure here.
        sdl().PumpEvents();
        const std::optional<Size> real = windowSystemSize(window_);
        Size assumed;
        sdl().GetWindowSize(window_, &assumed.width, &assumed.height);
        if (!real || *real == assumed) return std::nullopt;
        if (Clock::now() >= deadline) return real;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void WindowView::setTitle(const std::string& title) {
    const SdlCall call;
    sdl().SetWindowTitle(window_, title.c_str());
}

bool WindowView::pollEvent(SDL_Event& event) {
    const SdlCall call;
    return sdl().PollEvent(&event) != 0;
}

bool WindowView::waitEvent(SDL_Event& event) {
    const SdlCall call;
    return sdl().WaitEvent(&event) != 0;
}

bool WindowView::waitEventFor(SDL_Event& event, std::chrono::milliseconds timeout) {
    const SdlCall call;
    return sdl().WaitEventTimeout(
               &event, static_cast<int>(std::max<std::int64_t>(timeout.count(), 1))) != 0;
}

int WindowView::refreshRate() const {
    const SdlCall call;
    SDL_DisplayMode mode{};
    const int display = sdl().GetWindowDisplayIndex(window_);
    if (display < 0 || sdl().GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 60;
    return mode.refresh_rate;
}

}  // namespace zerlo
