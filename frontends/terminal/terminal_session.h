// The terminal the program runs on: its keyboard in raw mode, its alternate screen, and
// the way back to the terminal as it was, whatever ends the process.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/terminal_frame.h"

namespace zerlo {

class TerminalSession {
public:
    // Takes over the terminal of standard input and output: raw keyboard (no echo, no
    // line editing, no signal keys, no flow control) and handlers that give the terminal
    // back when a signal ends the process, and for as long as job control stops it. Nothing, with
    // `error` saying why, when either is not a terminal.
    static std::unique_ptr<TerminalSession> open(std::string& error);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Switches to the alternate screen, with the cursor hidden.
    void enterAlternateScreen();
    bool inAlternateScreen() const;

    // Gives the terminal back: leaves the alternate screen, resets the attributes, shows
    // the cursor, puts back the terminal's modes and the previous signal handlers. Later
    // calls do nothing.
    void restore();

    // Writes all of `bytes`; false, and nothing written from then on, once the terminal
    // has gone away. While the terminal takes no output (it has stopped reading), input
    // that arrives is offered to `giveUp`, which reads it (readAvailable) and says whether
    // the rest of the output is no longer wanted: a run being ended need not wait for a
    // terminal that may never read again.
    bool write(std::string_view bytes, const std::function<bool()>& giveUp = {});

    struct Size {
        int columns = 0;
        int rows = 0;
    };
    std::optional<Size> size() const;

    // The colours the terminal shows.
    ColourDepth colourDepth() const;

    // Ctrl+Z, as a terminal program takes it where the system has job control: the process
    // stops, the terminal given back meanwhile, until the shell continues it (then the
    // terminal must be written whole); where nothing could continue it (no shell with job
    // control: the process group is orphaned, or the stop is ignored) it goes on at once.
    // False where the system has no job control: the key is then the program's.
    bool suspendForCtrlZ();

    // Whether the terminal must be written whole since the last call: it changed its size,
    // or the process continued after a stop.
    bool takeRedraw();

    enum class Event { input, redraw, timeout, closed };
    // Sleeps until input can be read or the terminal must be written whole, at most
    // `timeout` (no limit without one).
    Event wait(std::optional<std::chrono::milliseconds> timeout);

    // Appends the input that is waiting, without blocking. False once the terminal has
    // closed (hung up, or end of input).
    bool readAvailable(std::string& bytes);

private:
    TerminalSession() = default;
};

}  // namespace zerlo
