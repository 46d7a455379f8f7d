#include "frontends/browser/browser_front_end.h"

#include <emscripten.h>

#include <string>

#include "frontends/browser/browser_keys.h"
#include "frontends/common/cell_reader.h"
#include "frontends/common/picture_layout.h"
#include "frontends/common/text_picture.h"
#include "frontends/common/utf8.h"
#include "machine/display/codepage437.h"

namespace zerlo {
namespace {

// The page's side (page/zerlo-page.js), reached through Module.zerloPage. A run yields
// to the browser only in the two waits below: both resume the program where it stopped
// (-sASYNCIFY).

// Whether the program runs in a page (and not under node).
EM_JS(int, inPage, (), { return Module.zerloPage ? 1 : 0; });

// The picture changed: the page draws it at its next animation frame.
EM_JS(void, pageShowPicture, (const std::uint8_t* pixels),
      { Module.zerloPage.showPicture(pixels); });

// Lets the browser run its event loop (draw, take keys) and comes back at once: a message
// to itself, as a timer of 0 ms would be held back to 4 ms when nested.
EM_JS(void, pageYield, (),
      { Asyncify.handleSleep(function(wakeUp) { Module.zerloPage.yieldThen(wakeUp); }); });

// Sleeps until the page has a key for the program or wants it to stop.
EM_JS(void, pageWaitForKey, (),
      { Asyncify.handleSleep(function(wakeUp) { Module.zerloPage.waitForKey(wakeUp); }); });

EM_JS(void, pageStarted, (), { Module.zerloPage.started(); });

EM_JS(void, pageWriteOutput, (const char* text, int length),
      { Module.zerloPage.writeOutput(UTF8ToString(text, length)); });

EM_JS(void, pageFinished, (const char* message, int length),
      { Module.zerloPage.finished(UTF8ToString(message, length)); });

// One animation frame at 60 Hz: the shortest the program runs between two yields.
constexpr double frameMilliseconds = 1000.0 / 60.0;
// The browser's turns (drawing the picture, taking keys) may take at most about this share
// of the time the program runs: where drawing is slow (a software renderer), frames come
// less often.
constexpr double yieldTimeShare = 32;
// surfaceChanged comes after every console operation: the clock is read only every so
// many calls.
constexpr unsigned changesPerClockCheck = 64;

// The codes of code page 437 as UTF-8.
std::string textOfRow(const TextScreen& screen, int row) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column)
        appendUtf8(text, unicodeOfCp437(screen.at(row, column).character));
    return text;
}

// What the page still shows, saves and reads once a run has ended and its front-end is
// gone.
struct EndedRun {
    Surface shown;
    Surface screenshot;
    std::string text;
};
EndedRun endedRun;

class BrowserFrontEnd final : public FrontEnd {
public:
    explicit BrowserFrontEnd(const FrontEndOptions& options) : FrontEnd(options.typeAhead, {}) {
        current_ = this;
        resumeAt(emscripten_get_now());
        if (inPage()) pageStarted();
    }
    ~BrowserFrontEnd() override {
        if (current_ == this) current_ = nullptr;
    }

    static BrowserFrontEnd* current() { return current_; }

    void showGraphics(const Surface& surface) override {
        FrontEnd::showGraphics(surface);
        showPicture();
    }

    void surfaceChanged() override {
        changed_ = true;
        if (++changesSinceClockCheck_ < changesPerClockCheck) return;
        changesSinceClockCheck_ = 0;
        const double now = emscripten_get_now();
        if (now < nextYield_) return;
        const double ran = ranBefore_ + (now - resumedAt_);
        if (yielded_ * yieldTimeShare > ran) {
            nextYield_ = now + frameMilliseconds;
            return;
        }
        ranBefore_ = ran;
        showPicture();
        pageYield();
        resumeAt(emscripten_get_now());
        yielded_ += resumedAt_ - now;
    }

    void showText(const TextScreen& screen) override {
        FrontEnd::showText(screen);
        showPicture();
    }

    void textChanged() override { showPicture(); }

    bool waitForKey() override {
        ranBefore_ += emscripten_get_now() - resumedAt_;
        while (!stopRequested() && typeAhead_.empty()) {
            if (changed_) showPicture();
            pageWaitForKey();
        }
        resumeAt(emscripten_get_now());
        return !stopRequested();
    }

    void writeStandardOutput(std::string_view text) override {
        pageWriteOutput(text.data(), static_cast<int>(text.size()));
    }

    // The picture stays as it stands: the text screen with the message after a run-time
    // error, the graphics picture after a normal end.
    void finish(std::string_view message) override {
        FrontEnd::finish(message);
        endedRun.shown = shownPicture();
        endedRun.screenshot = screenshotPicture();
        endedRun.text = screenText();
        changed_ = false;
        if (!inPage()) return;
        pageShowPicture(endedRun.shown.pixels.data());
        pageFinished(message.data(), static_cast<int>(message.size()));
    }

    void stop() { requestStop(); }
    BrowserKeyboard& keyboard() { return keyboard_; }

    // What the display shows, as pixels: the graphics surface or the text screen drawn.
    const Surface& shownPicture() {
        if (const Surface* graphics = shownSurface()) return *graphics;
        if (const TextScreen* text = shownText()) drawTextScreen(*text, textPicture_);
        return textPicture_;
    }

    // The picture --screenshot writes: the graphics picture, shown or kept.
    const Surface& screenshotPicture() {
        if (const Surface* graphics = shownSurface()) return *graphics;
        if (const Surface* kept = lastPicture()) return *kept;
        static const Surface blank{};
        return blank;
    }

    // The 25 rows of the text screen as UTF-8, each ending in "\n"; the text read back
    // from the pixels in graphics mode.
    std::string screenText() {
        if (const Surface* graphics = shownSurface()) return zerlo::screenText(*graphics);
        const TextScreen* shown = shownText();
        if (shown == nullptr) return {};
        std::string rows;
        for (int row = 1; row <= textRows; ++row) rows += textOfRow(*shown, row) + "\n";
        return rows;
    }

private:
    void resumeAt(double now) {
        resumedAt_ = now;
        nextYield_ = now + frameMilliseconds;
    }

    void showPicture() {
        changed_ = false;
        if (inPage()) pageShowPicture(shownPicture().pixels.data());
    }

    static inline BrowserFrontEnd* current_ = nullptr;

    BrowserKeyboard keyboard_{typeAhead_};
    Surface textPicture_;
    bool changed_ = true;
    unsigned changesSinceClockCheck_ = 0;
    // Milliseconds: when the program may yield next, when it last resumed, how long it has
    // run before that, and how long the browser's turns have taken.
    double nextYield_ = 0;
    double resumedAt_ = 0;
    double ranBefore_ = 0;
    double yielded_ = 0;
};

std::string textKept;

}  // namespace

// The page's calls into the run (page/zerlo-page.js); each does nothing when no run is on.
extern "C" {

EMSCRIPTEN_KEEPALIVE int zerlo_key_down(const char* code, const char* key, unsigned modifiers) {
    BrowserFrontEnd* run = BrowserFrontEnd::current();
    if (run == nullptr || run->finished()) return static_cast<int>(KeyAction::toPage);
    return static_cast<int>(run->keyboard().keyDown(code, key, modifiers));
}

EMSCRIPTEN_KEEPALIVE void zerlo_text(const char* utf8) {
    if (BrowserFrontEnd* run = BrowserFrontEnd::current(); run != nullptr && !run->finished())
        run->keyboard().text(utf8);
}

EMSCRIPTEN_KEEPALIVE void zerlo_paste(const char* utf8) {
    if (BrowserFrontEnd* run = BrowserFrontEnd::current(); run != nullptr && !run->finished())
        run->keyboard().paste(utf8);
}

EMSCRIPTEN_KEEPALIVE void zerlo_stop() {
    if (BrowserFrontEnd* run = BrowserFrontEnd::current()) run->stop();
}

// The picture of the screenshot, 640 × 200 palette indices, of the run on or the last one.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zerlo_screenshot_pixels() {
    BrowserFrontEnd* run = BrowserFrontEnd::current();
    return (run != nullptr ? run->screenshotPicture() : endedRun.screenshot).pixels.data();
}

EMSCRIPTEN_KEEPALIVE const char* zerlo_screen_text() {
    BrowserFrontEnd* run = BrowserFrontEnd::current();
    textKept = run != nullptr ? run->screenText() : endedRun.text;
    return textKept.c_str();
}

// Where the picture goes in an output of width × height device pixels: x, y, width,
// height, then the whole prescale factors, into `layout`.
EMSCRIPTEN_KEEPALIVE void zerlo_layout(int width, int height, int squarePixels, int* layout) {
    const Rect rect =
        pictureRect(Size{width, height}, squarePixels != 0 ? Aspect::square : Aspect::display);
    const Size factors = prescaleFactors(Size{rect.width, rect.height});
    const int values[] = {rect.x, rect.y, rect.width, rect.height, factors.width, factors.height};
    for (int i = 0; i < 6; ++i) layout[i] = values[i];
}

}  // extern "C"

const FrontEndEntry browserEntry{
    "browser",
    "the web page this WebAssembly build runs in",
    [] { return inPage() != 0; },
    [](const FrontEndOptions& options, std::string&) -> std::unique_ptr<FrontEnd> {
        return std::make_unique<BrowserFrontEnd>(options);
    },
};

}  // namespace zerlo
