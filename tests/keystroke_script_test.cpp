// The keystroke-script forms a script may use, each with the keys it types. The scripts
// that are refused are in hostile_input_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/keystroke_script.h"
#include "machine/keyboard/pc_keys.h"
#include "support/key_code_print.h"

namespace zerlo {
namespace {

struct ScriptCase {
    std::string script;
    std::vector<KeyCode> keys;
};

TEST(KeystrokeScript, EveryAcceptedFormTypesItsKeys) {
    const std::vector<ScriptCase> cases{
        // Characters type their key: the character and the US key's scan code.
        {"a", {{'a', 30}}},
        {"Q", {{'Q', 16}}},
        {"7", {{'7', 8}}},
        {" ", {{' ', 57}}},
        {",", {{',', 51}}},
        {"-", {{'-', 12}}},
        {"}", {{'}', 27}}},
        // UTF-8 is typed as code page 437, with no scan code beyond ASCII.
        {"\xC3\xA8", {{138, 0}}},      // è
        {"\xCF\x80", {{227, 0}}},      // π
        {"\xE2\x96\x88", {{219, 0}}},  // █
        // Line ends type Enter, a tab types Tab, other control characters their code.
        {"\n", {{13, 28}}},
        {"\r\n", {{13, 28}}},
        {"\r", {{13, 28}}},
        {"\t", {{9, 15}}},
        {"\x01", {{1, 0}}},
        {std::string(1, '\0'), {{0, 0}}},
        // Named keys with a character.
        {"{Enter}", {{13, 28}}},
        {"{Esc}", {{27, 1}}},
        {"{Escape}", {{27, 1}}},
        {"{Backspace}", {{8, 14}}},
        {"{Tab}", {{9, 15}}},
        {"{Space}", {{32, 57}}},
        // Named keys without one, names in any case.
        {"{Left}", {{0, 75}}},
        {"{Right}", {{0, 77}}},
        {"{Up}", {{0, 72}}},
        {"{Down}", {{0, 80}}},
        {"{Home}", {{0, 71}}},
        {"{End}", {{0, 79}}},
        {"{Insert}", {{0, 82}}},
        {"{Delete}", {{0, 83}}},
        {"{PgUp}", {{0, 73}}},
        {"{PgDn}", {{0, 81}}},
        {"{PageUp}", {{0, 73}}},
        {"{PageDown}", {{0, 81}}},
        {"{F1}", {{0, 59}}},
        {"{F10}", {{0, 68}}},
        {"{F11}", {{0, 133}}},
        {"{F12}", {{0, 134}}},
        {"{enter}{f1}{PGDN}", {{13, 28}, {0, 59}, {0, 81}}},
        // Every key of the table by its name: the main block and the keypad.
        {"{KeyA}", {{'a', 30}}},
        {"{Digit2}", {{'2', 3}}},
        {"{Numpad1}", {{'1', 79}}},
        {"{NumpadEnter}", {{13, 28}}},
        // Chords with a letter.
        {"{Ctrl+H}", {{8, 35}}},
        {"{ctrl+c}", {{3, 46}}},
        {"{Alt+X}", {{0, 45}}},
        {"{alt+o}", {{0, 24}}},
        // A character by its code.
        {"{138}", {{138, 0}}},
        {"{65}", {{65, 30}}},
        {"{0}", {{0, 0}}},
        {"{255}", {{255, 0}}},
        {"{007}", {{7, 0}}},
        // A literal brace.
        {"{{", {{'{', 26}}},
        {"{{Enter}", {{'{', 26}, {'E', 18}, {'n', 49}, {'t', 20}, {'e', 18}, {'r', 19}, {'}', 27}}},
        // A whole line.
        {"1,0{Left}2\n", {{'1', 2}, {',', 51}, {'0', 11}, {0, 75}, {'2', 3}, {13, 28}}},
        {"", {}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.script));
        std::string error;
        const std::optional<std::vector<KeyCode>> keys = parseKeystrokeScript(c.script, error);
        ASSERT_TRUE(keys) << error;
        EXPECT_EQ(*keys, c.keys);
    }
}

// A key written back as a script types that key again: every named key and letter chord
// of the PC table, and every character (as the key the script gives it).
TEST(KeystrokeScript, KeysWrittenAsScriptsTypeThemAgain) {
    std::vector<KeyCode> keys;
    for (const PcKey& row : pcKeys) {
        if (row.kind == KeyKind::control || row.kind == KeyKind::noCharacter)
            keys.push_back(row.plain);
        if (row.name.size() == 4 && row.name.starts_with("Key")) {
            keys.push_back(row.ctrl);
            keys.push_back(row.alt);
        }
    }
    for (int code = 1; code <= 255; ++code)
        keys.push_back(characterKey(static_cast<std::uint8_t>(code)));
    for (const KeyCode key : keys) {
        const std::string script = keystrokeScriptOf(key);
        SCOPED_TRACE(::testing::PrintToString(script));
        std::string error;
        const std::optional<std::vector<KeyCode>> typed = parseKeystrokeScript(script, error);
        ASSERT_TRUE(typed) << error;
        ASSERT_EQ(typed->size(), 1u);
        // A control character outside the letters' chords keeps its code, not its key.
        if (key.character > 0 && key.character < 0x20 && script.starts_with("{") &&
            !script.starts_with("{Ctrl+"))
            EXPECT_EQ(typed->front().character, key.character);
        else
            EXPECT_EQ(typed->front(), key);
    }
    // A chord with no script form of its own.
    EXPECT_EQ(keystrokeScriptOf(chordCode(pcKey("Left"), {.ctrl = true})), "");
}

}  // namespace
}  // namespace zerlo
