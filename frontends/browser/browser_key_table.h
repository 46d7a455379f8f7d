// The browser's column of the PC keyboard table: KeyboardEvent.code names a key by its
// place, as the table's rows are named; where a row's name is not the code (Esc, PgUp,
// Left), its second name is. Built from the table, so a new row is a new browser key.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "machine/keyboard/pc_key_table.h"

namespace zerlo {

struct BrowserKey {
    std::string_view code;  // KeyboardEvent.code
    std::size_t row;        // in pcKeys
};

inline constexpr auto browserKeys = [] {
    std::array<BrowserKey, pcKeys.size() + 1> keys{};
    for (std::size_t row = 0; row < pcKeys.size(); ++row) {
        const PcKey& key = pcKeys[row];
        keys[row] = BrowserKey{key.otherName.empty() ? key.name : key.otherName, row};
    }
    // The ISO keyboard's key left of Enter sits where the US key of backslash is wired.
    keys[pcKeys.size()] = BrowserKey{"IntlHash", pcKeyRow("Backslash")};
    return keys;
}();

// Every code names one key.
static_assert([] {
    for (std::size_t i = 0; i < browserKeys.size(); ++i) {
        for (std::size_t j = i + 1; j < browserKeys.size(); ++j) {
            if (browserKeys[i].code == browserKeys[j].code) return false;
        }
    }
    return true;
}());

}  // namespace zerlo
