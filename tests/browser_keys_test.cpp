#include "frontends/browser/browser_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "frontends/browser/browser_key_table.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

struct KeyDown {
    std::string code;
    std::string key;
    unsigned modifiers;
    KeyAction action;
    std::vector<KeyCode> typed;  // at once, before any text
};

TEST(BrowserKeys, KeyDownsByPlaceAndModifiers) {
    const KeyDown cases[] = {
        {"Enter", "Enter", 0, KeyAction::toProgram, {{13, scanEnter}}},
        {"NumpadEnter", "Enter", 0, KeyAction::toProgram, {{13, scanEnter}}},
        {"Backspace", "Backspace", 0, KeyAction::toProgram, {{8, scanBackspace}}},
        {"ArrowLeft", "ArrowLeft", 0, KeyAction::toProgram, {{0, scanLeft}}},
        {"F1", "F1", 0, KeyAction::toProgram, {{0, scanF1}}},
        {"F10", "F10", 0, KeyAction::toProgram, {{0, 68}}},
        {"Escape", "Escape", 0, KeyAction::toProgram, {{27, scanEscape}}},
        // The chords of keys without a character of their own have codes of their own; with
        // Ctrl or Alt they are the browser's; Ctrl with Alt (AltGr) is neither.
        {"F1", "F1", modifierShift, KeyAction::toProgram, {{0, 84}}},
        {"F1", "F1", modifierCtrl, KeyAction::toPage, {}},
        {"F1", "F1", modifierAlt | modifierShift, KeyAction::toPage, {}},
        {"F1", "F1", modifierCtrl | modifierAlt, KeyAction::toProgram, {{0, scanF1}}},
        {"ArrowLeft", "ArrowLeft", modifierCtrl, KeyAction::toPage, {}},
        {"Enter", "Enter", modifierCtrl, KeyAction::toPage, {}},
        {"Numpad7", "Home", modifierCtrl, KeyAction::toPage, {}},
        {"Home", "Home", modifierAlt, KeyAction::toPage, {}},
        // The keypad with Num Lock off: the key it stands for; with it on, a character.
        {"Numpad7", "Home", 0, KeyAction::toProgram, {{0, scanHome}}},
        {"Numpad7", "7", 0, KeyAction::textFollows, {}},
        // Of the chords with a letter the line editor's own: Ctrl+H erases, Ctrl+M ends the
        // line; print, save, bookmark, history, downloads and the rest stay the browser's.
        {"KeyH", "h", modifierCtrl, KeyAction::toProgram, {{8, 35}}},
        {"KeyM", "m", modifierCtrl, KeyAction::toProgram, {{13, 50}}},
        {"KeyP", "p", modifierCtrl, KeyAction::toPage, {}},
        {"KeyS", "s", modifierCtrl, KeyAction::toPage, {}},
        {"KeyD", "d", modifierCtrl, KeyAction::toPage, {}},
        {"KeyJ", "j", modifierCtrl, KeyAction::toPage, {}},
        {"KeyC", "c", modifierCtrl, KeyAction::toPage, {}},
        {"KeyX", "x", modifierAlt, KeyAction::toPage, {}},
        // Ctrl+V pastes; Ctrl+Alt is AltGr, which types a character; Meta is the system's.
        {"KeyV", "v", modifierCtrl, KeyAction::toPage, {}},
        {"KeyQ", "@", modifierCtrl | modifierAlt, KeyAction::textFollows, {}},
        {"KeyA", "a", modifierMeta, KeyAction::toPage, {}},
        // On-screen keyboards send these with an empty code.
        {"", "Enter", 0, KeyAction::toProgram, {{13, scanEnter}}},
        {"", "Backspace", 0, KeyAction::toProgram, {{8, scanBackspace}}},
        {"", "Escape", 0, KeyAction::toProgram, {{27, scanEscape}}},
        {"", "ArrowLeft", 0, KeyAction::toProgram, {{0, scanLeft}}},
        {"", "Unidentified", 0, KeyAction::toPage, {}},
        {"", "7", 0, KeyAction::textFollows, {}},
        // The keys every page leaves to the browser, Tab moving the focus among them.
        {"F5", "F5", 0, KeyAction::toPage, {}},
        {"F5", "F5", modifierCtrl, KeyAction::toPage, {}},
        {"F11", "F11", 0, KeyAction::toPage, {}},
        {"F12", "F12", 0, KeyAction::toPage, {}},
        {"KeyR", "r", modifierCtrl, KeyAction::toPage, {}},
        {"KeyL", "l", modifierCtrl, KeyAction::toPage, {}},
        {"KeyF", "f", modifierCtrl, KeyAction::toPage, {}},
        {"KeyI", "I", modifierCtrl | modifierShift, KeyAction::toPage, {}},
        {"ArrowLeft", "ArrowLeft", modifierAlt, KeyAction::toPage, {}},
        {"ArrowRight", "ArrowRight", modifierAlt, KeyAction::toPage, {}},
        {"Tab", "Tab", 0, KeyAction::toPage, {}},
        {"Tab", "Tab", modifierShift, KeyAction::toPage, {}},
        {"ShiftLeft", "Shift", modifierShift, KeyAction::toPage, {}},
        {"CapsLock", "CapsLock", 0, KeyAction::toPage, {}},
    };
    for (const KeyDown& c : cases) {
        std::deque<KeyCode> buffer;
        BrowserKeyboard keyboard(buffer);
        EXPECT_EQ(keyboard.keyDown(c.code, c.key, c.modifiers), c.action) << c.code << " " << c.key;
        EXPECT_EQ(std::vector<KeyCode>(buffer.begin(), buffer.end()), c.typed) << c.code;
    }
}

TEST(BrowserKeys, TextTakesTheScanCodeOfTheKeyThatTypedIt) {
    std::deque<KeyCode> buffer;
    BrowserKeyboard keyboard(buffer);
    // A French layout: the key at the US "q" types "a".
    EXPECT_EQ(keyboard.keyDown("KeyQ", "a", 0), KeyAction::textFollows);
    keyboard.text("a");
    // A dead key, then "e": "è" from the key that finished it (the US "e", 18).
    EXPECT_EQ(keyboard.keyDown("BracketLeft", "Dead", 0), KeyAction::textFollows);
    EXPECT_EQ(keyboard.keyDown("KeyE", "e", 0), KeyAction::textFollows);
    keyboard.text("è");
    // Text with no key (an input method): ASCII gets its US scan code, the rest none;
    // characters code page 437 lacks are dropped.
    keyboard.text("1€é");
    EXPECT_EQ(std::vector<KeyCode>(buffer.begin(), buffer.end()),
              (std::vector<KeyCode>{{'a', 16}, {138, 18}, {'1', 2}, {130, 0}}));
}

TEST(BrowserKeys, PasteTypesLineEndsAsEnterAndTabsAsTab) {
    std::deque<KeyCode> buffer;
    BrowserKeyboard keyboard(buffer);
    keyboard.paste("1,2\r\n3\tè\r4\n");
    const KeyCode enter = *namedKey("Enter");
    EXPECT_EQ(std::vector<KeyCode>(buffer.begin(), buffer.end()),
              (std::vector<KeyCode>{characterKey('1'), characterKey(','), characterKey('2'), enter,
                                    characterKey('3'), *namedKey("Tab"), characterKey(138), enter,
                                    characterKey('4'), enter}));
}

// The keys typed are written down as a keystroke script, those the run started with
// first, and each prefix of them types the keys before it.
TEST(BrowserKeys, TheKeysTypedAsAScriptAndTheirPrefixes) {
    std::deque<KeyCode> buffer;
    BrowserKeyboard keyboard(buffer);
    keyboard.recordTyped({characterKey(' '), characterKey('{')});
    keyboard.named("Esc");
    keyboard.paste("1,\xC3\xA8\n");
    EXPECT_EQ(keyboard.typed(), " {{{Esc}1,{138}\n");
    const char* prefixes[] = {"",
                              " ",
                              " {{",
                              " {{{Esc}",
                              " {{{Esc}1",
                              " {{{Esc}1,",
                              " {{{Esc}1,{138}",
                              " {{{Esc}1,{138}\n"};
    for (std::size_t keys = 0; keys < std::size(prefixes); ++keys)
        EXPECT_EQ(keyboard.typedBefore(keys), prefixes[keys]) << keys;
    EXPECT_EQ(keyboard.keysTyped(), 7u);
    // Only the keys typed go into the buffer: the recorded ones are there already.
    EXPECT_EQ(buffer.size(), 5u);
}

// Every key of the PC keyboard table has its KeyboardEvent.code: a key without a character
// of its own types its code at once, the others the scan code of the text that follows.
TEST(BrowserKeys, EveryPcKeyHasItsPlace) {
    std::vector<std::string> leftToBrowser;
    for (const BrowserKey& place : browserKeys) {
        const PcKey& key = pcKeys[place.row];
        SCOPED_TRACE(std::string(place.code));
        std::deque<KeyCode> buffer;
        BrowserKeyboard keyboard(buffer);
        if (key.kind == KeyKind::control || key.kind == KeyKind::noCharacter) {
            // The keys left to the browser come from the page's own keys, by name.
            if (keyboard.keyDown(place.code, place.code, 0) == KeyAction::toPage) {
                leftToBrowser.emplace_back(place.code);
                keyboard.named(key.name);
            }
            EXPECT_EQ(std::vector<KeyCode>(buffer.begin(), buffer.end()), std::vector{key.plain});
        } else {
            EXPECT_EQ(keyboard.keyDown(place.code, "x", 0), KeyAction::textFollows);
            keyboard.text("x");
            EXPECT_EQ(std::vector<KeyCode>(buffer.begin(), buffer.end()),
                      (std::vector<KeyCode>{{'x', key.scan}}));
        }
    }
    EXPECT_EQ(leftToBrowser, (std::vector<std::string>{"Tab", "F5", "F11", "F12"}));
    std::vector<std::size_t> rows;
    for (const BrowserKey& place : browserKeys) rows.push_back(place.row);
    for (std::size_t row = 0; row < pcKeys.size(); ++row)
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << pcKeys[row].name;
}

}  // namespace
}  // namespace zerlo
