// The number scan against the exact reference, item by item: the input is one line.
//
// First the scan itself runs over the raw bytes (any length, any byte), item after item
// as the input statement reads them, on each unit of the build: every item must consume
// what the reference consumes and give an acceptable value, without a fault. Then, when
// the bytes can be typed as one input line (at most 255 bytes, none of them an editing
// key), the same line is typed into the console's line editor and its number items read
// with readNumberItem: they must give the very values of the first part.
#include <cstdint>
#include <string>
#include <vector>

#include "console/arithmetic.h"
#include "console/number_scan.h"
#include "fuzz/fuzz_check.h"
#include "support/build_units.h"
#include "support/fault_log.h"
#include "support/number_scan_reference.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

std::string shown(const std::uint8_t* text, std::size_t length, std::size_t from) {
    std::string part;
    for (std::size_t i = from; i < length && part.size() < 60; ++i) {
        const char c = static_cast<char>(text[i]);
        part += c >= 32 && c < 127 ? std::string(1, c) : "\\x" + std::to_string(text[i]);
    }
    return "\"" + part + "\" at " + std::to_string(from);
}

// The items of the line, as readNumberItem reads them, each checked against the reference.
std::vector<Extended> itemsOf(const std::uint8_t* text, std::size_t length,
                              const ExtendedUnit& unit) {
    selectUnit(unit);
    applySettings(standardSettings);
    const testing::FaultLog faults;
    std::vector<Extended> items;
    std::size_t position = 0;
    for (;;) {
        const std::size_t start = reference::skipBlanks(text, length, position);
        const reference::ScannedNumber expected = reference::scanNumber(text, length, start);
        std::size_t end = start;
        const Extended value = scanNumber(text, length, end);
        const std::string where = std::string(unit.name) + ": " + shown(text, length, start);
        FUZZ_CHECK(end == expected.end, where + " consumed up to " + std::to_string(end) +
                                            ", expected " + std::to_string(expected.end));
        const std::string problem = reference::checkValue(expected, value);
        FUZZ_CHECK(problem.empty(), where + ": " + problem);
        items.push_back(value);
        std::size_t next = reference::skipBlanks(text, length, end);
        if (next < length && text[next] == ',')
            next = reference::skipBlanks(text, length, next + 1);
        // At the end of the text, or stuck on a byte that cannot begin a number, every
        // further item is the same: one of them has been checked.
        if (next == position || start >= length) break;
        position = next;
    }
    FUZZ_CHECK(faults.faults().empty(), std::string(unit.name) + ": the scan faulted");
    return items;
}

bool typable(const std::uint8_t* text, std::size_t length) {
    if (length > InputLine::capacity) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == keyEnter || text[i] == keyBackspace || text[i] == keyEscape) return false;
    }
    return true;
}

void checkTypedLine(const std::uint8_t* text, std::size_t length, const ExtendedUnit& unit,
                    const std::vector<Extended>& expected) {
    std::vector<KeyCode> keys;
    for (std::size_t i = 0; i < length; ++i) keys.push_back(KeyCode{text[i], 0});
    keys.push_back(KeyCode{keyEnter, 28});
    selectUnit(unit);
    testing::TestConsole console(keys);
    std::vector<Extended> items;
    const std::uint16_t error = console.run([&](Console& con) {
        con.input.beginInput(InputOptions{});
        // One more item than the line holds: it reads as 0 (or as the stuck item again).
        for (std::size_t i = 0; i <= expected.size(); ++i)
            items.push_back(con.input.readNumberItem());
    });
    FUZZ_CHECK(error == 0,
               std::string(unit.name) + ": the typed line raised error " + std::to_string(error));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(items[i] == expected[i], std::string(unit.name) + ": typed item " +
                                                std::to_string(i) + " differs from the scan");
    }
    FUZZ_CHECK(items.back() == expected.back() || items.back() == Extended{},
               std::string(unit.name) + ": the item past the last is neither 0 nor the stuck one");
}

}  // namespace
}  // namespace zerlo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zerlo;
    for (const ExtendedUnit* unit : testing::selectableUnits()) {
        const std::vector<Extended> items = itemsOf(data, size, *unit);
        if (typable(data, size)) checkTypedLine(data, size, *unit, items);
    }
    selectUnit(portableUnit());
    return 0;
}
