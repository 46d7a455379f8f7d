/*
 * Checks the scan that reads a number from the bytes of a line, on each selectable arithmetic
 * unit. The tests go through one wrapper that turns the scan's moving position into a value and a
 * count of bytes consumed. Fixed tables cover the grammar and the limits, then random decimals are
 * held against an exact reference, and random integers with small powers of ten against the table
 * route. Results are compared either as Extended or after being stored as a single, because range
 * errors appear only at the store. Faults and the running count of arithmetic steps are observed
 * around the calls.
 */
#include "console/number_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "console/arithmetic.h"
#include "console/powers_of_ten.h"
#include "support/arithmetic_units.h"
#include "support/number_scan_reference.h"

namespace zerlo {
namespace {

class NumberScan : public testing::OnEachUnit {};

// The count is relative to where the scan began, so it can be added to the start to find the next
// position.
struct Scanned {
    Extended value;
    std::size_t consumed;
};

// scanNumber moves the position it is given by reference, and the start is subtracted afterwards.
// For "1.5.3" from 3 the position ends at 5, so 2 bytes are consumed.
Scanned scan(std::string_view line, std::size_t start = 0) {
    std::size_t position = start;
    const Extended value =
        scanNumber(reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), position);
    return {value, position - start};
}

// The biased exponent is 254 and the fraction 0, which gives 2^(254-127). The scan yields this
// value once the magnitude limit is reached.
constexpr Single twoToThe127 = Single{0x7F000000};
constexpr Single negativeZero = Single{0x80000000};

struct ScanCase {
    const char* line;
    Single stored;
    std::size_t consumed;
};

// Radix forms wrap as 16-bit integers: &HFFFF is 65535 - 65536 = -1. With more than 16 bits the
// value is 0, yet all the digits are still consumed. An exponent letter is consumed even when no
// digits follow, so "5e" takes 2 bytes.
TEST_P(NumberScan, LinesGiveTheirSingles) {
    auto s = [](float value) { return Single::fromFloat(value); };
    const ScanCase cases[] = {
        // Mantissas with and without a point.
        {"0.2", s(0.2f), 3},
        {".5", s(0.5f), 2},
        {"-.5", s(-0.5f), 3},
        {"5.", s(5.0f), 2},
        {"+7", s(7.0f), 2},
        {"1.5.3", s(1.5f), 3},
        {"000123", s(123.0f), 6},
        {"0.00123", s(0.00123f), 7},
        {"12.5x", s(12.5f), 4},
        {"1,2", s(1.0f), 1},
        // Exponents.
        {"1e2", s(100.0f), 3},
        {"1E+2", s(100.0f), 4},
        {"1d2", s(100.0f), 3},
        {"1D-2", s(0.01f), 4},
        {"100", s(100.0f), 3},
        {"2.5e-1", s(0.25f), 6},
        {"5e", s(5.0f), 2},
        {"5ex", s(5.0f), 2},
        {"1E+", s(1.0f), 3},
        {"1e-x", s(1.0f), 3},
        {"1e2.5", s(100.0f), 3},
        {"1e0002", s(100.0f), 6},
        {"1e2+3", s(100.0f), 3},
        // Signs, points and letters without digits.
        {"-", negativeZero, 1},
        {"-0", negativeZero, 2},
        {"-0.0e5", negativeZero, 6},
        {"+", s(0.0f), 1},
        {"0.000", s(0.0f), 5},
        {"x", s(0.0f), 0},
        {"-x", negativeZero, 1},
        {".", s(0.0f), 1},
        {"-.", negativeZero, 2},
        {"e5", s(0.0f), 0},
        {".e5", s(0.0f), 1},
        {"-&H10", negativeZero, 1},
        // Radix forms.
        {"&H10", s(16.0f), 4},
        {"&h1f", s(31.0f), 4},
        {"&hAbC", s(2748.0f), 5},
        {"&777", s(511.0f), 4},
        {"&O17", s(15.0f), 4},
        {"&q17", s(15.0f), 4},
        {"&B101", s(5.0f), 5},
        {"&b102", s(2.0f), 4},
        {"&HFFFF", s(-1.0f), 6},
        {"&H7FFF", s(32767.0f), 6},
        {"&H8000", s(-32768.0f), 6},
        {"&O177777", s(-1.0f), 8},
        {"&H10000", s(0.0f), 7},
        {"&HFFFFFFFFx", s(0.0f), 10},
        {"&B11111111111111111", s(0.0f), 19},
        {"&O8", s(0.0f), 2},
        {"&9", s(0.0f), 1},
        {"&", s(0.0f), 1},
        {"&H", s(0.0f), 2},
        {"&H1.5", s(1.0f), 3},
        {"&-5", s(0.0f), 1},
        // Significant digits beyond the 18th are dropped but still count.
        {"1234567890123456789", s(1234567890123456780.0f), 19},
        {"12345678901234567891234", s(1.2345678901234567800000e22f), 23},
        {"0.000000000000000000001234567890123456789", s(1.23456789012345678e-21f), 41},
        // Magnitude limits and the single range.
        {"1E4932", twoToThe127, 6},
        {"1E5000", twoToThe127, 6},
        {"-1E5000", Single{0xFF000000}, 7},
        {"1e123456", twoToThe127, 8},
        {"1E-5000", s(0.0f), 7},
        {"-1E-5000", negativeZero, 8},
        {"1E-4933", s(0.0f), 7},
        {"123456789012345678E-4950", s(0.0f), 24},
        {"3.4028235E38", s(3.4028234663852886e38f), 12},
        {"1e-45", s(1.401298464324817e-45f), 5},
        {"1e-46", s(0.0f), 5},
    };
    for (const ScanCase& c : cases) {
        // A fresh log for each line ties a fault to the text that caused it.
        const testing::FaultLog faults;
        const Scanned result = scan(c.line);
        EXPECT_EQ(result.consumed, c.consumed) << c.line;
        EXPECT_EQ(storeSingle(result.value), c.stored) << c.line;
        // Checked after the store, so that it covers both the scan and the narrowing to a single.
        EXPECT_TRUE(faults.faults().empty()) << c.line;
    }
}

// The first scan stops at the second point after 3 bytes; the second starts on that point and
// reads ".3".
TEST_P(NumberScan, ScanContinuesWhereThePreviousStopped) {
    const Scanned first = scan("1.5.3");
    const Scanned second = scan("1.5.3", first.consumed);
    EXPECT_EQ(storeSingle(second.value), Single::fromFloat(0.3f));
    EXPECT_EQ(second.consumed, 2u);
}

// The largest single is about 3.40282347E38 and values round up out of range from about
// 3.40282357E38. So 3.4028236E38 overflows here, while 3.4028235E38 in the table above still
// rounds down to the largest single.
TEST_P(NumberScan, ValuesBeyondTheSingleRangeFailOnlyWhenStored) {
    for (const char* line : {"1E39", "3.4028236E38", "-1E4500"}) {
        const testing::FaultLog faults;
        const Scanned result = scan(line);
        // This check must precede the store, or it could not show that the scan itself raises
        // nothing.
        EXPECT_TRUE(faults.faults().empty()) << line;
        storeSingle(result.value);
        EXPECT_EQ(faults.faults(), std::vector<FaultKind>{FaultKind::overflow}) << line;
    }
}

// Compared as Extended, since storing as a single would round away a wrong low bit.
TEST_P(NumberScan, WholeNumbersAndTheMagnitudeLimitAreExact) {
    EXPECT_EQ(scan("1E4932").value, (Extended{std::uint64_t{1} << 63, Extended::bias + 127}));
    EXPECT_EQ(scan("-0").value, negate(Extended{}));
    // The 19th digit, 9, is dropped but keeps its place, leaving 123456789012345678 times 10.
    EXPECT_EQ(scan("1234567890123456789").value, widenInt(1234567890123456780));
    EXPECT_EQ(scan("&H8000").value, widenInt(-32768));
}

TEST_P(NumberScan, ExponentStopsGrowingAt9999) {
    // 9990 zeros after the point bring the magnitude back into range: -9990 + 9999 = 9.
    const std::string line = "0." + std::string(9990, '0') + "1E10000";
    // The 1 stands 9991 places after the point, so an exponent held at 9999 gives 10^8; the
    // written 10000 would give 10^9.
    EXPECT_EQ(storeSingle(scan(line).value), Single::fromFloat(1e8f));
    EXPECT_EQ(storeSingle(scan("1e99999999999999999999").value), twoToThe127);
    EXPECT_EQ(storeSingle(scan("1e-99999999999999999999").value), Single{});
}

// Random decimal texts against the exact reference of the fuzz target: what the scan
// consumes, and its value correctly rounded where the power of ten is exact, within the
// table route's rounding error elsewhere.

// A line that begins with a decimal number of `numberLength` bytes.
struct DecimalText {
    std::string line;
    std::size_t numberLength = 0;
};

// The zeros come on top of the count, so the length is their sum, and the text is empty when both
// are 0.
std::string randomDigits(std::mt19937& random, int count, int leadingZeros) {
    std::string digits(static_cast<std::size_t>(leadingZeros), '0');
    for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
    return digits;
}

DecimalText randomDecimalText(std::mt19937& random) {
    DecimalText t;
    const int sign = static_cast<int>(random() % 3);
    t.line = sign == 0 ? "" : (sign == 1 ? "+" : "-");
    std::string integerDigits, fractionDigits;
    // Drawn again until there is at least one digit, so a lone sign or point never arises here.
    do {
        integerDigits = randomDigits(random, static_cast<int>(random() % 13),
                                     random() % 4 == 0 ? static_cast<int>(random() % 3) : 0);
        fractionDigits = randomDigits(random, static_cast<int>(random() % 26),
                                      random() % 3 == 0 ? static_cast<int>(random() % 6) : 0);
    } while (integerDigits.empty() && fractionDigits.empty());
    t.line += integerDigits;
    if (!fractionDigits.empty() || random() % 2 == 0) t.line += "." + fractionDigits;

    // Aim the magnitude at the single range, a wider range, or the whole Extended range.
    const std::size_t firstSignificant = (integerDigits + fractionDigits).find_first_not_of('0');
    // All-zero digits make the search return npos, which the limit of 1000 turns into a usable
    // int. At most 44 digits are drawn, so a real index is never cut.
    const int lead = static_cast<int>(std::min(firstSignificant, std::size_t{1000}));
    const int digitsBefore = static_cast<int>(integerDigits.size());
    // Significant digits before the point, or minus the zeros after it.
    const int mantissaMagnitude = digitsBefore - lead;
    const int spread = std::array{40, 400, 4930}[random() % 3];
    const int target = static_cast<int>(random() % static_cast<unsigned>(2 * spread + 1)) - spread;
    // For "12.5" the mantissa magnitude is 2, so a target of 40 gives exponent 38. For "0.0012" it
    // is 1 - 3 = -2.
    const int exponent = target - mantissaMagnitude;
    if (exponent != 0 || random() % 2 == 0) {
        t.line.push_back("EeDd"[random() % 4]);
        if (exponent < 0) {
            t.line += "-";
        } else if (random() % 2 == 0) {
            t.line += "+";
        }
        t.line += std::string(random() % 3, '0') + std::to_string(std::abs(exponent));
    }
    // Taken before the tail is added. No tail can lengthen the number: none starts with a digit, a
    // point or an exponent letter, and a plus after the number is left unread.
    t.numberLength = t.line.size();
    t.line += std::array{"", ",", " 1", "x", "+"}[random() % 5];
    return t;
}

TEST_P(NumberScan, MatchesTheReferenceOnRandomDecimals) {
    std::mt19937 random(7321);
    const testing::FaultLog faults;
    for (int i = 0; i < 20000; ++i) {
        const DecimalText t = randomDecimalText(random);
        const Scanned result = scan(t.line);
        ASSERT_EQ(result.consumed, t.numberLength) << t.line;
        const auto* text = reinterpret_cast<const std::uint8_t*>(t.line.data());
        const reference::ScannedNumber expected = reference::scanNumber(text, t.line.size(), 0);
        // The reference must also agree with the generator about the end, or its value would
        // belong to another text.
        ASSERT_EQ(expected.end, t.numberLength) << t.line;
        // An empty string from the check means that the value is accepted.
        ASSERT_EQ(reference::checkValue(expected, result.value), "") << t.line;
    }
    EXPECT_TRUE(faults.faults().empty());
}

// Where the power of ten is an exact integer below 2^64, the scan computes K · 10^n in
// integers; it must give the table route's Extended and count its arithmetic steps, for
// products and quotients, on either side of a rounding and at 18 significant digits.
TEST_P(NumberScan, IntegerScalingGivesTheTableRoutesValueAndSteps) {
    std::mt19937_64 random(99);
    for (int i = 0; i < 40000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 18);
        std::uint64_t k = random() % 1'000'000'000'000'000'000ULL;
        // Starting below 10^18, 18 - digits divisions leave at most that many digits: for 3
        // digits, 15 divisions give k below 1000.
        for (int d = digits; d < 18; ++d) k /= 10;
        if (k == 0) k = 1 + random() % 9;
        // From -20 to 20, which crosses the edge of the integer route: 10^19 is below 2^64 and
        // 10^20 is above it.
        const int n = static_cast<int>(random() % 41) - 20;
        const std::string line = std::to_string(k) + "E" + std::to_string(n);
        const std::uint64_t stepsBefore = arithmeticSteps();
        const Extended scanned = scan(line).value;
        const std::uint64_t scanSteps = arithmeticSteps() - stepsBefore;
        const Extended route = scaleByPowerOfTen(widenInt(static_cast<std::int64_t>(k)), n);
        // The counter only runs on, so the scan's share is taken off. If it goes from 100 to 103
        // and then 106, each route took 3 steps.
        const std::uint64_t routeSteps = arithmeticSteps() - stepsBefore - scanSteps;
        ASSERT_EQ(scanned, route) << line;
        ASSERT_EQ(scanSteps, routeSteps) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, NumberScan, ::testing::ValuesIn(testing::selectableUnits()),
                         testing::unitTestName);

}  // namespace
}  // namespace zerlo
