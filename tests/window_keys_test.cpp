/*
 * Replays made-up keyboard events through KeyTranslator and checks which PC keys and which window
 * commands come out. Each case is a list of events that translate() feeds in order to a new
 * translator, so no case can affect the next. Keys arrive in the buffer handed to the translator,
 * while commands are returned by its keyDown call. One table holds events that must give no
 * command, the other events that must give one command and no key. The last test uses no events
 * and checks the SDL key table against the PC keyboard table.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "frontends/window/sdl_key_table.h"
#include "frontends/window/window_keys.h"

namespace zerlo {
namespace {

// One keyboard event as SDL delivers it, or the end of a batch of events.
struct Event {
    // The position of `drained` in a list matters: it ends the time in which a text can still
    // belong to the key that went down before it. A text after it counts as a key of its own, as
    // the last case of the key table shows.
    enum Kind { down, text, drained } kind;
    // The scan code, key code and modifiers are read for `down` events only, and `utf8` for `text`
    // events only; the helpers below leave the rest at neutral values.
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode keycode = SDLK_UNKNOWN;
    std::uint16_t modifiers = KMOD_NONE;
    std::string utf8;
};

Event keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers = KMOD_NONE) {
    return Event{Event::down, scancode, keycode, modifiers, {}};
}
Event text(std::string utf8) {
    return Event{Event::text, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, utf8};
}
// Must stay above the case tables, which copy it: objects in one source file are initialised in
// the order of their definitions.
const Event drained{Event::drained, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, {}};

// Keys and commands are collected apart, so the order between a key and a command is not recorded;
// only the order within each list is.
struct Typed {
    std::vector<KeyCode> keys;
    std::vector<WindowCommand> commands;
};

// Plays the part of the window's event loop. The buffer is declared before the translator that
// fills it, so it outlives the translator, and its keys are copied out only after the last event.
Typed translate(const std::vector<Event>& events) {
    std::deque<KeyCode> buffer;
    KeyTranslator translator(buffer);
    Typed typed;
    for (const Event& event : events) {
        switch (event.kind) {
            case Event::down:
                // `none` is not recorded, so an empty command list means that no key press in the
                // case asked the window for anything.
                if (WindowCommand command =
                        translator.keyDown(event.scancode, event.keycode, event.modifiers);
                    command != WindowCommand::none) {
                    typed.commands.push_back(command);
                }
                break;
            case Event::text:
                translator.textInput(event.utf8);
                break;
            case Event::drained:
                translator.eventsDrained();
                break;
        }
    }
    typed.keys.assign(buffer.begin(), buffer.end());
    return typed;
}

// An empty `keys` list is a real expectation: the events must leave nothing in the buffer. `what`
// names the case when a check fails.
struct KeyCase {
    const char* what;
    std::vector<Event> events;  // a batch ends with `drained`
    std::vector<KeyCode> keys;
};

const SDL_Keycode egraveKey = 0xE8;  // SDL's key code of "è" is its Unicode value

// Keys are {character, scan code}. Characters are in code page 437: "è" is 138, and "€", which the
// page lacks, gives no key. The scan code follows the physical key, so AZERTY's A on the Q key
// keeps 16. Character 0 goes with keys that type none, such as arrows, function keys and Alt
// chords. Ctrl keeps the low five bits of the layout's letter: "c" is 99, giving 3, and "[" is 91,
// giving 27. A letter key waits for its text: after a dead key, E goes down and the text "ê" gives
// {136, 18}, E's scan code with the accented character.
const std::vector<KeyCase> keyCases = {
    {"a letter", {keyDown(SDL_SCANCODE_A, 'a'), text("a"), drained}, {{97, 30}}},
    {"a capital", {keyDown(SDL_SCANCODE_A, 'a', KMOD_LSHIFT), text("A"), drained}, {{65, 30}}},
    {"space", {keyDown(SDL_SCANCODE_SPACE, ' '), text(" "), drained}, {{32, 57}}},
    {"a digit and a comma",
     {keyDown(SDL_SCANCODE_1, '1'), text("1"), keyDown(SDL_SCANCODE_COMMA, ','), text(","),
      drained},
     {{49, 2}, {44, 51}}},
    {"è on the Italian key right of P",
     {keyDown(SDL_SCANCODE_LEFTBRACKET, egraveKey), text("\xC3\xA8"), drained},
     {{138, 26}}},
    {"è from a key SDL does not know",
     {keyDown(SDL_SCANCODE_UNKNOWN, egraveKey), text("\xC3\xA8"), drained},
     {{138, 0}}},
    {"è as text with no key going down", {text("\xC3\xA8"), drained}, {{138, 0}}},
    {"a letter as text with no key going down", {text("q"), drained}, {{113, 16}}},
    {"a dead key, then the letter it accents",
     {keyDown(SDL_SCANCODE_LEFTBRACKET, SDLK_UNKNOWN), keyDown(SDL_SCANCODE_E, 'e'),
      text("\xC3\xAA"), drained},
     {{136, 18}}},
    {"a dead key alone", {keyDown(SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN), drained}, {}},
    {"AltGr on X11 types the layout's character",
     {keyDown(SDL_SCANCODE_Q, 'q', KMOD_MODE), text("@"), drained},
     {{64, 16}}},
    {"AltGr as Windows sends it, Ctrl with right Alt",
     {keyDown(SDL_SCANCODE_Q, 'q', KMOD_LCTRL | KMOD_RALT), text("@"), drained},
     {{64, 16}}},
    {"a character code page 437 lacks",
     {keyDown(SDL_SCANCODE_E, 'e', KMOD_MODE), text("\xE2\x82\xAC"), drained},
     {}},
    {"malformed text", {text("\xFF"), drained}, {}},
    {"two characters in one text",
     {keyDown(SDL_SCANCODE_E, 'e'), text("e\xC3\xA8"), drained},
     {{101, 18}, {138, 0}}},

    {"Enter", {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN), drained}, {{13, 28}}},
    {"keypad Enter", {keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), drained}, {{13, 28}}},
    {"Ctrl+Enter", {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL), drained}, {{10, 28}}},
    {"Backspace", {keyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), drained}, {{8, 14}}},
    {"Ctrl+Backspace",
     {keyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL), drained},
     {{127, 14}}},
    {"Esc", {keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), drained}, {{27, 1}}},
    {"Tab", {keyDown(SDL_SCANCODE_TAB, SDLK_TAB), drained}, {{9, 15}}},
    {"Shift+Tab", {keyDown(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT), drained}, {{0, 15}}},

    {"Left arrow", {keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT), drained}, {{0, 75}}},
    {"Ctrl+Left", {keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), drained}, {{0, 115}}},
    {"Home", {keyDown(SDL_SCANCODE_HOME, SDLK_HOME), drained}, {{0, 71}}},
    {"Delete", {keyDown(SDL_SCANCODE_DELETE, SDLK_DELETE), drained}, {{0, 83}}},
    {"F1", {keyDown(SDL_SCANCODE_F1, SDLK_F1), drained}, {{0, 59}}},
    {"Shift+F1", {keyDown(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), drained}, {{0, 84}}},
    {"Ctrl+F10", {keyDown(SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL), drained}, {{0, 103}}},
    {"Alt+F4 before Shift",
     {keyDown(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT | KMOD_LSHIFT), drained},
     {{0, 107}}},
    {"F12", {keyDown(SDL_SCANCODE_F12, SDLK_F12), drained}, {{0, 134}}},

    {"Ctrl+C, with no text", {keyDown(SDL_SCANCODE_C, 'c', KMOD_LCTRL), drained}, {{3, 46}}},
    {"Ctrl+C, and the text SDL may send after it",
     {keyDown(SDL_SCANCODE_C, 'c', KMOD_LCTRL), text("c"), drained},
     {{3, 46}}},
    {"Ctrl+H is not Backspace's scan code",
     {keyDown(SDL_SCANCODE_H, 'h', KMOD_RCTRL), drained},
     {{8, 35}}},
    {"Ctrl by the layout's letter: AZERTY's A on the Q key",
     {keyDown(SDL_SCANCODE_Q, 'a', KMOD_LCTRL), drained},
     {{1, 16}}},
    {"Ctrl+[", {keyDown(SDL_SCANCODE_LEFTBRACKET, '[', KMOD_LCTRL), drained}, {{27, 26}}},
    {"Ctrl+2 gives NUL", {keyDown(SDL_SCANCODE_2, '2', KMOD_LCTRL), drained}, {{0, 3}}},
    {"Ctrl+1 gives nothing", {keyDown(SDL_SCANCODE_1, '1', KMOD_LCTRL), text("1"), drained}, {}},
    {"Alt+X, and its text",
     {keyDown(SDL_SCANCODE_X, 'x', KMOD_LALT), text("x"), drained},
     {{0, 45}}},
    {"Alt+1", {keyDown(SDL_SCANCODE_1, '1', KMOD_LALT), text("1"), drained}, {{0, 120}}},
    {"Ctrl+Alt+D", {keyDown(SDL_SCANCODE_D, 'd', KMOD_LCTRL | KMOD_LALT), drained}, {{0, 32}}},

    {"keypad 1 with Num Lock",
     {keyDown(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM), text("1"), drained},
     {{49, 79}}},
    {"keypad 1 without Num Lock is End",
     {keyDown(SDL_SCANCODE_KP_1, SDLK_KP_1), drained},
     {{0, 79}}},
    {"keypad 4 without Num Lock, then a letter in the same batch",
     {keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4), keyDown(SDL_SCANCODE_A, 'a'), text("a"), drained},
     {{0, 75}, {97, 30}}},
    {"keypad minus",
     {keyDown(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), text("-"), drained},
     {{45, 74}}},

    {"modifiers alone",
     {keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), keyDown(SDL_SCANCODE_RALT, SDLK_RALT), drained},
     {}},
    {"typing order across kinds of key",
     {keyDown(SDL_SCANCODE_A, 'a'), text("a"), keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT),
      keyDown(SDL_SCANCODE_B, 'b'), text("b"), keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN), drained},
     {{97, 30}, {0, 75}, {98, 48}, {13, 28}}},
    {"a text that comes in a later batch is a key of its own",
     {keyDown(SDL_SCANCODE_B, 'b'), drained, text("\xC3\xA8"), drained},
     {{138, 0}}},
};

// The command check matters for chords close to a window command: Ctrl+Alt+D must reach the
// program as {0, 32}, although Ctrl+Alt with S or T belongs to the window. Checks are EXPECT, so
// one failing case does not hide the others.
TEST(WindowKeys, EventsGiveThePcKeys) {
    for (const KeyCase& c : keyCases) {
        const Typed typed = translate(c.events);
        EXPECT_EQ(typed.keys, c.keys) << c.what;
        EXPECT_TRUE(typed.commands.empty()) << c.what;
    }
}

// The opposite of the key table: these presses are for the window, and the program must not see
// them. The Ctrl+Alt cases use the left Alt, because Ctrl with the right Alt is how AltGr arrives
// on Windows and has to go on typing characters. Enter works with either Alt.
TEST(WindowKeys, WindowCommandsAreKeptFromTheProgram) {
    struct CommandCase {
        const char* what;
        std::vector<Event> events;
        WindowCommand command;
    };
    const std::vector<CommandCase> cases = {
        {"Alt+Enter",
         {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), drained},
         WindowCommand::toggleFullscreen},
        {"right Alt+keypad Enter",
         {keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT), drained},
         WindowCommand::toggleFullscreen},
        {"Print Screen",
         {keyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), drained},
         WindowCommand::saveScreenshot},
        {"Ctrl+Alt+S, and any text after it",
         {keyDown(SDL_SCANCODE_S, 's', KMOD_RCTRL | KMOD_LALT), text("s"), drained},
         WindowCommand::saveScreenshot},
        {"Ctrl+Alt+T",
         {keyDown(SDL_SCANCODE_T, 't', KMOD_LCTRL | KMOD_LALT), drained},
         WindowCommand::toggleTrueCurve},
    };
    for (const CommandCase& c : cases) {
        const Typed typed = translate(c.events);
        // Compares the whole list, so a command given twice for one press fails as well.
        EXPECT_EQ(typed.commands, std::vector<WindowCommand>{c.command}) << c.what;
        // For Ctrl+Alt+S this also covers the text "s" that follows: it must be dropped with the
        // chord and not turn into a typed letter.
        EXPECT_TRUE(typed.keys.empty()) << c.what;
    }
}

// Every key of the PC keyboard table has its SDL key, and no SDL key is listed twice.
TEST(WindowKeys, EveryPcKeyHasItsSdlKey) {
    // Row numbers index `pcKeys`. Reaching a row twice is accepted, since several SDL keys may
    // stand for one PC key.
    std::set<std::size_t> rows;
    // Shared by both loops below, so an SDL key fails the test when it is repeated within one list
    // and also when it appears in both.
    std::set<int> scancodes;
    for (const SdlKey& key : sdlKeys) {
        rows.insert(key.row);
        EXPECT_TRUE(scancodes.insert(key.sdl).second) << key.sdl << " listed twice";
    }
    for (SDL_Scancode scancode : sdlKeysWithoutCode)
        EXPECT_TRUE(scancodes.insert(scancode).second) << scancode << " listed twice";
    // Walks the PC table instead of comparing counts, so that each missing key is reported by its
    // name.
    for (std::size_t row = 0; row < pcKeys.size(); ++row)
        EXPECT_TRUE(rows.count(row)) << pcKeys[row].name << " has no SDL key";
}

}  // namespace
}  // namespace zerlo
