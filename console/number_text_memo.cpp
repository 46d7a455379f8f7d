#include "console/number_text_memo.h"

#include <cstring>

#include "console/arithmetic.h"
#include "console/number_text.h"

namespace zerlo {
namespace {

constexpr std::uint32_t noKey = 0xFFFFFFFF;  // a NaN's bits
static_assert(!Single{noKey}.isFinite());

// Fibonacci hashing: the top bits of the product spread neighbouring values.
std::size_t slotOf(std::uint32_t bits, int slotBits) {
    return static_cast<std::size_t>((bits * 0x9E3779B1u) >> (32 - slotBits));
}

}  // namespace

NumberTextMemo::NumberTextMemo() { keys_.fill(noKey); }

std::string_view NumberTextMemo::textOf(Single value) {
    if (!value.isFinite()) [[unlikely]]
        return convert(value, slots);
    std::size_t slot = slotOf(value.bits, slotBits);
    // Never more than maxFilled slots hold a text, so the probe meets an empty one.
    for (; keys_[slot] != noKey; slot = (slot + 1) % slots) {
        if (keys_[slot] == value.bits) {
            arithmeticSteps() += steps_[slot];
            return {texts_[slot].data(), lengths_[slot]};
        }
    }
    return convert(value, slot);
}

std::string_view NumberTextMemo::convert(Single value, std::size_t emptySlot) {
    const std::uint64_t before = arithmeticSteps();
    const std::size_t length = writeNumberText(value, scratch_.data());
    const std::uint64_t steps = arithmeticSteps() - before;
    if (emptySlot == slots || filled_ == maxFilled || steps > 0xFF || length > textRoom)
        return {scratch_.data(), length};
    ++filled_;
    keys_[emptySlot] = value.bits;
    lengths_[emptySlot] = static_cast<std::uint8_t>(length);
    steps_[emptySlot] = static_cast<std::uint8_t>(steps);
    std::memcpy(texts_[emptySlot].data(), scratch_.data(), textRoom);
    return {texts_[emptySlot].data(), length};
}

}  // namespace zerlo
