// The terminal's key decoding: byte sequences as terminals send them, and the PC keys
// they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

using Clock = KeyDecoder::Clock;
using std::chrono::milliseconds;

// The PC keys that the tables expect.
namespace pc {
constexpr KeyCode esc{27, scanEscape};
constexpr KeyCode enter{13, scanEnter};
constexpr KeyCode backspace{8, scanBackspace};
constexpr KeyCode up{0, scanUp};
constexpr KeyCode down{0, scanDown};
constexpr KeyCode right{0, scanRight};
constexpr KeyCode left{0, scanLeft};
constexpr KeyCode home{0, scanHome};
constexpr KeyCode end{0, scanEnd};
constexpr KeyCode f1{0, scanF1};
constexpr KeyCode f5{0, scanF1 + 4};
constexpr KeyCode f10{0, scanF1 + 9};
constexpr KeyCode f11{0, scanF11};
constexpr KeyCode f12{0, scanF12};
}  // namespace pc

std::vector<KeyCode> decodeAll(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<KeyCode> keys;
    decoder.feed(bytes, Clock::time_point{}, keys);
    EXPECT_FALSE(decoder.deadline().has_value()) << "bytes left waiting";
    return keys;
}

struct DecodeCase {
    std::string_view bytes;
    std::vector<KeyCode> keys;
};

TEST(TerminalKeys, SingleBytes) {
    const std::vector<DecodeCase> cases{
        {"a", {{'a', 30}}},
        {"Z", {{'Z', 44}}},
        {"\r", {pc::enter}},
        // The erase key: DEL on most terminals, ^H on some.
        {"\x7f", {pc::backspace}},
        {"\b", {pc::backspace}},
        {"\t", {{9, scanTab}}},
        // Ctrl+C and the flow-control keys are keys like any other.
        {"\x03", {{3, 46}}},
        {"\x13\x11", {{19, 31}, {17, 16}}},
        {"\n", {{10, 36}}},
        {std::string_view("\0", 1), {{0, 3}}},
        {"\x1c", {{28, 43}}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(decodeAll(c.bytes), c.keys);
    }
}

TEST(TerminalKeys, EscapeSequencesInTheirVariants) {
    const std::vector<DecodeCase> cases{
        // Cursor keys: normal and application cursor mode, xterm with a modifier, rxvt.
        {"\x1b[A", {pc::up}},
        {"\x1bOB", {pc::down}},
        {"\x1b[1;5C", {pc::right}},
        {"\x1b[d", {pc::left}},
        {"\x1bOa", {pc::up}},
        // Home and End: xterm, xterm in application mode, VT220 (linux, tmux), rxvt.
        {"\x1b[H", {pc::home}},
        {"\x1bOH", {pc::home}},
        {"\x1b[1~", {pc::home}},
        {"\x1b[7~", {pc::home}},
        {"\x1b[F", {pc::end}},
        {"\x1bOF", {pc::end}},
        {"\x1b[4~", {pc::end}},
        {"\x1b[8~", {pc::end}},
        // The editing block, with xterm and rxvt modifiers.
        {"\x1b[2~", {{0, scanInsert}}},
        {"\x1b[3~", {{0, scanDelete}}},
        {"\x1b[3;2~", {{0, scanDelete}}},
        {"\x1b[3$", {{0, scanDelete}}},
        {"\x1b[5^", {{0, scanPageUp}}},
        {"\x1b[6~", {{0, scanPageDown}}},
        // F1: SS3, xterm with Shift, VT220 numbering, linux console.
        {"\x1bOP", {pc::f1}},
        {"\x1b[1;2P", {pc::f1}},
        {"\x1b[11~", {pc::f1}},
        {"\x1b[[A", {pc::f1}},
        {"\x1bO2P", {pc::f1}},
        {"\x1b[15~", {pc::f5}},
        {"\x1b[[E", {pc::f5}},
        {"\x1b[21~", {pc::f10}},
        {"\x1b[23~", {pc::f11}},
        {"\x1b[24;5~", {pc::f12}},
        // The keypad in application mode.
        {"\x1bOM", {pc::enter}},
        {"\x1bOq", {{'1', scanEnd}}},
        // Sequences of no PC key are swallowed whole, without typing their bytes.
        {"\x1b[200~x", {{'x', 45}}},
        {"\x1b[I", {}},
        {"\x1b[25~", {}},
        // Alt with a letter.
        {"\x1bx", {{0, 45}}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(decodeAll(c.bytes), c.keys);
    }
}

TEST(TerminalKeys, SeveralKeysInOneRead) {
    EXPECT_EQ(
        decodeAll("1,0\x1b[D\x7f\r"),
        (std::vector<KeyCode>{{'1', 2}, {',', 51}, {'0', 11}, pc::left, pc::backspace, pc::enter}));
    // An Esc right before a sequence is a key of its own.
    EXPECT_EQ(decodeAll("\x1b\x1b[A"), (std::vector<KeyCode>{pc::esc, pc::up}));
    EXPECT_EQ(decodeAll("\x1bOP\x1b[24~q"), (std::vector<KeyCode>{pc::f1, pc::f12, {'q', 16}}));
}

TEST(TerminalKeys, Utf8GivesCodePage437) {
    EXPECT_EQ(decodeAll("\xc3\xa8"), (std::vector<KeyCode>{{138, 0}}));  // è
    EXPECT_EQ(decodeAll("\xcf\x80"), (std::vector<KeyCode>{{227, 0}}));  // π
    // Characters without a code page 437 form, and malformed bytes, type nothing.
    EXPECT_EQ(decodeAll("a\xe2\x82\xac"
                        "b"),
              (std::vector<KeyCode>{{'a', 30}, {'b', 48}}));  // €
    EXPECT_EQ(decodeAll("\xa8\xc0\xaf"
                        "c"),
              (std::vector<KeyCode>{{'c', 46}}));
}

TEST(TerminalKeys, LoneEscAfterTheTimeout) {
    KeyDecoder decoder;
    std::vector<KeyCode> keys;
    const Clock::time_point start{};
    decoder.feed("\x1b", start, keys);
    EXPECT_TRUE(keys.empty());
    ASSERT_TRUE(decoder.deadline().has_value());
    EXPECT_EQ(*decoder.deadline(), start + KeyDecoder::escapeTimeout);

    decoder.expire(start + milliseconds(49), keys);
    EXPECT_TRUE(keys.empty());
    decoder.expire(start + milliseconds(50), keys);
    EXPECT_EQ(keys, std::vector<KeyCode>{pc::esc});
    EXPECT_FALSE(decoder.deadline().has_value());

    // A key after the timeout is a key of its own, not Alt with it.
    decoder.feed("a", start + milliseconds(60), keys);
    EXPECT_EQ(keys, (std::vector<KeyCode>{pc::esc, {'a', 30}}));
}

TEST(TerminalKeys, SequencesSplitAcrossReads) {
    KeyDecoder decoder;
    std::vector<KeyCode> keys;
    const Clock::time_point start{};
    decoder.feed("x\x1b", start, keys);
    decoder.feed("[", start + milliseconds(5), keys);
    decoder.feed("2", start + milliseconds(10), keys);
    // The wait counts from the last bytes that came.
    decoder.expire(start + milliseconds(55), keys);
    decoder.feed("4~\xc3", start + milliseconds(58), keys);
    decoder.feed("\xa8", start + milliseconds(200), keys);
    EXPECT_EQ(keys, (std::vector<KeyCode>{{'x', 45}, pc::f12, {138, 0}}));
}

TEST(TerminalKeys, CutSequencesOnceTheTimeoutHasPassed) {
    const auto expired = [](std::string_view bytes) {
        KeyDecoder decoder;
        std::vector<KeyCode> keys;
        decoder.feed(bytes, Clock::time_point{}, keys);
        decoder.expire(Clock::time_point{} + KeyDecoder::escapeTimeout, keys);
        EXPECT_FALSE(decoder.deadline().has_value());
        return keys;
    };
    EXPECT_EQ(expired("\x1bO"), (std::vector<KeyCode>{{0, 24}}));  // Alt+O
    EXPECT_EQ(expired("\x1b["), (std::vector<KeyCode>{pc::esc, {'[', 26}}));
    EXPECT_EQ(expired("\x1b[1;5"), std::vector<KeyCode>{});
    EXPECT_EQ(expired("a\xc3"), (std::vector<KeyCode>{{'a', 30}}));
}

// Every key of the PC keyboard table without a character of its own (F1 to F12, the
// cursor and editing keys) has an escape sequence, which the decoder reads as the key; the
// others come as their characters.
TEST(TerminalKeys, EveryPcKeyWithoutACharacterHasASequence) {
    for (const PcKey& key : pcKeys) {
        if (key.kind == KeyKind::noCharacter) {
            EXPECT_TRUE(terminalSendsKey(key.plain)) << key.name << " has no escape sequence";
            EXPECT_EQ(decodeAll(terminalSequenceOf(key.plain)), std::vector<KeyCode>{key.plain})
                << key.name;
        }
    }
}

}  // namespace
}  // namespace zerlo
