// The terminal session on the Windows console. The console is written cell by cell through
// its own calls (an EscapeReader turns the front-end's escape sequences into them), so the
// picture does not depend on the console taking escape sequences, which wine's console and
// consoles before Windows 10 do not: they print them as text. Keys are read as console key
// events and turned into the bytes a terminal sends for them. The console's input mode,
// cursor and screen are given back on every way out: the end of the session, the close and
// break events, and the end of the process.
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/common/utf8.h"
#include "frontends/terminal/escape_reader.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_screen_codes.h"
#include "frontends/terminal/terminal_session.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

// The console's screen as the front-end's escape sequences change it.
class ConsoleScreen final : public ScreenOperations {
public:
    HANDLE output = INVALID_HANDLE_VALUE;
    WORD savedAttributes = 0x07;
    CONSOLE_CURSOR_INFO savedCursor{};
    bool failed = false;

    void writeText(int row, int column, std::u32string_view text,
                   ScreenAttributes attributes) override {
        const SMALL_RECT window = currentWindow();
        const int room = window.Right - window.Left + 1 - (column - 1);
        if (room <= 0) return;
        std::wstring units;
        for (const char32_t character : text.substr(0, static_cast<std::size_t>(room)))
            units.push_back(character < 0x10000 ? static_cast<wchar_t>(character) : L'?');
        const COORD at = cell(window, row, column);
        DWORD done = 0;
        const auto length = static_cast<DWORD>(units.size());
        if (WriteConsoleOutputCharacterW(output, units.data(), length, at, &done) == 0 ||
            FillConsoleOutputAttribute(output, attributeOf(attributes), length, at, &done) == 0)
            failed = true;
    }

    void erase(ScreenAttributes attributes) override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(output, &info) == 0) {
            failed = true;
            return;
        }
        const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputCharacterW(output, L' ', cells, COORD{0, 0}, &done);
        FillConsoleOutputAttribute(output, attributeOf(attributes), cells, COORD{0, 0}, &done);
    }

    void showCursor(bool shown) override {
        CONSOLE_CURSOR_INFO cursor = savedCursor;
        cursor.bVisible = shown ? TRUE : FALSE;
        SetConsoleCursorInfo(output, &cursor);
    }

    // The main screen's visible part is kept while the alternate screen is shown, and
    // written back when it is left.
    void useAlternateScreen(bool alternate) override {
        if (alternate == !kept.empty()) return;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(output, &info) == 0) return;
        if (alternate) {
            keptWindow = info.srWindow;
            keptCursor = info.dwCursorPosition;
            kept.resize(static_cast<std::size_t>(width(keptWindow)) * height(keptWindow));
            SMALL_RECT area = keptWindow;
            if (ReadConsoleOutputW(output, kept.data(), size(keptWindow), COORD{0, 0}, &area) == 0)
                kept.clear();
            return;
        }
        SMALL_RECT area = keptWindow;
        WriteConsoleOutputW(output, kept.data(), size(keptWindow), COORD{0, 0}, &area);
        SetConsoleCursorPosition(output, keptCursor);
        kept.clear();
    }

    // Kept inside the window: after a row's last column the cursor waits at its edge.
    void placeCursor(int row, int column) override {
        const SMALL_RECT window = currentWindow();
        SetConsoleCursorPosition(output, cell(window, std::min<int>(row, height(window)),
                                              std::min<int>(column, width(window))));
    }

private:
    static SHORT width(const SMALL_RECT& window) {
        return static_cast<SHORT>(window.Right - window.Left + 1);
    }
    static SHORT height(const SMALL_RECT& window) {
        return static_cast<SHORT>(window.Bottom - window.Top + 1);
    }
    static COORD size(const SMALL_RECT& window) { return COORD{width(window), height(window)}; }
    static COORD cell(const SMALL_RECT& window, int row, int column) {
        return COORD{static_cast<SHORT>(window.Left + column - 1),
                     static_cast<SHORT>(window.Top + row - 1)};
    }

    SMALL_RECT currentWindow() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(output, &info);
        return info.srWindow;
    }

    // The console's attribute: the PC's colour order and intensity bit, which the console
    // shares; the console's own colours where the attributes name none.
    WORD attributeOf(ScreenAttributes attributes) const {
        int foreground = attributes.foreground < 0 ? savedAttributes & 0x0F : attributes.foreground;
        int background =
            attributes.background < 0 ? (savedAttributes >> 4) & 0x0F : attributes.background;
        if (attributes.reverse) std::swap(foreground, background);
        return static_cast<WORD>(foreground | (background << 4));
    }

    std::vector<CHAR_INFO> kept;
    SMALL_RECT keptWindow{};
    COORD keptCursor{};
};

struct ConsoleState {
    HANDLE input = INVALID_HANDLE_VALUE;
    DWORD savedInputMode = 0;
    ConsoleScreen screen;
    EscapeReader reader;
    // Set by the break event's handler, which runs on a thread of its own.
    HANDLE breakEvent = nullptr;
    std::atomic<int> breaks{0};
    bool active = false;
    bool alternate = false;
    bool gone = false;
    bool resized = false;
};

ConsoleState state;

bool writeAll(std::string_view bytes) {
    state.reader.read(bytes, state.screen);
    return !state.screen.failed;
}

void giveConsoleBack() {
    if (!state.active) return;
    state.active = false;
    if (state.alternate && !state.gone) writeAll(leaveAlternateScreen);
    state.alternate = false;
    SetConsoleMode(state.input, state.savedInputMode);
    SetConsoleCursorInfo(state.screen.output, &state.screen.savedCursor);
}

// Ctrl+C is a key of the program's: a console that raises it as an event (wine's does,
// even with processed input off) has it passed on as the byte 3 a terminal sends. The
// close, logoff and shutdown events and Ctrl+Break end the process once this returns.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT) {
        ++state.breaks;
        SetEvent(state.breakEvent);
        return TRUE;
    }
    giveConsoleBack();
    return FALSE;
}

void giveConsoleBackAtExit() { giveConsoleBack(); }

// The keys that type no character, by their virtual-key codes.
struct VirtualKey {
    WORD code;
    KeyCode key;
};
constexpr std::array virtualKeys{
    VirtualKey{VK_UP, pcKey("Up").plain},         VirtualKey{VK_DOWN, pcKey("Down").plain},
    VirtualKey{VK_RIGHT, pcKey("Right").plain},   VirtualKey{VK_LEFT, pcKey("Left").plain},
    VirtualKey{VK_HOME, pcKey("Home").plain},     VirtualKey{VK_END, pcKey("End").plain},
    VirtualKey{VK_INSERT, pcKey("Insert").plain}, VirtualKey{VK_DELETE, pcKey("Delete").plain},
    VirtualKey{VK_PRIOR, pcKey("PgUp").plain},    VirtualKey{VK_NEXT, pcKey("PgDn").plain},
    VirtualKey{VK_F1, pcKey("F1").plain},         VirtualKey{VK_F2, pcKey("F2").plain},
    VirtualKey{VK_F3, pcKey("F3").plain},         VirtualKey{VK_F4, pcKey("F4").plain},
    VirtualKey{VK_F5, pcKey("F5").plain},         VirtualKey{VK_F6, pcKey("F6").plain},
    VirtualKey{VK_F7, pcKey("F7").plain},         VirtualKey{VK_F8, pcKey("F8").plain},
    VirtualKey{VK_F9, pcKey("F9").plain},         VirtualKey{VK_F10, pcKey("F10").plain},
    VirtualKey{VK_F11, pcKey("F11").plain},       VirtualKey{VK_F12, pcKey("F12").plain},
};

// The bytes a terminal sends for a key that types no character: Esc's own byte, or the
// escape sequence the key decoder reads as the key.
std::string_view sequenceOfKey(WORD virtualKey) {
    if (virtualKey == VK_ESCAPE) return "\x1b";
    for (const VirtualKey& entry : virtualKeys) {
        if (entry.code == virtualKey) return terminalSequenceOf(entry.key);
    }
    return {};
}

// Appends what a terminal would send for the console event; a surrogate pair's first
// half is kept until its second.
void appendBytesOf(const INPUT_RECORD& record, std::string& bytes, wchar_t& highSurrogate) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) {
        const wchar_t unit = key.uChar.UnicodeChar;
        if (unit == 0) {
            bytes.append(sequenceOfKey(key.wVirtualKeyCode));
        } else if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            if (highSurrogate != 0)
                appendUtf8(bytes, 0x10000 +
                                      ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) +
                                      (unit - 0xDC00));
            highSurrogate = 0;
        } else {
            appendUtf8(bytes, unit);
        }
    }
}

bool typesSomething(const INPUT_RECORD& record) {
    std::string bytes;
    wchar_t highSurrogate = 0;
    appendBytesOf(record, bytes, highSurrogate);
    return !bytes.empty() || highSurrogate != 0;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& error) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD inputMode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleMode(input, &inputMode) == 0) {
        error = "standard input is not a terminal";
        return nullptr;
    }
    if (GetConsoleScreenBufferInfo(output, &info) == 0 ||
        GetConsoleCursorInfo(output, &cursor) == 0) {
        error = "standard output is not a terminal";
        return nullptr;
    }
    if (state.active) {
        error = "the terminal is already taken over";
        return nullptr;
    }
    if (state.breakEvent == nullptr)
        state.breakEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Key events with no line editing, echo or Ctrl+C handling, and size changes.
    if (state.breakEvent == nullptr || SetConsoleMode(input, ENABLE_WINDOW_INPUT) == 0) {
        error =
            "cannot set the console's input mode (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    state.input = input;
    state.savedInputMode = inputMode;
    state.screen = ConsoleScreen{};
    state.screen.output = output;
    state.screen.savedAttributes = info.wAttributes;
    state.screen.savedCursor = cursor;
    state.reader = EscapeReader{};
    state.breaks = 0;
    state.alternate = state.gone = state.resized = false;
    state.active = true;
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

// The console takes its cells at once: there is no output to wait for.
bool TerminalSession::write(std::string_view bytes, const std::function<bool()>&) {
    if (state.gone) return false;
    if (!writeAll(bytes)) state.gone = true;
    return !state.gone;
}

std::optional<TerminalSession::Size> TerminalSession::size() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(state.screen.output, &info) == 0) return std::nullopt;
    return Size{info.srWindow.Right - info.srWindow.Left + 1,
                info.srWindow.Bottom - info.srWindow.Top + 1};
}

// The console's 16 colours, the PC's own.
ColourDepth TerminalSession::colourDepth() const {
    const char* noColour = std::getenv("NO_COLOR");
    return noColour != nullptr && *noColour != '\0' ? ColourDepth::none : ColourDepth::basic16;
}

// The console has no job control: Ctrl+Z is the program's key, as on the PC.
bool TerminalSession::suspendForCtrlZ() { return false; }

bool TerminalSession::takeRedraw() {
    const bool resized = state.resized;
    state.resized = false;
    return resized;
}

TerminalSession::Event TerminalSession::wait(std::optional<std::chrono::milliseconds> timeout) {
    if (state.gone) return Event::closed;
    const DWORD milliseconds = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
    const DWORD start = GetTickCount();
    const std::array<HANDLE, 2> handles{state.input, state.breakEvent};
    for (;;) {
        if (state.resized) return Event::redraw;
        if (state.breaks > 0) return Event::input;
        DWORD left = milliseconds;
        if (timeout) {
            const DWORD spent = GetTickCount() - start;
            if (spent >= milliseconds) return Event::timeout;
            left = milliseconds - spent;
        }
        const DWORD woken = WaitForMultipleObjects(2, handles.data(), FALSE, left);
        if (woken == WAIT_TIMEOUT) return Event::timeout;
        if (woken == WAIT_OBJECT_0 + 1) continue;
        if (woken != WAIT_OBJECT_0) return Event::closed;
        // Events that type nothing (key releases, Shift alone, focus, the mouse) are taken
        // away here; a size change asks for the picture to be written whole.
        INPUT_RECORD record{};
        DWORD count = 0;
        if (PeekConsoleInputW(state.input, &record, 1, &count) == 0) return Event::closed;
        if (count == 0) continue;
        if (typesSomething(record)) return Event::input;
        ReadConsoleInputW(state.input, &record, 1, &count);
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) state.resized = true;
    }
}

bool TerminalSession::readAvailable(std::string& bytes) {
    if (state.gone) return false;
    bytes.append(static_cast<std::size_t>(state.breaks.exchange(0)), '\x03');
    wchar_t highSurrogate = 0;
    for (;;) {
        DWORD waiting = 0;
        if (GetNumberOfConsoleInputEvents(state.input, &waiting) == 0) break;
        if (waiting == 0) return true;
        std::array<INPUT_RECORD, 64> records{};
        DWORD count = 0;
        if (ReadConsoleInputW(state.input, records.data(), 64, &count) == 0) break;
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) state.resized = true;
            appendBytesOf(records[i], bytes, highSurrogate);
        }
    }
    state.gone = true;
    return false;
}

}  // namespace zerlo
