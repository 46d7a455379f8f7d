#include "frontends/window/window_platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <utility>

#include "frontends/headless/headless_platform.h"
#include "frontends/common/png_file.h"
#include "frontends/window/text_picture.h"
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

// The environment, the operating system and the picture kept at the end are the headless
// back end's; the window adds the display and the keyboard.
class WindowPlatform : public HeadlessPlatform {
public:
    WindowPlatform(const FrontEndOptions& options, std::unique_ptr<WindowView> view)
        : HeadlessPlatform({}, processEnvironment()),
          view_(std::move(view)),
          keys_(options.typeAhead.begin(), options.typeAhead.end()),
          refreshInterval_(std::chrono::microseconds(1'000'000 / view_->refreshRate())) {
        view_->setTitle(windowTitle);
    }

    void showGraphics(const Surface& surface) override {
        HeadlessPlatform::showGraphics(surface);
        graphics_ = &surface;
        text_ = nullptr;
        changed_ = true;
    }

    void surfaceChanged() override {
        changed_ = true;
        if (++changesSinceClockCheck_ < changesPerClockCheck) return;
        changesSinceClockCheck_ = 0;
        if (Clock::now() < nextRefresh_) return;
        handleEvents();
        // The program is busy and offers no way to stop it from here: the close ends the
        // process at once, as the stop would.
        if (closeRequested_) closeAndExit();
        presentIfChanged();
    }

    void showText(const TextScreen& screen) override {
        HeadlessPlatform::showText(screen);
        text_ = &screen;
        changed_ = true;
    }

    void textChanged() override { changed_ = true; }

    std::optional<KeyCode> takeKey() override {
        if (keys_.empty() && !closeRequested_) handleEvents();
        if (keys_.empty() || closeRequested_) return std::nullopt;
        const KeyCode key = keys_.front();
        keys_.pop_front();
        return key;
    }

    // Sleeps on the event queue; a close request makes the program end as when its keys
    // run out.
    bool waitForKey() override {
        for (;;) {
            if (closeRequested_) return false;
            if (!keys_.empty()) return true;
            presentIfChanged();
            waitForEvents();
        }
    }

    // After a run-time error the message stays on the text screen until a key is pressed
    // or the window is closed; then, as after a normal end, the window closes.
    void finish(std::string_view message) override {
        HeadlessPlatform::finish(message);
        changed_ = true;
        const std::size_t keysBefore = keys_.size();
        while (!message.empty() && !closeRequested_ && keys_.size() == keysBefore) {
            presentIfChanged();
            waitForEvents();
        }
        view_.reset();
    }

private:
    const Surface& shownPicture() {
        if (text_ != nullptr) {
            drawTextScreen(*text_, textPicture_);
            return textPicture_;
        }
        return graphics_ != nullptr ? *graphics_ : textPicture_;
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

    [[noreturn]] void closeAndExit() {
        view_.reset();
        std::fflush(stdout);
        std::exit(0);
    }

    std::unique_ptr<WindowView> view_;
    std::deque<KeyCode> keys_;
    KeyTranslator keyboard_{keys_};
    const Surface* graphics_ = nullptr;
    const TextScreen* text_ = nullptr;
    Surface textPicture_;
    bool changed_ = true;
    bool closeRequested_ = false;
    unsigned changesSinceClockCheck_ = 0;
    Clock::duration refreshInterval_;
    Clock::time_point nextRefresh_{};
    Clock::duration lastPresentCost_{};
};

}  // namespace

std::unique_ptr<Platform> openWindowPlatform(const FrontEndOptions& options, std::string& error) {
    std::unique_ptr<WindowView> view = WindowView::open(options.aspect, error);
    if (!view) return nullptr;
    return std::make_unique<WindowPlatform>(options, std::move(view));
}

}  // namespace zerlo
