// The exact arithmetic the reference tests rest on, against values known in decimal.
#include "support/big_natural.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zerlo::testing {
namespace {

constexpr std::uint64_t allOnes = ~std::uint64_t{0};

TEST(BigNatural, ProductsCarryAcrossEveryLimb) {
    EXPECT_EQ(BigNatural(allOnes).multiply(BigNatural(allOnes)).decimal(),
              "340282366920938463426481119284349108225");  // (2^64 - 1)^2
    // Both factors are wider than 64 bits (10^25 needs 84), so the partial products have to be
    // added at the right offsets.
    EXPECT_EQ(BigNatural::powerOf(10, 30).multiply(BigNatural::powerOf(10, 25)),
              BigNatural::powerOf(10, 55));
    EXPECT_EQ(BigNatural(12345).multiply(BigNatural()), BigNatural());
    // The square is 2^128 - 2^65 + 1, just under 2^128, so bit 127 is its highest set bit.
    EXPECT_EQ(BigNatural(allOnes).multiply(BigNatural(allOnes)).bitLength(), 128);
}

TEST(BigNatural, DifferencesBorrowAcrossEveryLimb) {
    BigNatural twoTo128(1);
    twoTo128.shiftLeft(128);
    // Only bit 128 is set, so taking 1 borrows through all 128 bits below it. Working on a copy
    // keeps twoTo128 intact for the later checks.
    EXPECT_EQ(BigNatural(twoTo128).subtract(BigNatural(1)).decimal(),
              "340282366920938463463374607431768211455");
    EXPECT_EQ(BigNatural(twoTo128).subtract(twoTo128), BigNatural());
    EXPECT_EQ(BigNatural(allOnes).subtract(BigNatural(allOnes - 7)), BigNatural(7));
    EXPECT_EQ(BigNatural(twoTo128).subtract(BigNatural(1)).bitLength(), 128);
}

}  // namespace
}  // namespace zerlo::testing
