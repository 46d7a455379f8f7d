#include "frontends/terminal/terminal_front_end.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_frame.h"
#include "frontends/terminal/terminal_session.h"

namespace zerlo {
namespace {

using Clock = std::chrono::steady_clock;

// The most pictures a second; the console reports changes far more often.
constexpr auto frameInterval = std::chrono::microseconds(1'000'000 / 60);

// The terminal's screen and keyboard over the shared bookkeeping.
class TerminalFrontEnd final : public FrontEnd {
public:
    TerminalFrontEnd(const FrontEndOptions& options, std::unique_ptr<TerminalSession> session)
        : FrontEnd(options.typeAhead),
          session_(std::move(session)),
          writer_(colourDepthOf(std::getenv("TERM"), std::getenv("COLORTERM"),
                                std::getenv("NO_COLOR"))) {}

    ~TerminalFrontEnd() override { session_->restore(); }

    void showGraphics(const Surface& surface) override {
        FrontEnd::showGraphics(surface);
        session_->enterAlternateScreen();
        redraw_ = true;
        present();
    }

    void surfaceChanged() override {
        changed_ = true;
        atFrameRate();
    }

    void showText(const TextScreen& screen) override {
        FrontEnd::showText(screen);
        changed_ = true;
        present();
    }

    void textChanged() override {
        changed_ = true;
        atFrameRate();
    }

    std::optional<KeyCode> takeKey() override {
        if (typeAhead_.empty()) readKeys(Clock::now());
        return FrontEnd::takeKey();
    }

    bool waitForKey() override {
        for (;;) {
            if (!typeAhead_.empty()) return true;
            if (closed_) return false;
            // What was drawn since the last picture is shown before the wait.
            present();
            std::optional<std::chrono::milliseconds> timeout;
            if (const std::optional<Clock::time_point> deadline = decoder_.deadline()) {
                timeout = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
                if (*timeout < std::chrono::milliseconds::zero())
                    timeout = std::chrono::milliseconds::zero();
            }
            switch (session_->wait(timeout)) {
                case TerminalSession::Event::closed:
                    closed_ = true;
                    break;
                case TerminalSession::Event::input:
                case TerminalSession::Event::timeout:
                    readKeys(Clock::now());
                    break;
                case TerminalSession::Event::resized:
                    break;  // present() takes it up
            }
        }
    }

    void finish(std::string_view message) override {
        // The message goes where the user's terminal goes on, below the command.
        session_->restore();
        FrontEnd::finish(message);
    }

private:
    // The periodic check: at most once a frame, the keys typed meanwhile go into the
    // type-ahead buffer and the picture is brought up to date.
    void atFrameRate() {
        const Clock::time_point now = Clock::now();
        if (now < nextFrame_) return;
        nextFrame_ = now + frameInterval;
        readKeys(now);
        present();
    }

    void readKeys(Clock::time_point now) {
        std::string bytes;
        if (!session_->readAvailable(bytes)) closed_ = true;
        std::vector<KeyCode> decoded;
        decoder_.feed(bytes, now, decoded);
        // Once the terminal has closed nothing can complete a held sequence.
        decoder_.expire(closed_ ? now + KeyDecoder::escapeTimeout : now, decoded);
        typeAhead_.insert(typeAhead_.end(), decoded.begin(), decoded.end());
    }

    void present() {
        const bool resized = session_->takeResize();
        if (!session_->inAlternateScreen()) return;
        if (resized) redraw_ = true;
        if (!redraw_ && !changed_) return;
        std::string out;
        if (redraw_) {
            out.append("\x1b[0m\x1b[2J");
            writer_.forget();
            tooSmall_ = !largeEnough(out);
        }
        redraw_ = changed_ = false;
        if (!tooSmall_) appendFrame(out);
        session_->write(out);
    }

    void appendFrame(std::string& out) {
        const TextScreen* text = shownText();
        if (const Surface* surface = shownSurface()) {
            frameOfSurface(*surface, frame_);
        } else if (text != nullptr) {
            frameOfText(*text, frame_);
        }
        writer_.update(frame_, out);
        if (text != nullptr) {
            // The text mode shows its hardware cursor.
            out.append("\x1b[" + std::to_string(text->cursorRow) + ";" +
                       std::to_string(text->cursorColumn) + "H\x1b[?25h");
        }
    }

    // Whether the terminal holds the 80 × 25 cells; if not, appends the request to
    // enlarge it, in short lines for a narrow terminal.
    bool largeEnough(std::string& out) const {
        const std::optional<TerminalSession::Size> size = session_->size();
        if (!size || (size->columns >= textColumns && size->rows >= textRows)) return true;
        out.append("\x1b[?25l\x1b[1;1HZerlo needs 80 x 25 characters;\x1b[2;1Hthis terminal has " +
                   std::to_string(size->columns) + " x " + std::to_string(size->rows) +
                   ".\x1b[3;1HPlease enlarge it.");
        return false;
    }

    std::unique_ptr<TerminalSession> session_;
    FrameWriter writer_;
    TerminalFrame frame_{};
    KeyDecoder decoder_;
    Clock::time_point nextFrame_{};
    bool changed_ = false;   // the picture changed since it was last written
    bool redraw_ = false;    // the terminal must be cleared and written whole
    bool tooSmall_ = false;  // the terminal shows the request to enlarge it until resized
    bool closed_ = false;    // no key can come any more
};

}  // namespace

std::unique_ptr<FrontEnd> openTerminalFrontEnd(const FrontEndOptions& options, std::string& error) {
    std::unique_ptr<TerminalSession> session = TerminalSession::open(error);
    if (!session) return nullptr;
    return std::make_unique<TerminalFrontEnd>(options, std::move(session));
}

bool onTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

const FrontEndEntry terminalEntry{"terminal", "the text terminal", onTerminal,
                                  openTerminalFrontEnd};

}  // namespace zerlo
