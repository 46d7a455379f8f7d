#include "frontends/window/window_front_end.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "frontends/common/png_file.h"
#include "frontends/common/text_picture.h"
#include "frontends/window/window_keys.h"
#include "frontends/window/window_view.h"

namespace zerlo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* windowTitle =
    "Zerlo (PrtSc or Ctrl+Alt+S: screenshot, Alt+Enter: full screen)";

// surfaceChanged comes after every console operation: the clock is read only every so
// many calls.
constexpr unsigned changesPerClockCheck = 64;
// Presenting may take at most about this share of the time the program runs: where a
// frame is slow to draw (a software rasteriser), frames come less often.
constexpr int presentTimeShare = 32;

// The window's display and keyboard over the shared bookkeeping.
class WindowFrontEnd final : public FrontEnd {
public:
    WindowFrontEnd(const FrontEndOptions& options, std::unique_ptr<WindowView> view)
        : FrontEnd(options.typeAhead),
          view_(std::move(view)),
          refreshInterval_(std::chrono::microseconds(1'000'000 / view_->refreshRate())) {
        view_->setTitle(windowTitle);
    }

    void showGraphics(const Surface& surface) override {
        FrontEnd::showGraphics(surface);
        changed_ = true;
    }

    void surfaceChanged() override {
        changed_ = true;
        if (++changesSinceClockCheck_ < changesPerClockCheck) return;
        changesSinceClockCheck_ = 0;
        if (Clock::now() < nextRefresh_) return;
        handleEvents();
        // The run stops at once, as at every other stop.
        if (closeRequested_) requestStop();
        presentIfChanged();
    }

    void showText(const TextScreen& screen) override {
        FrontEnd::showText(screen);
        changed_ = true;
    }

    void textChanged() override { changed_ = true; }

    std::optional<KeyCode> takeKey() override {
        if (typeAhead_.empty() && !closeRequested_) handleEvents();
        if (closeRequested_) return std::nullopt;
        return FrontEnd::takeKey();
    }

    // Sleeps on the event queue; a close request makes the program end as when its keys
    // run out.
    bool waitForKey() override {
        for (;;) {
            if (closeRequested_) return false;
            if (!typeAhead_.empty()) return true;
            presentIfChanged();
            waitForEvents();
        }
    }

    // After a run-time error the message stays on the text screen until a key is pressed
    // or the window is closed; then, as after a normal end, the window closes.
    void finish(std::string_view message) override {
        FrontEnd::finish(message);
        changed_ = true;
        const std::size_t keysBefore = typeAhead_.size();
        while (!message.empty() && !closeRequested_ && typeAhead_.size() == keysBefore) {
            presentIfChanged();
            waitForEvents();
        }
        view_.reset();
    }

private:
    const Surface& shownPicture() {
        if (const TextScreen* text = shownText()) {
            drawTextScreen(*text, textPicture_);
            return textPicture_;
        }
        const Surface* graphics = shownSurface();
        return graphics != nullptr ? *graphics : textPicture_;
    }

    void presentIfChanged() {
        if (!changed_ || !view_) return;
        const Clock::time_point start = Clock::now();
        view_->present(shownPicture());
        changed_ = false;
        const Clock::time_point end = Clock::now();
        // The smaller of the last two costs: the first frame and one after a resize are slow.
        const Clock::duration cost =
            std::min(end - start, std::exchange(lastPresentCost_, end - start));
        nextRefresh_ = end + std::max<Clock::duration>(refreshInterval_, cost * presentTimeShare);
    }

    void handleEvents() {
        SDL_Event event;
        while (view_ && view_->pollEvent(event)) handle(event);
        keyboard_.eventsDrained();
    }

    void waitForEvents() {
        SDL_Event event;
        if (!view_ || !view_->waitEvent(event)) {
            // No event can come any more: as good as a close.
            closeRequested_ = true;
            return;
        }
        handle(event);
        handleEvents();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                // Resized or uncovered: the picture is drawn anew.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    changed_ = true;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
                changed_ = true;
                break;
            case SDL_KEYDOWN:
                switch (keyboard_.keyDown(event.key.keysym.scancode, event.key.keysym.sym,
                                          event.key.keysym.mod)) {
                    case WindowCommand::none:
                        break;
                    case WindowCommand::toggleFullscreen:
                        if (view_) view_->toggleFullscreen();
                        break;
                    case WindowCommand::saveScreenshot:
                        saveScreenshot();
                        break;
                }
                break;
            case SDL_TEXTINPUT:
                keyboard_.textInput(event.text.text);
                break;
            default:
                break;
        }
    }

    // The picture as shown, one image pixel per screen pixel, under the first free name
    // zerlo-0001.png, zerlo-0002.png, ... in the current folder.
    void saveScreenshot() {
        if (!view_) return;
        for (int number = 1; number <= 9999; ++number) {
            char name[32];
            std::snprintf(name, sizeof name, "zerlo-%04d.png", number);
            std::error_code ignored;
            if (std::filesystem::exists(name, ignored)) continue;
            const std::string error = writeIndexedPng(name, shownPicture());
            view_->setTitle(std::string(windowTitle) +
                            (error.empty() ? " - saved " : " - cannot save ") + name +
                            (error.empty() ? "" : ": " + error));
            return;
        }
    }

    std::unique_ptr<WindowView> view_;
    KeyTranslator keyboard_{typeAhead_};
    Surface textPicture_;
    bool changed_ = true;
    bool closeRequested_ = false;
    unsigned changesSinceClockCheck_ = 0;
    Clock::duration refreshInterval_;
    Clock::time_point nextRefresh_{};
    Clock::duration lastPresentCost_{};
};

}  // namespace

std::unique_ptr<FrontEnd> openWindowFrontEnd(const FrontEndOptions& options, std::string& error) {
    std::unique_ptr<WindowView> view = WindowView::open(options.aspect, error);
    if (!view) return nullptr;
    return std::make_unique<WindowFrontEnd>(options, std::move(view));
}

bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

const FrontEndEntry windowEntry{"window", "a window (SDL2)", displayAvailable, openWindowFrontEnd};

}  // namespace zerlo
