#include "frontends/terminal/terminal_front_end.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_frame.h"
#include "frontends/terminal/terminal_session.h"

namespace zerlo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t ctrlC = 3;

// Ctrl+C goes to the program as a key, as on the PC; pressed again within this time it
// ends the run, as closing the window does.
constexpr auto quitWindow = std::chrono::seconds(2);
constexpr std::string_view quitHint = "Ctrl+C again to quit";

// The most pictures a second; the console reports changes far more often.
constexpr auto frameInterval = std::chrono::microseconds(1'000'000 / 60);

// The terminal's screen and keyboard over the shared bookkeeping.
class TerminalFrontEnd final : public FrontEnd {
public:
    TerminalFrontEnd(const FrontEndOptions& options, std::unique_ptr<TerminalSession> session)
        : FrontEnd(options.typeAhead),
          session_(std::move(session)),
          writer_(session_->colourDepth()) {}

    ~TerminalFrontEnd() override { session_->restore(); }

    bool drawsOnStandardOutput() const override { return true; }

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

    // While the terminal is too small for the picture, keys wait in the type-ahead buffer:
    // the program takes none it could act on unseen.
    std::optional<KeyCode> takeKey() override {
        if (typeAhead_.empty() || tooSmall_) readKeys(Clock::now());
        if (tooSmall_ || stopRequested()) return std::nullopt;
        return FrontEnd::takeKey();
    }

    bool waitForKey() override {
        for (;;) {
            // What was drawn since the last picture is shown before the wait.
            present();
            if (stopRequested()) return false;
            if (!typeAhead_.empty() && !tooSmall_) return true;
            if (closed_) return false;
            // Awake when a held escape sequence is due, or the hint is due to go.
            std::optional<Clock::time_point> deadline = decoder_.deadline();
            if (quitHintUntil_ && (!deadline || *quitHintUntil_ < *deadline))
                deadline = quitHintUntil_;
            std::optional<std::chrono::milliseconds> timeout;
            if (deadline) {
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
                case TerminalSession::Event::redraw:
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
        for (const KeyCode key : decoded) {
            // The request to enlarge the terminal names the keys that end the run.
            if (tooSmall_ && isQuitKey(key)) {
                requestStop();
                continue;
            }
            if (key.character == ctrlC) {
                if (quitHintUntil_ && now <= *quitHintUntil_) {
                    requestStop();
                    continue;
                }
                quitHintUntil_ = now + quitWindow;
                changed_ = true;
            }
            typeAhead_.push_back(key);
        }
    }

    static bool isQuitKey(KeyCode key) {
        return key.character == ctrlC || key.character == 'q' || key.character == 'Q';
    }

    void present() {
        bool redraw = session_->takeRedraw();
        if (!session_->inAlternateScreen()) return;
        // The hint goes once its time is up; the picture's cells under it are written anew.
        if (quitHintUntil_ && Clock::now() > *quitHintUntil_) {
            quitHintUntil_.reset();
            redraw = true;
        }
        if (redraw) redraw_ = true;
        if (!redraw_ && !changed_) return;
        std::string out;
        if (redraw_) {
            // CAN ends an escape sequence a stop may have cut short.
            out.append("\x18\x1b[0m\x1b[2J");
            writer_.forget();
            size_ = session_->size();
            fit_ = size_ ? fitPicture(size_->columns, size_->rows) : PictureFit{};
            tooSmall_ = !fit_;
            if (tooSmall_) appendRequestToEnlarge(out);
        }
        redraw_ = changed_ = false;
        if (!tooSmall_) {
            appendFrame(out);
            if (quitHintUntil_) appendQuitHint(out);
        }
        session_->write(out);
    }

    void appendFrame(std::string& out) {
        const TextScreen* text = shownText();
        cells_.setScale(fit_->scale);
        if (const Surface* surface = shownSurface()) {
            cells_.ofSurface(*surface, frame_);
        } else if (text != nullptr) {
            cells_.ofText(*text, frame_);
        }
        // A terminal one row short shows rows 1 to 24, where the program writes its texts;
        // should it write on row 25, the view moves down to show it.
        const int rows = fit_->rows;
        const int firstRow = rows < frame_.rows && rowHoldsText(frame_, textRows) ? 2 : 1;
        writer_.setView(firstRow, rows, fit_->top, fit_->left);
        writer_.update(frame_, out);
        if (text != nullptr) {
            // The text mode shows its hardware cursor, when it is in view.
            const int cursorRow = (text->cursorRow - firstRow) * fit_->scale + 1;
            if (cursorRow < 1 || cursorRow > rows) {
                out.append("\x1b[?25l");
            } else {
                out.append("\x1b[" + std::to_string(cursorRow + fit_->top - 1) + ";" +
                           std::to_string((text->cursorColumn - 1) * fit_->scale + fit_->left) +
                           "H\x1b[?25h");
            }
        }
    }

    // On the terminal's bottom row, below the picture where there is room, else over its
    // last row until the hint goes.
    void appendQuitHint(std::string& out) const {
        const int bottom = size_ ? size_->rows : fit_->top + fit_->rows - 1;
        out.append("\x1b[" + std::to_string(bottom) + ";" + std::to_string(fit_->left) +
                   "H\x1b[0;7m" + std::string(quitHint) + "\x1b[0m");
    }

    // The request to enlarge the terminal, in short lines for a narrow one.
    void appendRequestToEnlarge(std::string& out) const {
        out.append("\x1b[?25l\x1b[1;1HZerlo needs 80 x 24 characters;\x1b[2;1Hthis terminal has " +
                   std::to_string(size_->columns) + " x " + std::to_string(size_->rows) +
                   ".\x1b[3;1HPlease enlarge it,\x1b[4;1Hor press q or Ctrl+C to quit.");
    }

    std::unique_ptr<TerminalSession> session_;
    FrameWriter writer_;
    ScreenCells cells_;
    TerminalFrame frame_;
    KeyDecoder decoder_;
    std::optional<TerminalSession::Size> size_;       // as the last redraw found it
    std::optional<PictureFit> fit_;                   // the same; nothing when too small
    std::optional<Clock::time_point> quitHintUntil_;  // while a second Ctrl+C ends the run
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
