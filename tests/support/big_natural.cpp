/*
 * Does schoolbook arithmetic on 32-bit limbs, with 64-bit intermediates that carry from one limb
 * to the next. Zero is the empty vector, and operations that can leave zero limbs on top end with
 * trim. Comparison, bitLength and the loop in decimal rely on that form. The arithmetic methods
 * change the object in place and return it, so calls can be chained.
 */
#include "support/big_natural.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace zerlo::testing {

BigNatural::BigNatural(std::uint64_t value)
    : limbs_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)} {
    trim();
}

// An exponent of zero or less skips the loop and gives 1.
BigNatural BigNatural::powerOf(std::uint32_t base, int exponent) {
    BigNatural result(1);
    for (int i = 0; i < exponent; ++i) result.multiply(base);
    return result;
}

BigNatural& BigNatural::multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 stays under 2^64.
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
}

BigNatural& BigNatural::multiply(const BigNatural& factor) {
    // The separate vector keeps both factors intact until the end, so a number can be multiplied
    // by itself.
    std::vector<std::uint32_t> product(limbs_.size() + factor.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < factor.limbs_.size(); ++j) {
            // Even the largest terms fit: (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1.
            const std::uint64_t sum =
                std::uint64_t{limbs_[i]} * factor.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        // Earlier rounds have not reached this limb yet, so the carry is stored, not added.
        product[i + factor.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
    return *this;
}

BigNatural& BigNatural::shiftLeft(int bits) {
    // Inserting zero limbs into zero would break its empty form.
    if (limbs_.empty()) return *this;
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    // A shift by whole limbs must skip this, since limb >> 32 is undefined. For 36 bits, one zero
    // limb goes in below and the rest moves by 4.
    if (rest != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t shifted = (limb << rest) | carry;
            carry = limb >> (32 - rest);
            limb = shifted;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    return *this;
}

BigNatural& BigNatural::add(const BigNatural& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t sum =
            std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
}

BigNatural& BigNatural::subtract(const BigNatural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        // For 2^32 - 1 the low limb gives 0 - 1 = -1, which becomes 0xFFFFFFFF with a borrow; the
        // top limb gives 1 - 0 - 1 = 0 and is trimmed.
        const std::int64_t difference =
            std::int64_t{limbs_[i]} - (i < other.limbs_.size() ? other.limbs_[i] : 0) - borrow;
        borrow = difference < 0 ? 1 : 0;
        limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    trim();
    return *this;
}

std::strong_ordering operator<=>(const BigNatural& a, const BigNatural& b) {
    // With no zero limbs on top, the number with more limbs is the larger.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    // Limb by limb from the top (the WebAssembly build's libc++ has no
    // std::lexicographical_compare_three_way).
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
}

int BigNatural::bitLength() const {
    if (limbs_.empty()) return 0;
    // For 2^32 the limbs are 0 and 1, so the result is 64 - 31 = 33.
    return static_cast<int>(limbs_.size() * 32) - std::countl_zero(limbs_.back());
}

bool BigNatural::bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    // Positions below zero or past the top read as 0, which lets bitsFrom reach over either end:
    // for 5, bitsFrom(-61) gives 5 * 2^61.
    return index >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
}

bool BigNatural::anyBitBelow(int index) const {
    for (int i = 0; i < index; ++i) {
        if (bit(i)) return true;
    }
    return false;
}

std::uint64_t BigNatural::bitsFrom(int from) const {
    std::uint64_t result = 0;
    for (int i = 63; i >= 0; --i) result = (result << 1) | (bit(from + i) ? 1 : 0);
    return result;
}

std::string BigNatural::decimal() const {
    if (limbs_.empty()) return "0";
    BigNatural rest = *this;
    std::string digits;
    while (!rest.limbs_.empty()) {
        std::uint32_t chunk = rest.divideInPlace(1'000'000'000);
        // Each chunk yields all nine digits, lowest first, because zeros inside the number count.
        // 1000000007 gives 7 and eight zeros, then 1 and eight zeros; the zeros at the end are
        // dropped before reversing.
        for (int i = 0; i < 9; ++i, chunk /= 10)
            digits.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::uint32_t BigNatural::divideInPlace(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
        // The remainder is below the divisor, so the quotient fits in 32 bits. The divisor must
        // not be zero.
        const std::uint64_t current = (remainder << 32) | *limb;
        *limb = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

void BigNatural::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace zerlo::testing
