// The terminal session on the Windows console: virtual-terminal output and input (the
// console reads and writes the same escape sequences as a terminal), UTF-8 as the output
// code page, keys and size changes read as console events, and the console's modes and
// code page given back on every way out: the end of the session, the close and break
// events, and the end of the process.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "frontends/terminal/terminal_screen_codes.h"
#include "frontends/terminal/terminal_session.h"

namespace zerlo {
namespace {

struct ConsoleState {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD savedInputMode = 0;
    DWORD savedOutputMode = 0;
    UINT savedOutputCodePage = 0;
    bool active = false;
    bool alternate = false;
    bool gone = false;
    bool resized = false;
};

ConsoleState state;

bool writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (WriteFile(state.output, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                      nullptr) == 0 ||
            written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

void giveConsoleBack() {
    if (!state.active) return;
    state.active = false;
    if (state.alternate && !state.gone) writeAll(leaveAlternateScreen);
    state.alternate = false;
    SetConsoleMode(state.input, state.savedInputMode);
    SetConsoleMode(state.output, state.savedOutputMode);
    SetConsoleOutputCP(state.savedOutputCodePage);
}

// The console's close, logoff and shutdown events end the process once this returns;
// Ctrl+Break would too. Ctrl+C is a key here: virtual-terminal input without processed
// input delivers it as the byte 3.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT) return TRUE;
    giveConsoleBack();
    return FALSE;
}

void giveConsoleBackAtExit() { giveConsoleBack(); }

// The UTF-8 of one UTF-16 unit, a surrogate pair kept until its second half.
void appendUtf8(std::string& bytes, wchar_t unit, wchar_t& highSurrogate) {
    char32_t code = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
        highSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (highSurrogate == 0) return;
        code = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
        highSurrogate = 0;
    }
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isTyped(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
           record.Event.KeyEvent.uChar.UnicodeChar != 0;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& error) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    if (GetConsoleMode(input, &inputMode) == 0) {
        error = "standard input is not a terminal";
        return nullptr;
    }
    if (GetConsoleMode(output, &outputMode) == 0) {
        error = "standard output is not a terminal";
        return nullptr;
    }
    if (state.active) {
        error = "the terminal is already taken over";
        return nullptr;
    }
    // Keys as a terminal sends them, with no line editing, echo or Ctrl+C handling.
    const DWORD rawInput = ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT;
    const DWORD terminalOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if (SetConsoleMode(output, terminalOutput) == 0) {
        error = "the console has no virtual-terminal output (error " +
                std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    if (SetConsoleMode(input, rawInput) == 0) {
        SetConsoleMode(output, outputMode);
        error = "the console has no virtual-terminal input (error " +
                std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    state = ConsoleState{input, output, inputMode, outputMode, GetConsoleOutputCP()};
    state.active = true;
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    static const bool atExit = std::atexit(giveConsoleBackAtExit) == 0;
    (void)atExit;
    return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::enterAlternateScreen() {
    if (state.alternate) return;
    state.alternate = true;
    write(enterAlternate);
}

bool TerminalSession::inAlternateScreen() const { return state.alternate; }

void TerminalSession::restore() {
    if (!state.active) return;
    giveConsoleBack();
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

bool TerminalSession::write(std::string_view bytes) {
    if (state.gone) return false;
    if (!writeAll(bytes)) state.gone = true;
    return !state.gone;
}

std::optional<TerminalSession::Size> TerminalSession::size() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(state.output, &info) == 0) return std::nullopt;
    return Size{info.srWindow.Right - info.srWindow.Left + 1,
                info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool TerminalSession::takeRedraw() {
    const bool resized = state.resized;
    state.resized = false;
    return resized;
}

TerminalSession::Event TerminalSession::wait(std::optional<std::chrono::milliseconds> timeout) {
    if (state.gone) return Event::closed;
    const DWORD milliseconds = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
    const DWORD start = GetTickCount();
    for (;;) {
        if (state.resized) return Event::redraw;
        DWORD left = milliseconds;
        if (timeout) {
            const DWORD spent = GetTickCount() - start;
            if (spent >= milliseconds) return Event::timeout;
            left = milliseconds - spent;
        }
        const DWORD woken = WaitForSingleObject(state.input, left);
        if (woken == WAIT_TIMEOUT) return Event::timeout;
        if (woken != WAIT_OBJECT_0) return Event::closed;
        // Events that are no typing (key releases, focus, the mouse) are taken away here;
        // a size change asks for the picture to be written whole.
        INPUT_RECORD record{};
        DWORD count = 0;
        if (PeekConsoleInputW(state.input, &record, 1, &count) == 0) return Event::closed;
        if (count == 0) continue;
        if (isTyped(record)) return Event::input;
        ReadConsoleInputW(state.input, &record, 1, &count);
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) state.resized = true;
    }
}

bool TerminalSession::readAvailable(std::string& bytes) {
    if (state.gone) return false;
    wchar_t highSurrogate = 0;
    for (;;) {
        DWORD waiting = 0;
        if (GetNumberOfConsoleInputEvents(state.input, &waiting) == 0) break;
        if (waiting == 0) return true;
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (ReadConsoleInputW(state.input, records, 64, &count) == 0) break;
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) state.resized = true;
            if (!isTyped(records[i])) continue;
            for (WORD repeat = 0; repeat < records[i].Event.KeyEvent.wRepeatCount; ++repeat)
                appendUtf8(bytes, records[i].Event.KeyEvent.uChar.UnicodeChar, highSurrogate);
        }
    }
    state.gone = true;
    return false;
}

}  // namespace zerlo
