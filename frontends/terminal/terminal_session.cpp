#include "frontends/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frontends/terminal/terminal_screen_codes.h"

namespace zerlo {
namespace {

// Signals that end the process: the handler gives the terminal back, then lets the
// signal do what it would have done. SIGINT and SIGQUIT come only from outside, since
// the keyboard's signal keys are turned off.
constexpr std::array endingSignals{SIGTERM, SIGHUP,  SIGINT, SIGQUIT,
                                   SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// What the session blocks while it changes the terminal's state, and what its handlers
// block while they run.
sigset_t sessionSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : endingSignals) sigaddset(&signals, signal);
    sigaddset(&signals, SIGTSTP);
    sigaddset(&signals, SIGCONT);
    return signals;
}

// Everything the signal handlers touch. Set up before the handlers are installed and
// only read by them, apart from the flags.
struct SessionState {
    termios saved{};
    termios raw{};
    std::array<struct sigaction, endingSignals.size()> previousEnding{};
    struct sigaction previousResize {};
    struct sigaction previousSuspend {};
    struct sigaction previousContinue {};
    struct sigaction suspendAction {};
    int resizeRead = -1;
    int resizeWrite = -1;
    volatile std::sig_atomic_t active = 0;     // the terminal is taken over
    volatile std::sig_atomic_t alternate = 0;  // the alternate screen is shown
    // Given back for a suspension: taken over again when the process continues, with the
    // alternate screen if it was shown.
    volatile std::sig_atomic_t suspended = 0;
    volatile std::sig_atomic_t suspendedInAlternate = 0;
    bool gone = false;  // writing or reading failed for good
};

SessionState state;

// Async-signal-safe: plain write(2) calls, a bounded number of them, giving up at the
// first error (a terminal that has gone away answers EIO for ever).
bool writeAll(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    for (int interruptions = 0; left > 0;) {
        const ssize_t written = ::write(STDOUT_FILENO, data, left);
        if (written > 0) {
            data += written;
            left -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR && ++interruptions < 100) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

// How long the way back waits for a terminal that takes no output: far longer than a
// terminal that still reads takes on the busiest machine, and a bound for one that has
// stopped reading (a frozen terminal), which would otherwise hold the process for ever.
constexpr int givingBackWaitMilliseconds = 10'000;

// Async-signal-safe: poll(2), write(2) and tcsetattr(3) only. TCSANOW never waits for
// output to drain, which a vanished terminal would never do.
void giveTerminalBack() {
    if (state.active == 0) return;
    state.active = 0;
    if (state.alternate != 0) {
        state.alternate = 0;
        pollfd output{STDOUT_FILENO, POLLOUT, 0};
        if (poll(&output, 1, givingBackWaitMilliseconds) == 1 && (output.revents & POLLOUT) != 0)
            writeAll(leaveAlternateScreen);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
}

void onEndingSignal(int signal) {
    const int savedErrno = errno;
    giveTerminalBack();
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        if (endingSignals[i] == signal) sigaction(signal, &state.previousEnding[i], nullptr);
    }
    // Delivered when this handler returns (the signal is blocked until then), to the
    // previous handler or the default action; a fault simply recurs.
    raise(signal);
    errno = savedErrno;
}

// Async-signal-safe: tells the front-end's wait that the terminal must be written whole.
void wakeForRedraw() {
    const char wake = 'r';
    [[maybe_unused]] const ssize_t written = ::write(state.resizeWrite, &wake, 1);
}

void onResize(int) {
    const int savedErrno = errno;
    wakeForRedraw();
    errno = savedErrno;
}

// Job control (kill -TSTP): the terminal is given back as it was, then the process stops
// as it would have without the handler. When it continues, onContinue takes over again.
void onSuspend(int) {
    const int savedErrno = errno;
    if (state.active != 0) {
        state.suspendedInAlternate = state.alternate;
        giveTerminalBack();
        state.suspended = 1;
    }
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, nullptr);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    raise(SIGTSTP);
    // The stop happens here, once the signal is unblocked; the process goes on after it.
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    sigaction(SIGTSTP, &state.suspendAction, nullptr);
    errno = savedErrno;
}

// After a suspension, or any stop (SIGSTOP) in which the shell may have changed the
// terminal's modes: raw mode again, the alternate screen if it was shown, and the
// picture written whole.
void onContinue(int) {
    const int savedErrno = errno;
    if (state.suspended != 0) {
        state.suspended = 0;
        state.active = 1;
        if (state.suspendedInAlternate != 0) {
            state.alternate = 1;
            writeAll(enterAlternate);
        }
    }
    if (state.active != 0) tcsetattr(STDIN_FILENO, TCSANOW, &state.raw);
    wakeForRedraw();
    errno = savedErrno;
}

void installHandlers() {
    struct sigaction action {};
    action.sa_mask = sessionSignals();
    action.sa_handler = onEndingSignal;
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        sigaction(endingSignals[i], nullptr, &state.previousEnding[i]);
        // A signal that was ignored when the program started (nohup) stays ignored.
        if (state.previousEnding[i].sa_handler == SIG_IGN) continue;
        sigaction(endingSignals[i], &action, nullptr);
    }
    struct sigaction resize {};
    sigemptyset(&resize.sa_mask);
    resize.sa_handler = onResize;
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, &state.previousResize);

    state.suspendAction = action;
    state.suspendAction.sa_handler = onSuspend;
    state.suspendAction.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, nullptr, &state.previousSuspend);
    if (state.previousSuspend.sa_handler != SIG_IGN)
        sigaction(SIGTSTP, &state.suspendAction, nullptr);
    struct sigaction resume = action;
    resume.sa_handler = onContinue;
    resume.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &resume, &state.previousContinue);
}

void removeHandlers() {
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        sigaction(endingSignals[i], &state.previousEnding[i], nullptr);
    }
    sigaction(SIGWINCH, &state.previousResize, nullptr);
    sigaction(SIGTSTP, &state.previousSuspend, nullptr);
    sigaction(SIGCONT, &state.previousContinue, nullptr);
}

void closeResizePipe() {
    if (state.resizeRead >= 0) close(state.resizeRead);
    if (state.resizeWrite >= 0) close(state.resizeWrite);
    state.resizeRead = state.resizeWrite = -1;
}

std::string systemError(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& error) {
    if (isatty(STDIN_FILENO) != 1) {
        error = "standard input is not a terminal";
        return nullptr;
    }
    if (isatty(STDOUT_FILENO) != 1) {
        error = "standard output is not a terminal";
        return nullptr;
    }
    // The picture is drawn by cursor moves, which such a terminal would show as text.
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        error =
            "TERM is not set: the terminal's type is unknown, and with it whether it can "
            "move its cursor (--headless runs without a terminal)";
        return nullptr;
    }
    if (std::string_view(term) == "dumb") {
        error =
            "TERM=dumb: this terminal cannot move its cursor (--headless runs without a terminal)";
        return nullptr;
    }
    if (state.active != 0) {
        error = "the terminal is already taken over";
        return nullptr;
    }
    if (tcgetattr(STDIN_FILENO, &state.saved) != 0) {
        error = systemError("cannot read the terminal's modes");
        return nullptr;
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = systemError("cannot make a pipe");
        return nullptr;
    }
    state.resizeRead = pipeEnds[0];
    state.resizeWrite = pipeEnds[1];
    state.gone = false;

    // Raw input: bytes as typed, Enter as CR, Ctrl+C, Ctrl+Z, Ctrl+S and the rest as
    // keys. Output processing stays as it was.
    termios& raw = state.raw;
    raw = state.saved;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    installHandlers();
    state.active = 1;
    // TCSANOW keeps what was typed before the program started: it is type-ahead.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        error = systemError("cannot set the terminal's raw mode");
        state.active = 0;
        removeHandlers();
        closeResizePipe();
        return nullptr;
    }
    return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::enterAlternateScreen() {
    if (state.alternate != 0) return;
    state.alternate = 1;
    write(enterAlternate);
}

bool TerminalSession::inAlternateScreen() const { return state.alternate != 0; }

void TerminalSession::restore() {
    if (state.active == 0) return;
    // No signal of the session may cut in between the steps.
    const sigset_t blocked = sessionSignals();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    if (state.gone) state.alternate = 0;
    giveTerminalBack();
    removeHandlers();
    closeResizePipe();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool TerminalSession::write(std::string_view bytes, const std::function<bool()>& giveUp) {
    // A terminal that polls as writable has room for this much (a terminal is writable
    // while fewer than 256 bytes wait in it), so no write blocks for long, and input can be
    // seen between the pieces.
    constexpr std::size_t piece = 256;
    while (!state.gone && !bytes.empty()) {
        std::array<pollfd, 2> fds{{{STDOUT_FILENO, POLLOUT, 0}, {STDIN_FILENO, POLLIN, 0}}};
        const int ready = poll(fds.data(), giveUp ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            state.gone = true;
        } else if ((fds[0].revents & POLLOUT) != 0) {
            const std::string_view part = bytes.substr(0, piece);
            if (!writeAll(part)) state.gone = true;
            bytes.remove_prefix(part.size());
        } else if (fds[1].revents != 0 && giveUp()) {
            break;
        }
    }
    return !state.gone;
}

std::optional<TerminalSession::Size> TerminalSession::size() const {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::nullopt;
    return Size{size.ws_col, size.ws_row};
}

ColourDepth TerminalSession::colourDepth() const {
    return colourDepthOf(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
}

bool TerminalSession::suspendForCtrlZ() {
    // The stop would be discarded, leaving the terminal given back under a running program,
    // unless a shell in this session can continue it: a process group is orphaned (and a
    // stop signal to it dropped) unless a member's parent is in another group of the same
    // session, as a shell with job control is to its jobs.
    const pid_t parent = getppid();
    const bool jobControl = state.previousSuspend.sa_handler != SIG_IGN &&
                            getsid(parent) == getsid(0) && getpgid(parent) != getpgrp();
    // The whole group, as a pipeline's other programs stop with it; this process's handler
    // gives the terminal back first.
    if (jobControl) kill(0, SIGTSTP);
    return true;
}

bool TerminalSession::takeRedraw() {
    bool resized = false;
    char drained[64];
    while (state.resizeRead >= 0 && ::read(state.resizeRead, drained, sizeof drained) > 0)
        resized = true;
    return resized;
}

TerminalSession::Event TerminalSession::wait(std::optional<std::chrono::milliseconds> timeout) {
    if (state.gone) return Event::closed;
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {state.resizeRead, POLLIN, 0}}};
    const int milliseconds = timeout ? static_cast<int>(timeout->count()) : -1;
    const int ready = poll(fds.data(), fds.size(), milliseconds);
    if (ready < 0) return errno == EINTR ? Event::timeout : Event::closed;
    if (ready == 0) return Event::timeout;
    if ((fds[1].revents & POLLIN) != 0) return Event::redraw;
    if ((fds[0].revents & POLLIN) != 0) return Event::input;
    return Event::closed;  // POLLHUP, POLLERR or POLLNVAL without input
}

bool TerminalSession::readAvailable(std::string& bytes) {
    if (state.gone) return false;
    // A bounded number of reads, so that a flood of input cannot starve the picture.
    for (int reads = 0;; ++reads) {
        if (reads == 16) return true;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return true;
        if (ready < 0 || (input.revents & POLLIN) == 0) break;  // hung up
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EAGAIN) {
            return true;
        } else if (got == 0 || errno != EINTR) {
            break;  // end of input, or the terminal is gone (EIO)
        }
    }
    state.gone = true;
    return false;
}

}  // namespace zerlo
