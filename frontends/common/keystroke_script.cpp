/*
 * Turns a keystroke script into key codes and a key code back into script text. The parser walks
 * the UTF-8 bytes once: braces go to keyOfName, line ends and tabs become their keys, and other
 * characters are mapped through code page 437. It gives all the keys or none, with an error that
 * names the byte, counted from 1. keystrokeScriptOf writes forms the parser understands, so the
 * two must change together.
 */
#include "frontends/common/keystroke_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "frontends/common/utf8.h"
#include "machine/display/codepage437.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

// Tries the key names first, then Ctrl+ and Alt+ with a letter, then a decimal character code. A
// name that fits none of them gives nothing.
std::optional<KeyCode> keyOfName(std::string_view name) {
    if (std::optional<KeyCode> key = namedKey(name)) return key;
    auto chord = [&](std::string_view prefix) -> std::optional<char> {
        // Exactly one character may follow the prefix. The name is lowered before comparing, so
        // the prefixes passed in must be lower case; "CTRL+c" matches "ctrl+".
        if (name.size() != prefix.size() + 1) return std::nullopt;
        for (std::size_t k = 0; k < prefix.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(name[k])) != prefix[k]) return std::nullopt;
        }
        const char letter = name.back();
        if (!std::isalpha(static_cast<unsigned char>(letter))) return std::nullopt;
        return letter;
    };
    if (std::optional<char> letter = chord("ctrl+")) return ctrlKey(*letter);
    if (std::optional<char> letter = chord("alt+")) return altKey(*letter);
    // The empty name is ruled out because all_of accepts it and std::stoi would throw. Three
    // digits at most keep stoi in range; 256 to 999 fall through as unknown.
    if (!name.empty() && name.size() <= 3 && std::all_of(name.begin(), name.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch)) != 0;
        })) {
        const int code = std::stoi(std::string(name));
        if (code <= 255) return characterKey(static_cast<std::uint8_t>(code));
    }
    return std::nullopt;
}

// "{PREFIXNAME}", appended piece by piece: for `"{" + std::string`, GCC 12 at -O3 warns of
// an overlapping copy that cannot happen (-Wrestrict).
std::string braced(std::string_view prefix, std::string_view name) {
    std::string text = "{";
    text.append(prefix).append(name) += '}';
    return text;
}

}  // namespace

std::optional<std::vector<KeyCode>> parseKeystrokeScript(std::string_view script,
                                                         std::string& error) {
    std::vector<KeyCode> keys;
    std::size_t i = 0;
    while (i < script.size()) {
        // Kept for the error messages, since i may have moved on by the time one is made.
        const std::size_t at = i;
        const char byte = script[i];
        if (byte == '{') {
            // Checked before looking for a closing brace: "{{F1}" types the five characters {F1}
            // less none of its braces, that is "{", "F", "1" and "}".
            if (i + 1 < script.size() && script[i + 1] == '{') {
                keys.push_back(characterKey('{'));
                i += 2;
                continue;
            }
            const std::size_t close = script.find('}', i + 1);
            if (close == std::string_view::npos) {
                error = "unclosed \"{\" at byte " + std::to_string(at + 1);
                return std::nullopt;
            }
            const std::string_view name = script.substr(i + 1, close - i - 1);
            const std::optional<KeyCode> key = keyOfName(name);
            if (!key) {
                error = "unknown key {" + std::string(name) + "} at byte " + std::to_string(at + 1);
                return std::nullopt;
            }
            keys.push_back(*key);
            i = close + 1;
            continue;
        }
        // Skips the CR and leaves the LF to the next pass, so CR LF types one Enter, as a lone CR
        // or LF does.
        if (byte == '\r' && i + 1 < script.size() && script[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (byte == '\n' || byte == '\r') {
            keys.push_back(pcKey("Enter").plain);
            ++i;
            continue;
        }
        if (byte == '\t') {
            keys.push_back(pcKey("Tab").plain);
            ++i;
            continue;
        }
        // Moves i past the character, which is the only advance on this path.
        const std::optional<char32_t> character = decodeUtf8(script, i);
        if (!character) {
            error = "invalid UTF-8 at byte " + std::to_string(at + 1);
            return std::nullopt;
        }
        if (*character < 0x20) {
            // Other control characters type their own code, as Ctrl with a letter would.
            keys.push_back(KeyCode{static_cast<std::uint8_t>(*character), 0});
            continue;
        }
        const std::optional<std::uint8_t> code = cp437OfUnicode(*character);
        if (!code) {
            error = "character U+" +
                    [&] {
                        char hex[16];
                        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(*character));
                        return std::string(hex);
                    }() +
                    " at byte " + std::to_string(at + 1) + " has no code page 437 form";
            return std::nullopt;
        }
        keys.push_back(characterKey(*code));
    }
    return keys;
}

std::string keystrokeScriptOf(KeyCode key) {
    // Comes before the table, so that Enter is written as a line end and not as a name in braces.
    if (key == pcKey("Enter").plain) return "\n";
    for (const PcKey& row : pcKeys) {
        // Rows of other kinds type a character and are left to the cases after the loop, which
        // write it as itself.
        const bool named = row.kind == KeyKind::control || row.kind == KeyKind::noCharacter;
        if (named && row.plain == key) return braced("", row.name);
        // Picks the letter keys: "KeyA" has four characters, and substr(3) leaves the "A" of
        // {Ctrl+A}.
        if (row.name.size() == 4 && row.name.starts_with("Key")) {
            if (row.ctrl == key) return braced("Ctrl+", row.name.substr(3));
            if (row.alt == key) return braced("Alt+", row.name.substr(3));
        }
    }
    // Doubled, because a single brace would open a key name.
    if (key.character == '{') return "{{";
    if (key.character >= 0x20 && key.character < 0x7F)
        return std::string(1, static_cast<char>(key.character));
    // Codes outside printable ASCII are written as numbers: 130 becomes {130}, which keyOfName
    // reads back as a character code. A key with neither a character nor a form above gives the
    // empty string.
    if (key.character != 0) return braced("", std::to_string(key.character));
    return "";
}

}  // namespace zerlo
