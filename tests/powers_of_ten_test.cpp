/*
 * Compares the powers of ten used for scaling with exact results from big natural numbers, rounded
 * here to the Extended format. The table is checked once, while the computed powers and the
 * scaling run on each selectable arithmetic unit, since their products go through it.
 */
#include "console/powers_of_ten.h"

#include <gtest/gtest.h>

#include "console/arithmetic.h"
#include "support/arithmetic_units.h"
#include "support/big_natural.h"

namespace zerlo {
namespace {

using testing::BigNatural;

// The Extended value nearest to an exact natural number, ties to even.
Extended nearestExtended(const BigNatural& value) {
    // The leading 64 bits become the significand and the rest decides the rounding: the first
    // dropped bit is the half, and any bit below it makes the value more than half. For short
    // numbers the count is negative, as for 10^0, whose length 1 gives -63.
    const int length = value.bitLength();
    const int dropped = length - 64;
    std::uint64_t significand = value.bitsFrom(dropped);
    int exponent = length - 1;
    const bool half = value.bit(dropped - 1);
    const bool sticky = value.anyBitBelow(dropped - 1);
    if (half && (sticky || (significand & 1) != 0)) {
        // Only a significand of 64 ones wraps to 0. The rounded value is then the next power of
        // two: top bit alone, exponent one higher.
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return Extended{significand, static_cast<std::uint16_t>(exponent + Extended::bias)};
}

TEST(PowersOfTen, TableHoldsTheNearestExtendedValues) {
    for (std::size_t j = 0; j < largePowersOfTen.size(); ++j) {
        // The exponents double from entry to entry: 8, 16, 32 and so on.
        const int exponent = 8 << j;
        EXPECT_EQ(largePowersOfTen[j], nearestExtended(BigNatural::powerOf(10, exponent)))
            << "10^" << exponent;
    }
}

class PowersOfTenOnUnit : public testing::OnEachUnit {};

TEST_P(PowersOfTenOnUnit, ExactWhileTheProductsAreExact) {
    // 10^27 = 2^27 · 5^27 is the last power whose odd part fits in 64 bits.
    for (int n = 0; n <= 27; ++n) {
        EXPECT_EQ(powerOfTen(n), nearestExtended(BigNatural::powerOf(10, n))) << n;
    }
}

TEST_P(PowersOfTenOnUnit, ScalingBeyondTheTableStaysInRange) {
    // 10^4900 and 10^4950 are beyond the Extended range; the scaled values are not.
    const testing::FaultLog faults;
    const Extended five = widenInt(5);
    EXPECT_EQ(scaleByPowerOfTen(five, 0), five);
    const Extended large = scaleByPowerOfTen(five, 4900);
    EXPECT_FALSE(large.isInfinity());
    EXPECT_EQ(large.biasedExponent() - Extended::bias, 16279);  // 5E4900 lies in [2^16279, 2^16280)
    // 5E-4950 is below the smallest normal value, about 3.4E-4932, but above the smallest
    // denormal, about 3.6E-4951, so it must survive as a denormal.
    const Extended tiny = scaleByPowerOfTen(five, -4950);
    EXPECT_FALSE(tiny.isZero());
    EXPECT_TRUE(faults.faults().empty());
}

INSTANTIATE_TEST_SUITE_P(Units, PowersOfTenOnUnit, ::testing::ValuesIn(testing::selectableUnits()),
                         testing::unitTestName);

}  // namespace
}  // namespace zerlo
