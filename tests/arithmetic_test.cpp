// The arithmetic rules of the run, through the arithmetic layer, on each unit: extended
// intermediates with one rounding at the store, the faults and their classes,
// comparisons, and power.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/arithmetic.h"
#include "console/run_stop.h"
#include "machine/x87/specialize.h"
#include "support/arithmetic_units.h"

namespace zerlo {
namespace {

// One call of the recorder, kept as a value. The defaulted equality compares kind and class, which
// lets whole lists of faults be compared, and the stream operator gives a failed expectation
// readable text.
struct Fault {
    FaultKind kind;
    OperationClass operation;
    friend bool operator==(Fault, Fault) = default;
    friend std::ostream& operator<<(std::ostream& out, Fault f) {
        return out << "{kind " << static_cast<int>(f.kind) << ", class "
                   << static_cast<int>(f.operation) << "}";
    }
};

// Shared by the recorder and all the tests below. SetUp empties it, and a test that checks several
// operations must empty it again before each one, or earlier faults would be counted too.
std::vector<Fault> recordedFaults;

class TestFaultRecorder final : public FaultRecorder {
public:
    void recordFault(FaultKind kind, OperationClass operation) override {
        // Appending keeps the order of the calls, and the list comparisons depend on that order as
        // well as on the number of faults.
        recordedFaults.push_back({kind, operation});
    }
};
// A static object, so the pointer given to setFaultRecorder stays valid through every test.
TestFaultRecorder testFaultRecorder;

// The Extended equal to a double, exactly (by its bits: no arithmetic involved).
Extended exactly(double value) {
    // Splits the double into sign, 11-bit exponent and 52-bit fraction. The argument must be
    // finite: an exponent field of 0x7FF gets no special treatment here, and the tests use the
    // constants infinity and defaultNaN instead.
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    // Moves the double's sign to bit 15, where signExponent keeps it above the 15-bit exponent.
    const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
    // Zero has to leave here with its sign, as the last line would give it an integer bit and so
    // make it nonzero. The normalisation below also needs a bit that is set.
    if (exponent == 0 && fraction == 0) return Extended{0, sign};
    int extendedExponent = exponent - 1023 + Extended::bias;
    if (exponent == 0) {  // a subnormal double: normalise
        // The shift brings the leading one to bit 52, where the mask drops it, since the integer
        // bit is set explicitly below. For the smallest subnormal the fraction is 1, with 63
        // leading zeros: the shift is 52 and the exponent 1 - 52 - 1023 = -1074.
        const int shift = std::countl_zero(fraction) - 11;
        fraction = (fraction << shift) & 0xFFFFFFFFFFFFF;
        extendedExponent = 1 - shift - 1023 + Extended::bias;
    }
    // The shift by 11 puts the 52 fraction bits directly below the integer bit, at bits 62 to 11.
    // No bit is lost, so the conversion never rounds. For 1.0 the exponent is Extended::bias and
    // the significand just the integer bit.
    return Extended{x87::integerBit | fraction << 11,
                    static_cast<std::uint16_t>(sign | extendedExponent)};
}

Extended widenedSingle(float value) { return widen(Single::fromFloat(value)); }

using x87::defaultNaN;
constexpr Extended infinity{x87::integerBit, Extended::maxExponent};

// Distance in units in the last place between two finite values of the same sign and
// nearly the same magnitude (huge when their exponents are further apart).
std::uint64_t ulpsApart(Extended a, Extended b) {
    // With equal signs this leaves the larger exponent in a, so the difference below is not
    // negative.
    if (a.signExponent < b.signExponent) std::swap(a, b);
    // A difference of one happens around a power of two. For a = 1.0 and b the value just below
    // it, the formula gives 2·0 - (2^64 - 1), which wraps to 1 in unsigned arithmetic: one unit
    // apart, as it should be.
    const int exponents = a.biasedExponent() - b.biasedExponent();
    if (exponents == 0)
        return a.significand > b.significand ? a.significand - b.significand
                                             : b.significand - a.significand;
    // In units of the smaller one's last place: 2·sigA − sigB, without overflow.
    if (exponents == 1) return 2 * (a.significand - x87::integerBit) - b.significand;
    // The largest value there is, so any tolerance a test sets is exceeded.
    return ~std::uint64_t{0};
}

// Each TEST_P on this fixture runs once for every unit in the list at the end, with that unit
// selected, the standard settings applied and an empty fault list.
class ArithmeticRules : public ::testing::TestWithParam<const ExtendedUnit*> {
protected:
    void SetUp() override {
        // Taken before the selection below replaces it, so that TearDown can give the thread its
        // former unit back.
        savedUnit_ = &currentUnit();
        selectUnit(*GetParam());
        applySettings(standardSettings);
        setFaultRecorder(&testFaultRecorder);
        // Cleared last, so that nothing recorded during the set-up reaches the test.
        recordedFaults.clear();
    }
    void TearDown() override {
        setFaultRecorder(nullptr);
        if (savedUnit_ != nullptr) selectUnit(*savedUnit_);
    }

private:
    // Stays nullptr if SetUp did not get as far as saving the unit; TearDown then selects nothing.
    const ExtendedUnit* savedUnit_ = nullptr;
};

// The operation is held as a callable, so it runs inside the loop, after the fault list is
// emptied, and not while the table is built.
struct OperationCase {
    const char* name;
    std::function<Extended()> compute;
    Extended expected;
    std::vector<Fault> faults;
};

// A store to single that overflows is expected in class other, while an overflow inside power is
// expected in class arithmetic.
const Fault overflowOnStore{FaultKind::overflow, OperationClass::other};

TEST_P(ArithmeticRules, ExpressionsStoresAndPowers) {
    const OperationCase cases[] = {
        // The sum keeps 64 bits: single precision would give 0.
        {"A + B - A",
         [] { return widenedSingle(1e8f) + widenedSingle(1.0f) - widenedSingle(1e8f); },
         exactly(1),
         {}},
        {"store 3.4e38",
         [] { return widen(storeSingle(exactly(3.4e38))); },
         exactly(3.3999999521443642e38),
         {}},
        {"store 4e36 * 100",
         [] { return widen(storeSingle(widenedSingle(4e36f) * 100)); },
         infinity,
         {overflowOnStore}},
        {"store 2^128 - 2^103",
         [] { return widen(storeSingle(exactly(0x1.ffffffp127))); },
         infinity,
         {overflowOnStore}},
        {"store just below 2^128 - 2^103",
         [] {
             // The exponent 0x407E is the bias plus 127. The top 24 bits are all ones and the bit
             // after them is 0, so the store rounds down to the largest single. The case before
             // has that bit set and nothing below it: a tie, which goes to the even neighbour,
             // 2^128, and overflows.
             return widen(storeSingle(Extended{0xFFFFFF7FFFFFFFFF, 0x407E}));
         },
         exactly(3.4028234663852886e38),
         {}},
        {"store 1e-45",
         [] { return widen(storeSingle(exactly(1e-45))); },
         exactly(1.401298464324817e-45),
         {}},
        {"store 1e-46", [] { return widen(storeSingle(exactly(1e-46))); }, exactly(0), {}},
        // a22·a11 − a12·a12 for 3, 1, 0.33333334: single precision would round the product
        // to 1.
        {"det2",
         [] {
             // The single nearest to 1/3 is 11184811 · 2^-25. Three times that is 33554433 ·
             // 2^-25, or 1 + 2^-25, which needs 26 bits: too many for a single, but exact in
             // Extended, so 2^-25 is left after the subtraction.
             return widenedSingle(0.33333334f) * widenedSingle(3.0f) -
                    widenedSingle(1.0f) * widenedSingle(1.0f);
         },
         exactly(0x1p-25),
         {}},
        {"det2 stored",
         [] {
             // The difference is a power of two well within the single range, so the store must
             // keep it unchanged.
             return widen(storeSingle(widenedSingle(0.33333334f) * widenedSingle(3.0f) -
                                      widenedSingle(1.0f) * widenedSingle(1.0f)));
         },
         exactly(0x1p-25),
         {}},
        {"power(-3, 2)",
         [] { return power(exactly(-3), widen(std::int16_t{2}), 1); },
         exactly(9),
         {}},
        {"power(-0.5, 2)", [] { return power(exactly(-0.5), exactly(2), 1); }, exactly(0.25), {}},
        {"power(0, 2)", [] { return power(exactly(0), exactly(2), 1); }, exactly(0), {}},
        {"power(5, 0)", [] { return power(exactly(5), exactly(0), 1); }, exactly(1), {}},
        {"power(0, 0)", [] { return power(exactly(0), exactly(0), 1); }, exactly(1), {}},
        {"power(2, -2)", [] { return power(exactly(2), exactly(-2), 1); }, exactly(0.25), {}},
        {"power(2, 10)", [] { return power(exactly(2), exactly(10), 1); }, exactly(1024), {}},
        {"power(3, 5)", [] { return power(exactly(3), exactly(5), 1); }, exactly(243), {}},
        {"power(0, -1)", [] { return power(exactly(0), exactly(-1), 1); }, defaultNaN, {}},
        // The grid value nearest to zero squares exactly.
        {"power(grid, 2)",
         [] { return power(widenedSingle(1.862645149230957e-06f), exactly(2), 1); },
         exactly(3.469446951953614e-12),
         {}},
        // Whole exponents beyond 2^16 take the exponential; an odd one keeps the sign.
        {"power(-1, 65537)", [] { return power(exactly(-1), exactly(65537), 1); }, exactly(-1), {}},
        {"power(2, 70000)",
         [] { return power(exactly(2), exactly(70000), 1); },
         infinity,
         {{FaultKind::overflow, OperationClass::arithmetic}}},
        {"power(2, -70000)", [] { return power(exactly(2), exactly(-70000), 1); }, exactly(0), {}},
        {"1 / 0",
         [] { return exactly(1) / exactly(0); },
         infinity,
         {{FaultKind::divisionByZero, OperationClass::division}}},
        {"inf - inf",
         [] { return infinity + negate(infinity); },
         defaultNaN,
         {{FaultKind::invalidOperation, OperationClass::arithmetic}}},
        {"0 / 0",
         [] { return exactly(0) / exactly(0); },
         defaultNaN,
         {{FaultKind::invalidOperation, OperationClass::division}}},
    };
    // Faults are compared as a list, so a missing or an extra one fails the case. An empty list
    // demands silence, even from power(0, -1), which gives a NaN without a fault.
    for (const OperationCase& c : cases) {
        recordedFaults.clear();
        EXPECT_EQ(c.compute(), c.expected) << c.name;
        EXPECT_EQ(recordedFaults, c.faults) << c.name;
    }
}

TEST_P(ArithmeticRules, PowerSquaresSquaresThenMultiplies) {
    // π/2 to 64 bits: a base for which the order of the products shows in the rounding.
    const Extended base{0xC90FDAA22168C235, Extended::bias};
    // Five is 101 in binary: two squarings give the fourth power, and one more product brings in
    // the base.
    Extended squares = base * base;
    squares = squares * squares;
    const Extended expected = squares * base;
    const Extended leftToRight = base * base * base * base * base;
    // Guards the test itself: if both orders rounded to the same bits, the expectation below could
    // not tell them apart.
    ASSERT_NE(expected, leftToRight);
    EXPECT_EQ(power(base, exactly(5), 1), expected);
}

// The portable unit with a count of the operations that reach it.
int operationsCounted = 0;
using BinaryOperation = Extended (*ExtendedUnit::*)(Extended, Extended, ArithFlags&);
// The operation is a template argument, so each instance is a plain function without captures,
// which fits the unit's function pointer. It counts the call and passes it on to the same slot of
// the portable unit.
template <BinaryOperation op>
Extended counted(Extended a, Extended b, ArithFlags& flags) {
    ++operationsCounted;
    return (portableUnit().*op)(a, b, flags);
}
// Starts as a copy of the portable unit and replaces five slots; operations in the other slots
// work as before but are not counted. Rounding to integral is among the five, so a power that used
// it to recognise a whole exponent would exceed the expected count.
ExtendedUnit countingUnit() {
    ExtendedUnit unit = portableUnit();
    unit.add = counted<&ExtendedUnit::add>;
    unit.subtract = counted<&ExtendedUnit::subtract>;
    unit.multiply = counted<&ExtendedUnit::multiply>;
    unit.divide = counted<&ExtendedUnit::divide>;
    unit.roundToIntegral = [](Extended a, ArithFlags& flags) {
        ++operationsCounted;
        return portableUnit().roundToIntegral(a, flags);
    };
    return unit;
}

TEST(PowerOperations, WholeExponentsTakeOnlyTheProductsOfBinaryPowering) {
    // Static because a selected unit is held by pointer in the thread's block and so must outlive
    // its selection.
    static const ExtendedUnit unit = countingUnit();
    const ExtendedUnit& saved = currentUnit();
    selectUnit(unit);
    // Exponent 10, binary 1010, takes three squarings and one product, hence 4. Exponent -2 takes
    // one squaring and one division, and exponent 1 returns the base without any operation.
    const struct {
        double exponent;
        int operations;
    } cases[] = {{2, 1}, {5, 3}, {10, 4}, {-2, 2}, {1, 0}};
    for (const auto& c : cases) {
        operationsCounted = 0;
        power(exactly(3), exactly(c.exponent), 1);
        EXPECT_EQ(operationsCounted, c.operations) << "3 ^ " << c.exponent;
    }
    // This test is outside the fixture and has to restore the unit itself. The expectations above
    // do not leave the function when they fail, so this line is still reached.
    selectUnit(saved);
}

TEST_P(ArithmeticRules, PowerOfNegativeBaseToFractionRaisesErrorFiveAtOnce) {
    // The position 777 is arbitrary and must come back in the exception. The fault list has to
    // stay empty because power raises this error directly, without going through the recorder.
    try {
        power(exactly(-8), exactly(0.5), 777);
        ADD_FAILURE() << "power returned";
    } catch (const RuntimeError& raised) {
        EXPECT_EQ(raised.error, 5);
        EXPECT_EQ(raised.position, 777);
    }
    EXPECT_TRUE(recordedFaults.empty());
}

TEST_P(ArithmeticRules, PowerWithFractionalExponentIsAccurate) {
    struct Approximate {
        double base, exponent;
        Extended expected;
    };
    // The expected significands are written out to 64 bits where a double could not hold them. √½
    // is half of √2, so it has the same significand with an exponent one lower.
    const Approximate cases[] = {
        {2, 0.5, {0xB504F333F9DE6484, Extended::bias}},        // √2
        {0.5, 0.5, {0xB504F333F9DE6484, Extended::bias - 1}},  // √½
        {16, 0.25, exactly(2)},
        {10, -2.5, {0xCF3E37219C85B6D9, Extended::bias - 9}},  // 10^-2.5
        {3, 40.5, {0x921DFAB022218B0D, Extended::bias + 64}},  // 3^40.5
    };
    for (const auto& c : cases) {
        const Extended r = power(exactly(c.base), exactly(c.exponent), 1);
        // Fractional exponents are allowed a few units of error in the last place, unlike the
        // whole ones above, which must match exactly.
        EXPECT_LE(ulpsApart(r, c.expected), 4u) << c.base << " ^ " << c.exponent << " = " << r;
    }
    EXPECT_TRUE(recordedFaults.empty());
}

TEST_P(ArithmeticRules, IntegerStoreOutOfRangeIsInvalidOfTheIntegerClass) {
    bool outOfRange = false;
    EXPECT_EQ(toInt16(exactly(40000), &outOfRange), x87::integerIndefinite<std::int16_t>);
    EXPECT_TRUE(outOfRange);
    EXPECT_EQ(recordedFaults,
              (std::vector<Fault>{{FaultKind::invalidOperation, OperationClass::integerStore}}));
    recordedFaults.clear();
    // The range is judged after rounding: -32768.4 becomes -32768, which fits. The flag is still
    // true from the call before, so the check below also proves that a successful conversion
    // resets it.
    EXPECT_EQ(toInt16(exactly(-32768.4), &outOfRange), -32768);
    EXPECT_EQ(toInt16(exactly(2.5)), 2);  // ties to even
    EXPECT_EQ(toInt16(exactly(-3.5)), -4);
    EXPECT_FALSE(outOfRange);
    EXPECT_TRUE(recordedFaults.empty());
}

TEST_P(ArithmeticRules, ComparisonsTreatZerosAsEqualAndNaNAsUnorderedAndInvalid) {
    const Extended plusZero = exactly(0), minusZero = exactly(-0.0);
    EXPECT_TRUE(isEqual(minusZero, plusZero));
    EXPECT_FALSE(isLess(minusZero, plusZero));
    EXPECT_FALSE(isNotEqual(minusZero, plusZero));
    EXPECT_TRUE(isLess(exactly(-1), minusZero));
    EXPECT_TRUE(isGreater(widenedSingle(0.1f), exactly(0.1)));  // the single 0.1 is the larger
    EXPECT_TRUE(recordedFaults.empty());

    const Fault invalidComparison{FaultKind::invalidOperation, OperationClass::arithmetic};
    // isNotEqual is left out of this table because it is the one comparison that a NaN makes true;
    // it is checked separately below.
    const std::function<bool(Extended, Extended)> comparisons[] = {isEqual, isLess, isGreater};
    for (const auto& comparison : comparisons) {
        recordedFaults.clear();
        EXPECT_FALSE(comparison(defaultNaN, exactly(1)));
        EXPECT_EQ(recordedFaults, std::vector<Fault>{invalidComparison});
    }
    recordedFaults.clear();
    EXPECT_TRUE(isNotEqual(exactly(1), defaultNaN));
    EXPECT_EQ(recordedFaults, std::vector<Fault>{invalidComparison});
}

// The layer orders finite operands in canonical encodings without the unit: every pair
// of a table of zeros, denormals, normals, the largest values, infinities, NaNs and the
// encodings outside the canonical ones (an unnormal, a pseudo-denormal beside the normal
// it stands for, a pseudo-infinity) gives the ordering and the faults of the unit's own
// comparison, and counts one step a comparison.
TEST_P(ArithmeticRules, ComparisonsGiveTheUnitsOrderingFaultsAndSteps) {
    std::vector<Extended> operands{exactly(0),
                                   exactly(-0.0),
                                   exactly(1),
                                   exactly(-1),
                                   widenedSingle(0.1f),
                                   exactly(0.1),
                                   exactly(-0.1),
                                   Extended{1, 0},
                                   Extended{0x7FFFFFFFFFFFFFFF, 0x8000},
                                   Extended{x87::integerBit, 1},
                                   Extended{~std::uint64_t{0}, 0x7FFE},
                                   Extended{~std::uint64_t{0}, 0xFFFE},
                                   infinity,
                                   negate(infinity),
                                   defaultNaN,
                                   Extended{0x4000000000000000, 0x3FFF},
                                   Extended{x87::integerBit, 0},
                                   Extended{0, 0x7FFF}};
    for (const Extended a : operands) {
        for (const Extended b : operands) {
            ArithFlags flags = 0;
            // The unit is called directly with local flags, which gives the reference result
            // without passing through the layer or its recorder.
            const Ordering wanted = GetParam()->compare(a, b, flags);
            const bool invalid = (flags & flagInvalid) != 0;
            recordedFaults.clear();
            // Read after the reference comparison, so that only the layer's own three comparisons
            // fall between the two readings.
            const std::uint64_t before = arithmeticSteps();
            // All three are evaluated for every pair, and each is an operation of its own. An
            // unordered pair shows as three false answers, with three faults and three steps.
            const bool less = isLess(a, b), equal = isEqual(a, b), greater = isGreater(a, b);
            const Ordering got = less      ? Ordering::less
                                 : equal   ? Ordering::equal
                                 : greater ? Ordering::greater
                                           : Ordering::unordered;
            EXPECT_EQ(got, wanted) << "operands " << a.signExponent << " " << a.significand
                                   << " and " << b.signExponent << " " << b.significand;
            EXPECT_EQ(recordedFaults.size(), invalid ? 3u : 0u);
            EXPECT_EQ(arithmeticSteps() - before, 3u);
        }
    }
}

// The layer adds widened singles and stores normal values to single without the unit:
// sums of singles of every sign and spacing of exponents (cancellations, carries, equal
// magnitudes), and stores of values across the single range and at its ends, give the
// bits, the faults and the steps of the unit's own operations. So do sums and stores of
// the encodings outside the canonical ones that look short or in range (unnormals,
// pseudo-denormals), which only the unit takes.
TEST_P(ArithmeticRules, SumsOfSinglesAndStoresGiveTheUnitsResults) {
    // The fixed seed gives the generator the same sequence on every run, so a failure can be
    // reproduced.
    std::mt19937 random(3);
    std::vector<Single> singles{Single::fromFloat(0.1f),
                                Single::fromFloat(-10.0f),
                                Single::fromFloat(1.0f),
                                Single::fromFloat(-1.0f),
                                Single::fromFloat(16777215.0f),
                                Single{0x7F7FFFFF},
                                Single{1}};
    for (int i = 0; i < 400; ++i) {
        // Exponent fields run from 100 to 155, which is 2^-27 to 2^28. The mask below keeps the
        // random sign and fraction and clears the exponent's place for this one, so no zero,
        // denormal or infinity is generated.
        const auto exponent = static_cast<std::uint32_t>(100 + random() % 56);
        singles.push_back(
            Single{static_cast<std::uint32_t>(random() & 0x807FFFFF) | exponent << 23});
    }
    for (const Single a : singles) {
        // Each single meets a random partner, its own negation for a full cancellation, and itself
        // for a carry out of the top bit.
        for (const Single b :
             {singles[random() % singles.size()], Single{a.bits ^ 0x80000000}, a}) {
            ArithFlags flags = 0;
            const Extended wanted = GetParam()->add(widen(a), widen(b), flags);
            recordedFaults.clear();
            const std::uint64_t before = arithmeticSteps();
            EXPECT_EQ(widen(a) + widen(b), wanted) << std::hex << a.bits << " + " << b.bits;
            // Three steps, because each widening counts one and the addition counts one. The
            // reference call above widens too, which is why the counter is read after it.
            EXPECT_EQ(arithmeticSteps() - before, 3u);
            EXPECT_TRUE(recordedFaults.empty());
        }
    }
    const Extended nonCanonical[] = {Extended{0x4000000000000000, Extended::bias},
                                     Extended{0xC000000000000000, Extended::bias + 1},
                                     Extended{0x0000010000000000, Extended::bias - 100},
                                     Extended{0, Extended::bias},
                                     Extended{x87::integerBit, 0},
                                     Extended{0xC000000000000000, 0x8000}};
    for (const Extended a : nonCanonical) {
        for (const Extended b : {a, widenedSingle(1.5f), widenedSingle(-0.1f), exactly(0)}) {
            ArithFlags flags = 0;
            const Extended wanted = GetParam()->add(a, b, flags);
            recordedFaults.clear();
            const std::uint64_t before = arithmeticSteps();
            EXPECT_EQ(a + b, wanted) << std::hex << a.signExponent << " " << a.significand;
            // One step only, as these operands are Extended already and nothing is widened inside
            // the measured part.
            EXPECT_EQ(arithmeticSteps() - before, 1u);
            // A fault is expected only if the unit raised one of the flags in faultFlags; any
            // other flag must leave the recorder silent.
            EXPECT_EQ(recordedFaults.size(), (flags & x87::faultFlags) != 0 ? 1u : 0u);
        }
    }
    // The first four surround the overflow limit, with the third exactly on the tie. The next two
    // lie just below 2^-126 and on it, where normal singles begin. The last two are ties between
    // neighbouring singles: the first rounds down to 1.0 and the second up, each to the even
    // significand.
    std::vector<Extended> values{Extended{~std::uint64_t{0}, Extended::bias + 127},
                                 Extended{0xFFFFFF7FFFFFFFFF, Extended::bias + 127},
                                 Extended{0xFFFFFF8000000000, Extended::bias + 127},
                                 Extended{x87::integerBit, Extended::bias + 128},
                                 Extended{~std::uint64_t{0}, Extended::bias - 127},
                                 Extended{x87::integerBit, Extended::bias - 126},
                                 Extended{0x8000008000000000, Extended::bias},
                                 Extended{0x8000018000000000, Extended::bias}};
    values.insert(values.end(), std::begin(nonCanonical), std::end(nonCanonical));
    for (int i = 0; i < 2000; ++i) {
        // Runs from 160 below the bias to 159 above it, past both ends of the single range, so the
        // stores include results that vanish, become denormal or overflow.
        const auto exponent = static_cast<std::uint16_t>(Extended::bias - 160 + random() % 320);
        const std::uint64_t significand =
            (static_cast<std::uint64_t>(random()) << 32 | random()) | x87::integerBit;
        values.push_back(Extended{significand, exponent});
    }
    for (const Extended value : values) {
        // Both signs are stored, so the sign has to survive rounding, underflow and overflow
        // alike.
        for (const Extended signed_ : {value, negate(value)}) {
            ArithFlags flags = 0;
            const Single wanted = GetParam()->toSingle(signed_, flags);
            recordedFaults.clear();
            const std::uint64_t before = arithmeticSteps();
            EXPECT_EQ(storeSingle(signed_), wanted)
                << std::hex << signed_.signExponent << " " << signed_.significand;
            EXPECT_EQ(arithmeticSteps() - before, 1u);
            EXPECT_EQ(recordedFaults.size(), (flags & x87::faultFlags) != 0 ? 1u : 0u);
        }
    }
}

TEST_P(ArithmeticRules, FaultsOffRaisesNothing) {
    // The recorder remains installed, so the empty list at the end shows that the settings alone
    // silence it. The results are still the infinities of a masked fault; 1e39 is above the
    // largest single, about 3.4e38.
    ScopedSettings off(faultsOff);
    EXPECT_EQ(exactly(1) / exactly(0), infinity);
    EXPECT_EQ(widen(storeSingle(exactly(1e39))), infinity);
    EXPECT_TRUE(recordedFaults.empty());
}

// A unit added to selectableUnits() is put through every rule above without a change here; the
// PowerOperations test stands apart and runs once.
INSTANTIATE_TEST_SUITE_P(EachUnit, ArithmeticRules, ::testing::ValuesIn(testing::selectableUnits()),
                         testing::unitTestName);

}  // namespace
}  // namespace zerlo
