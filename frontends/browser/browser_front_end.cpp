#include "frontends/browser/browser_front_end.h"

#include <emscripten.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "frontends/browser/browser_keys.h"
#include "frontends/common/clock_check.h"
#include "frontends/common/utf8.h"
#include "frontends/picture/cell_reader.h"
#include "frontends/picture/picture_layout.h"
#include "frontends/picture/seen_picture.h"
#include "frontends/picture/text_picture.h"
#include "machine/display/codepage437.h"
#include "machine/display/palette.h"

namespace zerlo {
namespace {

// The program runs in a web worker (page/zerlo-worker.js), the page's drawing and events on
// the page's own thread (page/zerlo-page.js), so that drawing never holds up the trace. The
// worker's side is reached through Module.zerloPage. A run yields to the worker's event
// loop only in the two waits below, to take the page's keys: both resume the program where
// it stopped (by Asyncify or JSPI, CMakeLists.txt).

// Whether the program runs for a page (and not under node or in the page's own instance).
EM_JS(int, inPage, (), { return Module.zerloPage ? 1 : 0; });

// The picture as shown: 640 × 200 palette indices, whether it is the graphics picture, the
// picture a screenshot saves (null for the one shown), and the text screen's rows (empty in
// graphics mode). The page draws it at its next animation frame.
EM_JS(void, pagePresent,
      (const std::uint8_t* shown, int graphics, const std::uint8_t* screenshot, const char* text,
       int textLength),
      { Module.zerloPage.present(shown, graphics, screenshot, UTF8ToString(text, textLength)); });

// The two waits, which suspend the program (program_waits.js). pageYield lets the worker
// take the page's messages (keys, a stop) and comes back at once: a message to itself, as
// a timer of 0 ms would be held back to 4 ms when nested. pageWaitForKey sleeps until the
// page has sent a key for the program or asked it to stop.
extern "C" void pageYield();
extern "C" void pageWaitForKey();

EM_JS(void, pageStarted, (), { Module.zerloPage.started(); });

EM_JS(void, pageWriteOutput, (const char* text, int length),
      { Module.zerloPage.writeOutput(UTF8ToString(text, length)); });

// What the page shows of a pass that has ended, in its "Why?" panel and over the picture:
// its analysis as JSON, and its true curve as `count` x, y pairs of picture pixels.
EM_JS(void, pageExplanation, (const char* json, int length, const double* curve, int count), {
    Module.zerloPage.explanation(UTF8ToString(json, length),
                                 HEAPF64.slice(curve >> 3, (curve >> 3) + 2 * count));
});

// The program's state (machine/platform.h), with the number of passes begun: each a line of
// coefficients read.
EM_JS(void, pageState, (int step, int position, int error, int passes), {
    Module.zerloPage.state({step, position, error, passes});
});

// The run's end: the run-time error message ("" after a normal end), and the keys of the
// session, all of them and those before its last pass, as keystroke scripts.
EM_JS(void, pageFinished, (const char* message, const char* session, const char* beforeLastPass), {
    Module.zerloPage.finished(UTF8ToString(message), UTF8ToString(session),
                              UTF8ToString(beforeLastPass));
});

// The program sends a picture at most once an animation frame at 60 Hz, and takes the
// page's messages (keys typed ahead, a stop) at least this often while it draws.
constexpr double frameMilliseconds = 1000.0 / 60.0;
constexpr double yieldMilliseconds = 100;

// The 25 rows of a text screen as UTF-8, each ending in "\n".
std::string rowsOfText(const TextScreen& screen) {
    std::string rows;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column)
            appendUtf8(rows, unicodeOfCp437(screen.at(row, column).character));
        rows += '\n';
    }
    return rows;
}

class BrowserFrontEnd final : public FrontEnd {
public:
    explicit BrowserFrontEnd(const FrontEndOptions& options) : FrontEnd(options.typeAhead, {}) {
        current_ = this;
        keyboard_.recordTyped(options.typeAhead);
        resumeAt(emscripten_get_now());
        if (inPage()) pageStarted();
    }
    ~BrowserFrontEnd() override {
        if (current_ == this) current_ = nullptr;
    }

    static BrowserFrontEnd* current() { return current_; }

    void showGraphics(const Surface& surface) override {
        FrontEnd::showGraphics(surface);
        changed_ = true;
    }

    void surfaceChanged() override {
        changed_ = true;
        if (!clockCheck_.due()) return;
        const double now = emscripten_get_now();
        if (now < nextFrame_) return;
        nextFrame_ = now + frameMilliseconds;
        present();
        if (now < nextYield_) return;
        pageYield();
        resumeAt(emscripten_get_now());
    }

    void showText(const TextScreen& screen) override {
        FrontEnd::showText(screen);
        changed_ = true;
    }

    void textChanged() override { changed_ = true; }

    bool waitForKey() override {
        while (!stopRequested() && typeAhead_.empty()) {
            present();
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
        changed_ = true;
        present();
        if (inPage())
            pageFinished(std::string(message).c_str(), keyboard_.typed().c_str(),
                         typedBeforeLastPass().c_str());
    }

    // The page is sent the state with the picture as it stands then, so that what it reads
    // in the picture belongs to the state.
    void stateChanged(const ProgramState& state) override {
        const std::size_t consumed = keyboard_.keysTyped() - typeAhead_.size();
        if (state.step == ProgramStep::readingNumbers) {
            numbersFrom_ = consumed;
        } else if (state.step == ProgramStep::computing && step_ == ProgramStep::readingNumbers) {
            lastPassFrom_ = numbersFrom_;
            ++passes_;
        }
        step_ = state.step;
        if (!inPage()) return;
        present();
        pageState(static_cast<int>(state.step), static_cast<int>(state.position), state.error,
                  passes_);
    }

    bool showsPasses() const override { return inPage() != 0; }
    void passExplained(const std::string& json, std::vector<PicturePoint> trueCurve) override {
        std::vector<double> points;
        points.reserve(2 * trueCurve.size());
        for (const PicturePoint& point : trueCurve) points.insert(points.end(), {point.x, point.y});
        pageExplanation(json.data(), static_cast<int>(json.size()), points.data(),
                        static_cast<int>(trueCurve.size()));
    }

    void stop() { requestStop(); }
    BrowserKeyboard& keyboard() { return keyboard_; }
    // The keys of the session up to the coefficients' line of its last pass.
    std::string typedBeforeLastPass() const { return keyboard_.typedBefore(lastPassFrom_); }

private:
    void resumeAt(double now) {
        nextFrame_ = now + frameMilliseconds;
        nextYield_ = now + yieldMilliseconds;
    }

    // Sends the picture to the page if it changed since it was last sent.
    void present() {
        if (!changed_ || !inPage()) return;
        changed_ = false;
        if (const Surface* graphics = shownSurface()) {
            pagePresent(graphics->pixels.data(), 1, nullptr, "", 0);
            return;
        }
        std::string rows;
        if (const TextScreen* text = shownText()) {
            drawTextScreen(*text, textPicture_);
            rows = rowsOfText(*text);
        }
        static const Surface blank{};
        const Surface* kept = lastPicture();
        pagePresent(textPicture_.pixels.data(), 0, (kept != nullptr ? kept : &blank)->pixels.data(),
                    rows.data(), static_cast<int>(rows.size()));
    }

    static inline BrowserFrontEnd* current_ = nullptr;

    BrowserKeyboard keyboard_{typeAhead_};
    Surface textPicture_;
    bool changed_ = true;
    ClockCheck<1024> clockCheck_;
    // When the program sends its next picture and takes the page's messages next, in
    // milliseconds.
    double nextFrame_ = 0;
    double nextYield_ = 0;
    // The passes begun, and how many keys the program had taken before the line of
    // coefficients it reads or last read.
    ProgramStep step_ = ProgramStep::computing;
    int passes_ = 0;
    std::size_t numbersFrom_ = 0;
    std::size_t lastPassFrom_ = 0;
};

std::string textKept;

}  // namespace

extern "C" {

// The worker's calls into the run (page/zerlo-worker.js); each does nothing when no run is
// on.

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

EMSCRIPTEN_KEEPALIVE void zerlo_named_key(const char* name) {
    if (BrowserFrontEnd* run = BrowserFrontEnd::current(); run != nullptr && !run->finished())
        run->keyboard().named(name);
}

// The keys typed in the run so far, the keystroke script it started with included, as a
// keystroke script ("" when no run is on); and those before its last pass.
EMSCRIPTEN_KEEPALIVE const char* zerlo_typed() {
    BrowserFrontEnd* run = BrowserFrontEnd::current();
    return run != nullptr ? run->keyboard().typed().c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* zerlo_typed_before_last_pass() {
    BrowserFrontEnd* run = BrowserFrontEnd::current();
    textKept = run != nullptr ? run->typedBeforeLastPass() : "";
    return textKept.c_str();
}

EMSCRIPTEN_KEEPALIVE void zerlo_stop() {
    if (BrowserFrontEnd* run = BrowserFrontEnd::current()) run->stop();
}

// The page's own calls (page/zerlo-page.js), which need no run: they answer at once, while
// the event is still the page's to handle.

// What the page does with a key-down event: the same keyboard as the run's, on a buffer of
// its own.
EMSCRIPTEN_KEEPALIVE int zerlo_key_action(const char* code, const char* key, unsigned modifiers) {
    std::deque<KeyCode> discarded;
    return static_cast<int>(BrowserKeyboard(discarded).keyDown(code, key, modifiers));
}

// The 25 rows of text read back from a graphics picture of 640 × 200 palette indices.
EMSCRIPTEN_KEEPALIVE const char* zerlo_text_of_picture(const std::uint8_t* pixels) {
    static Surface picture;
    std::memcpy(picture.pixels.data(), pixels, picture.pixels.size());
    textKept = screenText(picture);
    return textKept.c_str();
}

// The picture as seen, as --picture seen saves it, from 640 × 200 palette indices: its
// width and height, then its pixels as RGBA, 4 bytes a pixel.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zerlo_seen_picture(const std::uint8_t* pixels,
                                                            int squarePixels) {
    static Surface surface;
    static RgbPicture seen;
    static std::vector<std::uint8_t> out;
    std::memcpy(surface.pixels.data(), pixels, surface.pixels.size());
    drawSeenPicture(surface, seenPictureSize(squarePixels != 0 ? Aspect::square : Aspect::display),
                    seen);
    out.assign(8 + seen.pixels.size() * 4, 255);
    const std::int32_t size[] = {seen.size.width, seen.size.height};
    std::memcpy(out.data(), size, sizeof size);
    for (std::size_t i = 0; i < seen.pixels.size(); ++i) {
        out[8 + 4 * i] = seen.pixels[i].red;
        out[8 + 4 * i + 1] = seen.pixels[i].green;
        out[8 + 4 * i + 2] = seen.pixels[i].blue;
    }
    return out.data();
}

// What the page takes from the program rather than keeping copies: the palette, the
// modifier bits of zerlo_key_down and what its answers mean, and the program's steps that
// pageState names, as JSON.
EMSCRIPTEN_KEEPALIVE const char* zerlo_page_constants() {
    static const std::string json = [] {
        std::string text = "{\"palette\":[";
        for (const Rgb& colour : standardPalette) {
            if (&colour != standardPalette.data()) text += ',';
            text += "[" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                    std::to_string(colour.blue) + "]";
        }
        auto entry = [](std::string_view name, unsigned value) {
            return "\"" + std::string(name) + "\":" + std::to_string(value);
        };
        auto step = [&](std::string_view name, ProgramStep value) {
            return entry(name, static_cast<unsigned>(value));
        };
        text += "],\"modifiers\":{" + entry("shift", modifierShift) + "," +
                entry("ctrl", modifierCtrl) + "," + entry("alt", modifierAlt) + "," +
                entry("meta", modifierMeta) + "},\"keyActions\":{" +
                entry("toPage", static_cast<unsigned>(KeyAction::toPage)) + "," +
                entry("toProgram", static_cast<unsigned>(KeyAction::toProgram)) + "," +
                entry("textFollows", static_cast<unsigned>(KeyAction::textFollows)) +
                "},\"steps\":{" + step("computing", ProgramStep::computing) + "," +
                step("readingKey", ProgramStep::readingKey) + "," +
                step("readingNumbers", ProgramStep::readingNumbers) + "," +
                step("readingText", ProgramStep::readingText) + "," +
                step("stopped", ProgramStep::stopped) + "},\"trueCurve\":[" +
                std::to_string(trueCurveColour.red) + "," + std::to_string(trueCurveColour.green) +
                "," + std::to_string(trueCurveColour.blue) + "]}";
        return text;
    }();
    return json.c_str();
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
