#include "machine/keyboard/pc_keys.h"

#include <array>
#include <cctype>

namespace zerlo {
namespace {

struct NamedKey {
    std::string_view name;
    KeyCode key;
};

// Keys with a character keep it (Enter 13, Esc 27, ...); the others deliver 0 and their
// scan code.
constexpr std::array<NamedKey, 30> namedKeys{{
    {"Enter", {13, scanEnter}},   {"Esc", {27, scanEscape}},
    {"Escape", {27, scanEscape}}, {"Backspace", {8, scanBackspace}},
    {"Tab", {9, scanTab}},        {"Space", {32, 57}},
    {"Left", {0, scanLeft}},      {"Right", {0, scanRight}},
    {"Up", {0, scanUp}},          {"Down", {0, scanDown}},
    {"Home", {0, scanHome}},      {"End", {0, scanEnd}},
    {"Insert", {0, scanInsert}},  {"Delete", {0, scanDelete}},
    {"PgUp", {0, scanPageUp}},    {"PgDn", {0, scanPageDown}},
    {"F1", {0, scanF1}},          {"F2", {0, scanF1 + 1}},
    {"F3", {0, scanF1 + 2}},      {"F4", {0, scanF1 + 3}},
    {"F5", {0, scanF1 + 4}},      {"F6", {0, scanF1 + 5}},
    {"F7", {0, scanF1 + 6}},      {"F8", {0, scanF1 + 7}},
    {"F9", {0, scanF1 + 8}},      {"F10", {0, scanF1 + 9}},
    {"F11", {0, scanF11}},        {"F12", {0, scanF12}},
    {"PageUp", {0, scanPageUp}},  {"PageDown", {0, scanPageDown}},
}};

// Scan codes of the US layout, indexed by ASCII code from 32; a shifted character shares
// its key's code.
constexpr std::array<std::uint8_t, 95> asciiScanCodes{
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51,
    12, 52, 53,                                          // space ! " # $ % & ' ( ) * + , - . /
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10,              // 0-9
    39, 39, 51, 13, 52, 53, 3,                           // : ; < = > ? @
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
    26, 43, 27, 7,  12, 41,                              // [ \ ] ^ _ `
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
    26, 43, 27, 41,                                      // { | } ~
};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<KeyCode> namedKey(std::string_view name) {
    for (const NamedKey& entry : namedKeys) {
        if (equalIgnoringCase(entry.name, name)) return entry.key;
    }
    return std::nullopt;
}

std::uint8_t scanCodeOfCharacter(std::uint8_t character) {
    if (character < 32 || character > 126) return 0;
    return asciiScanCodes[static_cast<std::size_t>(character - 32)];
}

KeyCode characterKey(std::uint8_t code) { return KeyCode{code, scanCodeOfCharacter(code)}; }

KeyCode ctrlKey(char letter) {
    const auto upper = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(letter)));
    return KeyCode{static_cast<std::uint8_t>(upper & 0x1F), scanCodeOfCharacter(upper)};
}

KeyCode altKey(char letter) {
    return KeyCode{0, scanCodeOfCharacter(static_cast<std::uint8_t>(letter))};
}

}  // namespace zerlo
