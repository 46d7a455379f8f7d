// The PC keyboard table: every row reachable by its name, codes that fit the kind of key,
// and the lookups the front-ends build on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "machine/keyboard/pc_keys.h"
#include "support/key_code_print.h"

namespace zerlo {
namespace {

std::string lowerCase(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

const PcKey* earlierTypingKeyWith(const PcKey& row, std::uint8_t character) {
    for (const PcKey& key : pcKeys) {
        if (&key == &row) return nullptr;
        if (key.kind == KeyKind::typing &&
            (key.plain.character == character || key.shift.character == character)) {
            return &key;
        }
    }
    return nullptr;
}

TEST(PcKeys, EveryNameRoundTrips) {
    std::set<std::string> seen;
    for (const PcKey& key : pcKeys) {
        for (std::string_view name : {key.name, key.otherName}) {
            if (name.empty()) continue;
            SCOPED_TRACE(std::string(name));
            EXPECT_TRUE(seen.insert(lowerCase(name)).second) << "name given twice";
            EXPECT_EQ(namedKey(name), key.plain);
            EXPECT_EQ(namedKey(lowerCase(name)), key.plain);
            // A name must not read as a character code or a chord.
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(name[0])));
            EXPECT_EQ(name.find('+'), std::string_view::npos);
        }
    }
    EXPECT_EQ(namedKey("F13"), std::nullopt);
    EXPECT_EQ(namedKey(""), std::nullopt);
}

TEST(PcKeys, CodesFitTheKindOfKey) {
    for (const PcKey& key : pcKeys) {
        SCOPED_TRACE(std::string(key.name));
        EXPECT_NE(key.scan, 0);
        EXPECT_EQ(key.plain.scan, key.scan);
        switch (key.kind) {
            case KeyKind::typing:
                // US characters; the key that types one is the first row that has it.
                for (KeyCode code : {key.plain, key.shift}) {
                    EXPECT_GE(code.character, 32);
                    EXPECT_LE(code.character, 126);
                    EXPECT_EQ(code.scan, key.scan);
                    if (earlierTypingKeyWith(key, code.character) == nullptr) {
                        EXPECT_EQ(characterKey(code.character), code);
                    }
                }
                if (key.ctrl != noKey) {
                    EXPECT_LE(key.ctrl.character, 32);
                    EXPECT_EQ(key.ctrl.scan, key.scan);
                }
                EXPECT_EQ(key.alt.character, 0);
                EXPECT_NE(key.alt.scan, 0);
                break;
            case KeyKind::control:
                EXPECT_NE(key.plain.character, 0);
                EXPECT_LT(key.plain.character, 32);
                EXPECT_EQ(key.ctrl.scan, key.scan);
                EXPECT_EQ(key.alt, (KeyCode{0, key.scan}));
                break;
            case KeyKind::noCharacter:
                for (KeyCode code : {key.plain, key.shift, key.ctrl, key.alt}) {
                    EXPECT_EQ(code.character, 0);
                    EXPECT_NE(code.scan, 0);
                }
                break;
            case KeyKind::keypad:
                EXPECT_NE(key.plain.character, 0);
                // A keypad key that doubles as a grey cursor key gives that key's codes
                // with Shift and Ctrl.
                for (const PcKey& grey : pcKeys) {
                    if (grey.kind != KeyKind::noCharacter || grey.scan != key.scan) continue;
                    EXPECT_EQ(key.shift, grey.plain) << grey.name;
                    EXPECT_EQ(key.ctrl, grey.ctrl) << grey.name;
                }
                break;
        }
    }
}

TEST(PcKeys, LookupsByCharacterAndChord) {
    EXPECT_EQ(characterKey('a'), (KeyCode{'a', 30}));
    EXPECT_EQ(characterKey('A'), (KeyCode{'A', 30}));
    EXPECT_EQ(characterKey('|'), (KeyCode{'|', 43}));  // the US key, not the ISO one
    EXPECT_EQ(characterKey('~'), (KeyCode{'~', 41}));
    EXPECT_EQ(characterKey(138), (KeyCode{138, 0}));
    EXPECT_EQ(characterKey(0), (KeyCode{0, 0}));
    EXPECT_EQ(ctrlKey('h'), (KeyCode{8, 35}));
    EXPECT_EQ(altKey('X'), (KeyCode{0, 45}));
    // Every control code is a Ctrl chord of the main block, as terminals send them.
    for (int code = 0; code < 32; ++code) {
        const std::optional<KeyCode> key = controlCodeKey(static_cast<std::uint8_t>(code));
        ASSERT_TRUE(key) << code;
        EXPECT_EQ(key->character, code);
        EXPECT_NE(key->scan, 0);
    }
    EXPECT_EQ(controlCodeKey(0), (KeyCode{0, 3}));     // Ctrl+2
    EXPECT_EQ(controlCodeKey(30), (KeyCode{30, 7}));   // Ctrl+6
    EXPECT_EQ(controlCodeKey(28), (KeyCode{28, 43}));  // Ctrl+backslash
}

}  // namespace
}  // namespace zerlo
