#include "frontends/window/window_front_end.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "frontends/common/clock_check.h"
#include "frontends/common/utf8.h"
#include "frontends/picture/recording.h"
#include "frontends/picture/screenshot.h"
#include "frontends/picture/text_picture.h"
#include "frontends/window/window_keys.h"
#include "frontends/window/window_view.h"

namespace zerlo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* windowTitle =
    "Zerlo (PrtSc or Ctrl+Alt+S: screenshot, Ctrl+Alt+R: record, Ctrl+Alt+T: true curve, "
    "Alt+Enter: full screen)";

// How long a note (a screenshot saved) stays in the title.
constexpr auto noteTime = std::chrono::seconds(4);

// Presenting may take at most about this share of the time the program runs: where a
// frame is slow to draw (a software rasteriser), frames come less often.
constexpr int presentTimeShare = 32;

// The window's display and keyboard over the shared bookkeeping.
class WindowFrontEnd final : public FrontEnd {
public:
    WindowFrontEnd(const FrontEndOptions& options, std::unique_ptr<WindowView> view)
        : FrontEnd(options.typeAhead),
          picture_(options.picture),
          aspect_(options.aspect),
          pictures_(options.pictures),
          view_(std::move(view)),
          refreshInterval_(std::chrono::microseconds(1'000'000 / view_->refreshRate())) {
        view_->setTitle(baseTitle());
    }

    void showGraphics(const Surface& surface) override {
        FrontEnd::showGraphics(surface);
        changed_ = true;
    }

    void surfaceChanged() override {
        changed_ = true;
        if (!clockCheck_.due()) return;
        if (Clock::now() < nextRefresh_) return;
        dropStaleNote();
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

    bool showsPasses() const override { return true; }
    void passExplained(const std::string& /*json*/, std::vector<PicturePoint> curve) override {
        trueCurves_.insert(trueCurves_.end(), curve.begin(), curve.end());
        if (trueCurveShown_) changed_ = true;
    }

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
        if (!message.empty() && view_) {
            view_->setTitle("Zerlo - the run has ended (" + std::string(message) +
                            "): press a key or close the window");
            noteUntil_.reset();
        }
        const std::size_t keysBefore = typeAhead_.size();
        while (!message.empty() && !closeRequested_ && typeAhead_.size() == keysBefore) {
            presentIfChanged();
            waitForEvents();
        }
        endRecording();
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
        const Surface& shown = shownPicture();
        // The true curve goes over the graphics picture only, never into what is recorded.
        const bool overlay = trueCurveShown_ && shownText() == nullptr;
        view_->present(shown, overlay ? std::span<const PicturePoint>(trueCurves_)
                                      : std::span<const PicturePoint>());
        changed_ = false;
        // A recording takes what is shown; what comes within a refresh joins one frame.
        if (recording_) recording_->take(shown, start - recordingStart_);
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

    // The title without a note: the keys, and whether the true curve is shown.
    std::string baseTitle() const {
        return trueCurveShown_
                   ? std::string(windowTitle) + " - the true curve of each pass in orange"
                   : std::string(windowTitle);
    }

    // A note in the title goes once its time is up.
    void showNote(const std::string& note) {
        if (!view_) return;
        view_->setTitle(baseTitle() + " - " + note);
        noteUntil_ = Clock::now() + noteTime;
    }

    void dropStaleNote() {
        if (!noteUntil_ || Clock::now() < *noteUntil_ || !view_) return;
        view_->setTitle(baseTitle());
        noteUntil_.reset();
    }

    void waitForEvents() {
        SDL_Event event;
        dropStaleNote();
        if (noteUntil_ && view_) {
            // Awake when the note is due to go.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*noteUntil_ - Clock::now());
            if (view_->waitEventFor(event, left)) {
                handle(event);
                handleEvents();
            }
            return;
        }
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
            case SDL_RENDER_DEVICE_RESET:
                if (view_) view_->redrawWhole();
                changed_ = true;
                break;
            case SDL_KEYDOWN:
                switch (keyboard_.keyDown(event.key.keysym.scancode, event.key.keysym.sym,
                                          event.key.keysym.mod)) {
                    case WindowCommand::none:
                        break;
                    case WindowCommand::toggleFullscreen:
                        if (view_ && !view_->toggleFullscreen()) showNote("full screen refused");
                        changed_ = true;
                        break;
                    case WindowCommand::saveScreenshot:
                        saveScreenshot();
                        break;
                    case WindowCommand::toggleRecording:
                        toggleRecording();
                        break;
                    case WindowCommand::toggleTrueCurve:
                        trueCurveShown_ = !trueCurveShown_;
                        changed_ = true;
                        if (view_) view_->setTitle(baseTitle());
                        noteUntil_.reset();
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

    // The picture as shown, in the shape of --picture, under the first free name
    // zerlo-0001.png, zerlo-0002.png, ... in the pictures folder; the title says where.
    void saveScreenshot() {
        if (!view_) return;
        std::string error;
        const std::string name = freeName("png", error);
        if (error.empty()) error = writeScreenshot(name, shownPicture(), picture_, aspect_);
        showNote(error.empty() ? "saved " + name : "cannot save " + name + ": " + error);
    }

    // Starts a recording into the first free zerlo-NNNN.gif, or ends the one running.
    void toggleRecording() {
        if (!view_) return;
        if (recording_) {
            endRecording();
            return;
        }
        std::string error;
        const std::string name = freeName("gif", error);
        if (error.empty()) recording_ = GifRecording::open(name, picture_, aspect_, error);
        if (!recording_) {
            showNote("cannot record " + name + ": " + error);
            return;
        }
        recordingStart_ = Clock::now();
        recording_->take(shownPicture(), GifRecording::Time::zero());
        setNote("recording " + name + " (Ctrl+Alt+R: stop)");
    }

    void endRecording() {
        if (!recording_) return;
        const GifRecording::Time now = Clock::now() - recordingStart_;
        recording_->take(shownPicture(), now);
        const std::string error = recording_->close(now);
        const std::string name = recording_->path();
        recording_.reset();
        showNote(error.empty() ? "saved " + name : "cannot save " + name + ": " + error);
    }

    // A note that stays in the title until another replaces it.
    void setNote(const std::string& note) {
        showNote(note);
        noteUntil_.reset();
    }

    // The pictures folder's zerlo-0001.EXTENSION, zerlo-0002.EXTENSION, ...: the first that
    // is not there; the folder is made when it is missing (`error` says why it could not).
    std::string freeName(const char* extension, std::string& error) {
        // Asked for only now: on Windows the shell is loaded for it.
        if (!pictures_) pictures_ = defaultPicturesFolder();
        const std::filesystem::path folder = utf8Path(*pictures_);
        std::error_code failure;
        std::filesystem::create_directories(folder, failure);
        if (failure) error = failure.message();
        char name[32];
        std::filesystem::path path;
        std::error_code ignored;
        for (int number = 1; number <= 9999; ++number) {
            std::snprintf(name, sizeof name, "zerlo-%04d.%s", number, extension);
            path = folder / name;
            if (!std::filesystem::exists(path, ignored)) break;
        }
        const std::filesystem::path whole = std::filesystem::absolute(path, ignored);
        return utf8Name(whole.empty() ? path : whole);
    }

    PictureShape picture_;  // of the screenshots and recordings
    Aspect aspect_;
    std::optional<std::string> pictures_;  // the folder they go into
    std::unique_ptr<WindowView> view_;
    KeyTranslator keyboard_{typeAhead_};
    std::unique_ptr<GifRecording> recording_;
    Clock::time_point recordingStart_{};
    Surface textPicture_;
    std::vector<PicturePoint> trueCurves_;  // of every pass that has ended
    bool trueCurveShown_ = false;
    bool changed_ = true;
    bool closeRequested_ = false;
    ClockCheck<64> clockCheck_;
    Clock::duration refreshInterval_;
    Clock::time_point nextRefresh_{};
    Clock::duration lastPresentCost_{};
    std::optional<Clock::time_point> noteUntil_;  // when the note in the title goes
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

const FrontEndEntry windowEntry{
    "window",
    "a window (SDL2)",
    displayAvailable,
    openWindowFrontEnd,
    "In the window Alt+Enter toggles full screen; Print Screen or Ctrl+Alt+S saves\n"
    "the picture as zerlo-0001.png, ... in the current folder, and Ctrl+Alt+R starts\n"
    "and stops a recording into zerlo-0001.gif, ... (both in the shape of\n"
    "--picture); closing the window ends the run. None of them reaches the program.\n",
};

}  // namespace zerlo
