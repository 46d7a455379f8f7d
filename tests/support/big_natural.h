// A minimal arbitrary-precision natural number, for exact reference values in tests.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace zerlo::testing {

class BigNatural {
public:
    explicit BigNatural(std::uint64_t value = 0);

    static BigNatural powerOf(std::uint32_t base, int exponent);

    BigNatural& multiply(std::uint32_t factor);
    BigNatural& multiply(const BigNatural& factor);
    BigNatural& shiftLeft(int bits);
    BigNatural& add(const BigNatural& other);
    // `other` must not be larger.
    BigNatural& subtract(const BigNatural& other);

    friend std::strong_ordering operator<=>(const BigNatural& a, const BigNatural& b);
    friend bool operator==(const BigNatural& a, const BigNatural& b) = default;

    int bitLength() const;
    bool bit(int index) const;
    // Whether any bit below `index` is set.
    bool anyBitBelow(int index) const;
    // The bits [from, from + 64) as an integer.
    std::uint64_t bitsFrom(int from) const;

    std::string decimal() const;

private:
    std::uint32_t divideInPlace(std::uint32_t divisor);
    void trim();

    std::vector<std::uint32_t> limbs_;  // lowest first, no leading zero limbs
};

}  // namespace zerlo::testing
