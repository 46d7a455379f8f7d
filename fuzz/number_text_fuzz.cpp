// formatSingle against the exact reference: every four bytes of the input are the bit
// pattern of a single. Each unit of the build formats it; the texts must agree with each
// other and with the reference, formatSingle must give the text of the 18-digit route and
// count its arithmetic steps, and neither may raise a fault or leave the arithmetic
// settings other than it found them.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/arithmetic.h"
#include "console/number_text.h"
#include "fuzz/fuzz_check.h"
#include "support/build_units.h"
#include "support/fault_log.h"
#include "support/number_text_reference.h"

namespace zerlo {
namespace {

struct Formatted {
    std::optional<std::string> text;
    std::uint64_t steps = 0;
};

Formatted formattedOn(const ExtendedUnit& unit, std::optional<NumberText> (*format)(Single),
                      Single value) {
    selectUnit(unit);
    applySettings(standardSettings);
    const testing::FaultLog faults;
    const std::uint64_t before = arithmeticSteps();
    const std::optional<NumberText> text = format(value);
    Formatted out;
    out.steps = arithmeticSteps() - before;
    FUZZ_CHECK(faults.faults().empty(), std::string(unit.name) + ": the conversion faulted");
    FUZZ_CHECK(currentSettings() == standardSettings,
               std::string(unit.name) + ": the settings were not restored");
    if (text) out.text = std::string(text->chars.data(), text->length);
    return out;
}

std::optional<std::string> textOn(const ExtendedUnit& unit, Single value) {
    const Formatted fast = formattedOn(unit, formatSingle, value);
    const Formatted route = formattedOn(unit, formatSingleByExtendedRoute, value);
    FUZZ_CHECK(fast.text == route.text && fast.steps == route.steps,
               std::string(unit.name) + ": formatSingle \"" + fast.text.value_or("(none)") +
                   "\" in " + std::to_string(fast.steps) + " steps, the route \"" +
                   route.text.value_or("(none)") + "\" in " + std::to_string(route.steps));
    return fast.text;
}

std::string describe(Single value) {
    char text[64];
    std::snprintf(text, sizeof text, "bits %08" PRIX32 " (%.9g)", value.bits,
                  static_cast<double>(value.toFloat()));
    return text;
}

void check(Single value) {
    const std::vector<const ExtendedUnit*>& units = testing::selectableUnits();
    std::optional<std::string> expected;
    bool alternativeTaken = false;
    if (!value.isFinite()) {
        expected = std::nullopt;
    } else if (value.isZero()) {
        expected = " 0 ";
    } else {
        const testing::ReferenceText reference = testing::referenceText(value);
        expected = reference.text;
        if (reference.alternative) {
            const std::optional<std::string> first = textOn(*units.front(), value);
            alternativeTaken = first == reference.alternative;
        }
        if (alternativeTaken) expected = reference.alternative;
    }
    for (const ExtendedUnit* unit : units) {
        const std::optional<std::string> text = textOn(*unit, value);
        FUZZ_CHECK(text == expected, describe(value) + " on " + unit->name + ": \"" +
                                         text.value_or("(none)") + "\", expected \"" +
                                         expected.value_or("(none)") + "\"");
    }
}

}  // namespace
}  // namespace zerlo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zerlo;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const std::uint32_t bits = std::uint32_t{data[i]} | std::uint32_t{data[i + 1]} << 8 |
                                   std::uint32_t{data[i + 2]} << 16 |
                                   std::uint32_t{data[i + 3]} << 24;
        check(Single{bits});
    }
    return 0;
}
