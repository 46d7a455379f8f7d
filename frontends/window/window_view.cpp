#include "frontends/window/window_view.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frontends/common/front_end.h"
#include "frontends/window/sdl_library.h"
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

constexpr std::array<std::uint32_t, 16> argbPalette = [] {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = standardPalette[i];
        colours[i] =
            0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    return colours;
}();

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
    QuietStandardError() {
        if (debugOutputWanted()) return;
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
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
    SDL_Renderer* renderer =
        window != nullptr ? sdl().CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_Texture* picture =
        renderer != nullptr
            ? sdl().CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  screenWidth, screenHeight)
            : nullptr;
    if (picture == nullptr) {
        error = failure(window == nullptr     ? "no window"
                        : renderer == nullptr ? "no renderer"
                                              : "no texture");
        if (renderer != nullptr) sdl().DestroyRenderer(renderer);
        if (window != nullptr) sdl().DestroyWindow(window);
        sdl().Quit();
        return nullptr;
    }
    sdl().SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    sdl().SetWindowMinimumSize(window, screenWidth / 4, screenHeight / 4);
    // Characters come from text input, which also gives those of dead keys and input methods.
    sdl().StartTextInput();
    std::unique_ptr<WindowView> view(new WindowView(aspect, window, renderer, picture));
    // Black until the program draws; the first frame also readies the renderer, which can
    // take a while with a software rasteriser.
    static const Surface black{};
    view->present(black);
    return view;
}

WindowView::WindowView(Aspect aspect, SDL_Window* window, SDL_Renderer* renderer,
                       SDL_Texture* picture)
    : aspect_(aspect), window_(window), renderer_(renderer), picture_(picture) {}

WindowView::~WindowView() {
    const SdlCall call;
    if (prescaled_ != nullptr) sdl().DestroyTexture(prescaled_);
    sdl().DestroyTexture(picture_);
    sdl().DestroyRenderer(renderer_);
    sdl().DestroyWindow(window_);
    sdl().Quit();
}

void WindowView::present(const Surface& picture) {
    const SdlCall call;
    uploadPicture(picture);
    int width = 0;
    int height = 0;
    sdl().GetRendererOutputSize(renderer_, &width, &height);
    const Rect place = pictureRect(Size{width, height}, aspect_);
    const SDL_Rect target{place.x, place.y, place.width, place.height};

    // Whole-pixel blocks first, then one smooth step of less than one block: the edges
    // between screen pixels blend over at most one display pixel.
    SDL_Texture* blocks = prescaled(Size{place.width, place.height});
    if (blocks != nullptr) {
        sdl().SetRenderTarget(renderer_, blocks);
        sdl().RenderCopy(renderer_, picture_, nullptr, nullptr);
        sdl().SetRenderTarget(renderer_, nullptr);
    }
    sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl().RenderClear(renderer_);
    sdl().RenderCopy(renderer_, blocks != nullptr ? blocks : picture_, nullptr, &target);
    sdl().RenderPresent(renderer_);
}

void WindowView::uploadPicture(const Surface& picture) {
    void* texels = nullptr;
    int pitch = 0;
    if (sdl().LockTexture(picture_, nullptr, &texels, &pitch) != 0) return;
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* source = picture.row(y);
        std::array<std::uint32_t, screenWidth> row;
        for (int x = 0; x < screenWidth; ++x)
            row[static_cast<std::size_t>(x)] = argbPalette[source[x] & 0x0F];
        std::memcpy(static_cast<std::uint8_t*>(texels) + y * pitch, row.data(), sizeof row);
    }
    sdl().UnlockTexture(picture_);
}

SDL_Texture* WindowView::prescaled(Size size) {
    Size factors = prescaleFactors(size);
    SDL_RendererInfo info{};
    if (sdl().GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0) {
        factors.width = std::clamp(factors.width, 1, info.max_texture_width / screenWidth);
        factors.height = std::clamp(factors.height, 1, info.max_texture_height / screenHeight);
    }
    const Size wanted{screenWidth * factors.width, screenHeight * factors.height};
    if (prescaled_ != nullptr && prescaledSize_ == wanted) return prescaled_;
    if (prescaled_ != nullptr) sdl().DestroyTexture(prescaled_);
    prescaled_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     wanted.width, wanted.height);
    prescaledSize_ = wanted;
    if (prescaled_ != nullptr) sdl().SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    return prescaled_;
}

void WindowView::toggleFullscreen() {
    const SdlCall call;
    const bool fullscreen = (sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    sdl().SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
