/*
 * Checks the text a single is given, on each selectable arithmetic unit. Known texts and an exact
 * reference judge the characters. The integer conversion is then compared with the Extended route,
 * and the memo with a direct conversion, by both text and arithmetic steps. The step counter is
 * shared and keeps running, so each measurement is a difference taken closely around one call.
 * Several tests also require that no fault is raised and that the arithmetic settings are still
 * the standard ones afterwards.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/arithmetic.h"
#include "console/number_text.h"
#include "console/number_text_memo.h"
#include "support/arithmetic_units.h"
#include "support/number_text_reference.h"

namespace zerlo {
namespace {

using testing::ReferenceText;
using testing::referenceText;

class NumberTextFormat : public testing::OnEachUnit {};

// The characters are taken by length, and a value without a text stays distinct from an empty one.
std::optional<std::string> textOf(Single value) {
    const std::optional<NumberText> text = formatSingle(value);
    if (!text) return std::nullopt;
    return std::string(text->chars.data(), text->length);
}

// A single given by its exact value.
Single exactSingle(double value) {
    // Narrowing and widening back must return the same double. A literal 0.1 would fail, since its
    // single widens to about 0.1000000015.
    const auto single = static_cast<float>(value);
    EXPECT_EQ(static_cast<double>(single), value) << value << " is not a single";
    return Single::fromFloat(single);
}

struct TextCase {
    double value;
    const char* text;
};

// Seven significant digits are kept, and a carry can move the exponent: 99999997952 rounds to
// 1E+11. Small values stay in fixed form while seven places after the point suffice, so .0123 is
// fixed but .01234567, needing eight, becomes 1.234567E-2.
TEST_P(NumberTextFormat, KnownTexts) {
    const TextCase cases[] = {
        {0.0, " 0 "},
        {-0.0, " 0 "},
        {-10.0, "-10 "},
        {-9.899999618530273, "-9.9 "},
        {-9.799999237060547, "-9.799999 "},
        {-0.199998140335083, "-.1999981 "},
        {-0.09999813884496689, "-9.999814E-2 "},
        {1.862645149230957e-06, " 1.862645E-6 "},
        {0.10000186413526535, " .1000019 "},
        {9.900003433227539, " 9.900003 "},
        {4.000000476837158, " 4 "},
        {10000000.0, " 1E+7 "},
        {9999999.0, " 9999999 "},
        {0.009999999776482582, " .01 "},
        {0.0010000000474974513, " .001 "},
        {123456.703125, " 123456.7 "},
        {0.5, " .5 "},
        {-0.5, "-.5 "},
        {1234567.5, " 1234568 "},
        {12345678.0, " 1.234568E+7 "},
        {99999997952.0, " 1E+11 "},
        {1.0000000116860974e-07, " .0000001 "},
        {1.500000053056283e-07, " 1.5E-7 "},
        {0.01234566979110241, " 1.234567E-2 "},
        {0.012299999594688416, " .0123 "},
        {3.4028234663852886e+38, " 3.402823E+38 "},
        {1.401298464324817e-45, " 1.401298E-45 "},
        {-1.1754943508222875e-38, "-1.175494E-38 "},
    };
    const testing::FaultLog faults;
    for (const TextCase& c : cases) {
        EXPECT_EQ(textOf(exactSingle(c.value)), c.text) << c.value;
    }
    EXPECT_TRUE(faults.faults().empty());
    EXPECT_EQ(currentSettings(), standardSettings);
}

// Both infinities, two quiet NaNs and a signalling NaN.
TEST_P(NumberTextFormat, InfinityAndNaNHaveNoText) {
    for (std::uint32_t bits : {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7F800001u}) {
        EXPECT_EQ(textOf(Single{bits}), std::nullopt) << std::hex << bits;
    }
}

// The last count is a subset of the second, which is a subset of the first.
struct ReferenceTally {
    int checked = 0;
    int nearHalfWay = 0;
    int tookAlternative = 0;
};

void checkAgainstReference(Single value, ReferenceTally& tally) {
    const ReferenceText reference = referenceText(value);
    const std::optional<std::string> text = textOf(value);
    ++tally.checked;
    // The reference offers a second text only close to a half-way point. Either rounding is
    // accepted there; elsewhere the text must match exactly.
    if (reference.alternative) {
        ++tally.nearHalfWay;
        if (text == reference.alternative) {
            ++tally.tookAlternative;
            return;
        }
    }
    EXPECT_EQ(text, reference.text) << "bits " << std::hex << value.bits << std::dec << " value "
                                    << static_cast<double>(value.toFloat());
}

TEST_P(NumberTextFormat, MatchesExactReferenceInEveryBinade) {
    std::mt19937 random(20240611);
    ReferenceTally tally;
    // Random singles of every binade, subnormals included, with both signs.
    for (std::uint32_t biased = 0; biased < 255; ++biased) {
        // Each binade gets its smallest and largest fraction first, then random ones. Biased
        // exponent 255 is left out because it holds only infinities and NaNs.
        for (int i = 0; i < 300; ++i) {
            std::uint32_t fraction = static_cast<std::uint32_t>(random()) & 0x7FFFFF;
            if (i == 0) fraction = 0;
            if (i == 1) fraction = 0x7FFFFF;
            // Biased exponent 0 with fraction 0 would be zero, so the smallest subnormal takes its
            // place.
            if (biased == 0 && fraction == 0) fraction = 1;
            const std::uint32_t sign = (static_cast<std::uint32_t>(random()) & 1) << 31;
            checkAgainstReference(Single{sign | biased << 23 | fraction}, tally);
        }
    }
    // The singles at and next to half-way points of seven-digit roundings, carries included.
    for (int exponent = -46; exponent <= 38; ++exponent) {
        for (int i = 0; i < 100; ++i) {
            // The first choice forces a carry through all seven digits: 9999999.5 becomes
            // 10000000.
            const std::uint32_t sevenDigits =
                i == 0 ? 9'999'999 : 1'000'000 + static_cast<std::uint32_t>(random() % 9'000'000);
            // A 5 as eighth digit marks the half-way point. With 1234567 and exponent 0 the text
            // is 12345675e-8, midway between .1234567 and .1234568.
            const std::string halfWay =
                std::to_string(sevenDigits) + "5e" + std::to_string(exponent - 8);
            const Single nearest = Single::fromFloat(std::strtof(halfWay.c_str(), nullptr));
            // The smallest exponents underflow to zero, whose bits minus 1 would wrap round to a
            // NaN pattern.
            if (!nearest.isFinite() || nearest.isZero()) continue;
            for (std::uint32_t bits : {nearest.bits - 1, nearest.bits, nearest.bits + 1}) {
                // The neighbour below the smallest subnormal is zero, so the neighbours need the
                // test as well.
                if (Single{bits}.isFinite() && !Single{bits}.isZero()) {
                    checkAgainstReference(Single{bits}, tally);
                }
            }
        }
    }
    std::cout << "[ reference ] " << GetParam()->name << ": " << tally.checked
              << " singles checked, " << tally.nearHalfWay
              << " within two units in the 18th digit of a half-way point, "
              << tally.tookAlternative << " of them rounded the other way\n";
    // Keeps the accepted second texts rare, so that they cannot hide a wrong rounding. The
    // division is in integers: 76500 checked singles would allow at most 75.
    EXPECT_LT(tally.nearHalfWay, tally.checked / 1000);
}

// The tracer's scan coordinate: -10 stepped 199 times by the single 0.1.
std::vector<Single> tracerGrid() {
    std::vector<Single> grid;
    Single x = storeSingle(-widenInt(10));
    for (int i = 0; i < 200; ++i) {
        grid.push_back(x);
        // Stored as a single after each step, so rounding errors add up: the grid passes
        // 1.862645E-6 instead of 0 and ends at 9.900003 instead of 9.9.
        x = storeSingle(x + Single::fromFloat(0.1f));
    }
    return grid;
}

TEST_P(NumberTextFormat, TracerGridTexts) {
    const std::vector<Single> grid = tracerGrid();
    ASSERT_EQ(grid.back(), exactSingle(9.900003433227539));
    // Starts above the longest text expected, 13 characters, so that the first text replaces it.
    std::size_t shortest = 14, longest = 0;
    int tenLong = 0;
    std::vector<Single> scientific;
    ReferenceTally tally;
    for (Single x : grid) {
        const std::string text = textOf(x).value();
        checkAgainstReference(x, tally);
        shortest = std::min(shortest, text.size());
        longest = std::max(longest, text.size());
        tenLong += text.size() == 10 ? 1 : 0;
        if (text.find('E') != std::string::npos) scientific.push_back(x);
    }
    EXPECT_EQ(shortest, 3u);
    EXPECT_EQ(longest, 13u);
    EXPECT_GT(tenLong, 100);
    // These are neighbours in the grid, on either side of zero, and the order is that of the grid.
    EXPECT_EQ(scientific, (std::vector<Single>{exactSingle(-0.09999813884496689),
                                               exactSingle(1.862645149230957e-06)}));
}

// The defaulted comparison covers both members, so one expectation checks text and steps together.
struct StepsAndText {
    std::optional<std::string> text;
    std::uint64_t steps = 0;
    friend bool operator==(const StepsAndText&, const StepsAndText&) = default;
};

// Taking the conversion as a pointer puts both routes through the same measurement.
StepsAndText stepsAndText(std::optional<NumberText> (*format)(Single), Single value) {
    const std::uint64_t before = arithmeticSteps();
    const std::optional<NumberText> text = format(value);
    StepsAndText out{std::nullopt, arithmeticSteps() - before};
    if (text) out.text = std::string(text->chars.data(), text->length);
    return out;
}

// formatSingle takes its digits from integer arithmetic, yet must give the route's text
// and count the route's steps: on the tracer's grid, at and beside the powers of ten
// (where the route divides by ten or not), at exact half-way points (which take the route)
// and on random patterns of every binade.
TEST_P(NumberTextFormat, IntegerDigitsGiveTheRoutesTextAndSteps) {
    std::vector<Single> values = tracerGrid();
    for (int exponent = -45; exponent <= 38; ++exponent) {
        // 1e-45 reads as the smallest subnormal, bits 1, so the pattern below it is plain zero and
        // does not wrap.
        const Single power =
            Single::fromFloat(std::strtof(("1e" + std::to_string(exponent)).c_str(), nullptr));
        for (std::uint32_t bits : {power.bits - 1, power.bits, power.bits + 1})
            values.push_back(Single{bits});
    }
    // Of these, 1234567.5, 12345675, 8388607.5 and 16777215 have a lone 5 after seven digits and
    // so are exact half-way points.
    for (double exact : {0.5, 1234567.5, 12345675.0, 8388607.5, 9999999.0, 0.25, 1e10, 16777215.0})
        values.push_back(exactSingle(exact));
    std::mt19937 random(7);
    // Raw patterns also bring in infinities and NaNs, where both routes must report no text and
    // equal steps.
    for (int i = 0; i < 20000; ++i) values.push_back(Single{static_cast<std::uint32_t>(random())});
    const testing::FaultLog faults;
    for (const Single value : values) {
        EXPECT_EQ(stepsAndText(formatSingle, value),
                  stepsAndText(formatSingleByExtendedRoute, value))
            << "bits " << std::hex << value.bits;
    }
    EXPECT_TRUE(faults.faults().empty());
    EXPECT_EQ(currentSettings(), standardSettings);
}

// Every lookup in the memo gives the text and steps of a conversion of its own, the
// first and every later one: on the grid, for half-way points (which take the route), for
// zeros, infinities and NaNs, and for more distinct values than the memo keeps, so that it
// fills up and its probes pass other values' slots.
TEST_P(NumberTextFormat, MemoGivesEveryLookupTheTextAndStepsOfAConversion) {
    std::vector<Single> values = tracerGrid();
    for (double exact : {1234567.5, 12345675.0, 8388607.5, 0.0, -0.0})
        values.push_back(exactSingle(exact));
    for (std::uint32_t bits : {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFFFFFFFu})
        values.push_back(Single{bits});
    std::mt19937 random(11);
    for (int i = 0; i < 1000; ++i) values.push_back(Single{static_cast<std::uint32_t>(random())});
    // The closure owns the one memo, so its entries last through all the rounds.
    const auto fromMemo = [memo = std::make_unique<NumberTextMemo>()](Single value) {
        const std::uint64_t before = arithmeticSteps();
        const std::string_view text = memo->textOf(value);
        StepsAndText out{std::nullopt, arithmeticSteps() - before};
        // The memo marks a value without a text by an empty view, which becomes the nullopt that
        // formatSingle gives.
        if (!text.empty()) out.text = std::string(text);
        return out;
    };
    // Later rounds repeat values already looked up, and those lookups must still count the steps
    // of a full conversion.
    for (int round = 0; round < 3; ++round) {
        for (const Single value : values) {
            EXPECT_EQ(fromMemo(value), stepsAndText(formatSingle, value))
                << "round " << round << ", bits " << std::hex << value.bits;
        }
    }
}

// Runs each test above once per selectable unit, named after the unit.
INSTANTIATE_TEST_SUITE_P(Units, NumberTextFormat, ::testing::ValuesIn(testing::selectableUnits()),
                         testing::unitTestName);

}  // namespace
}  // namespace zerlo
