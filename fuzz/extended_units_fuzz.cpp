// The portable Extended unit against the processor's x87 unit, operation by operation:
// against the unit with every flag and against its fault form.
//
// The input is a sequence of records: an operation byte, then its operands. An operand
// is ten raw bytes (significand, then sign and exponent), or, chosen by the operation
// byte, the previous result, so that chains of operations reach values that raw bytes
// seldom hit. Operands are made canonical (the integer bit set exactly when the biased
// exponent is not 0): the portable unit handles only the encodings that arithmetic
// produces. Result bits and the invalid, divide-by-zero and overflow flags must agree;
// so must underflow and inexact where the unit reports them.
//
// Where the build has no native unit the target checks nothing but runs the portable
// unit, so that its code is still exercised under the sanitizers.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "machine/x87/extended.h"
#include "machine/x87/native_fault_unit.h"
#include "fuzz/fuzz_check.h"

namespace zerlo {
namespace {

constexpr ArithFlags comparedFlags =
    flagInvalid | flagDivideByZero | flagOverflow | flagUnderflow | flagInexact;

std::string describe(Extended x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.signExponent, x.significand);
    return text;
}

std::string describe(ArithFlags flags) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", flags);
    return text;
}

Extended canonical(Extended x) {
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    if (x.biasedExponent() == 0) {
        x.significand &= ~integerBit;
    } else {
        x.significand |= integerBit;
    }
    return x;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return position_ >= size_; }
    std::uint8_t byte() { return atEnd() ? 0 : data_[position_++]; }
    std::uint64_t bytes(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= std::uint64_t{byte()} << (8 * i);
        return value;
    }
    Extended extended() {
        const std::uint64_t significand = bytes(8);
        const auto signExponent = static_cast<std::uint16_t>(bytes(2));
        return canonical(Extended{significand, signExponent});
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

enum class Operation : std::uint8_t {
    add,
    subtract,
    multiply,
    divide,
    roundToIntegral,
    compare,
    fromSingle,
    toSingle,
    toInt16,
    toInt32,
    count
};

const char* nameOf(Operation operation) {
    static const char* const names[] = {
        "add",     "subtract",   "multiply", "divide",  "roundToIntegral",
        "compare", "fromSingle", "toSingle", "toInt16", "toInt32"};
    return names[static_cast<int>(operation)];
}

bool givesExtended(Operation operation) {
    return operation != Operation::compare && operation != Operation::toSingle &&
           operation != Operation::toInt16 && operation != Operation::toInt32;
}

// The outcome of one operation on one unit: an Extended result, or an integer one
// (comparison, single, integer conversions) kept in `whole`.
struct Outcome {
    Extended value;
    std::int64_t whole = 0;
    ArithFlags flags = 0;
};

Outcome run(const ExtendedUnit& unit, Operation operation, Extended a, Extended b,
            std::uint32_t singleBits) {
    Outcome out;
    switch (operation) {
        case Operation::add:
            out.value = unit.add(a, b, out.flags);
            break;
        case Operation::subtract:
            out.value = unit.subtract(a, b, out.flags);
            break;
        case Operation::multiply:
            out.value = unit.multiply(a, b, out.flags);
            break;
        case Operation::divide:
            out.value = unit.divide(a, b, out.flags);
            break;
        case Operation::roundToIntegral:
            out.value = unit.roundToIntegral(a, out.flags);
            break;
        case Operation::compare:
            out.whole = static_cast<std::int64_t>(unit.compare(a, b, out.flags));
            break;
        case Operation::fromSingle:
            out.value = unit.fromSingle(Single{singleBits}, out.flags);
            break;
        case Operation::toSingle:
            out.whole = unit.toSingle(a, out.flags).bits;
            break;
        case Operation::toInt16:
            out.whole = unit.toInt16(a, out.flags);
            break;
        case Operation::toInt32:
            out.whole = unit.toInt32(a, out.flags);
            break;
        case Operation::count:
            break;
    }
    out.flags &= comparedFlags;
    return out;
}

}  // namespace
}  // namespace zerlo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zerlo;
    static const bool controlWordSet = (setNativeControlWord(), true);
    (void)controlWordSet;
    const ExtendedUnit& portable = portableUnit();
    // The native unit with every flag, and its fault form (what the arithmetic layer
    // computes with), which reports only invalid, divide-by-zero and overflow. The fault
    // form runs right after the full one, which may leave fault flags standing: it must
    // not take them for its own.
    const std::pair<const ExtendedUnit*, ArithFlags> others[] = {
        {nativeUnit(), comparedFlags},
        {nativeFaultUnit(), flagInvalid | flagDivideByZero | flagOverflow}};
    Reader in(data, size);
    Extended previous{};
    while (!in.atEnd()) {
        const std::uint8_t code = in.byte();
        const auto operation =
            static_cast<Operation>((code & 0x0F) % static_cast<int>(Operation::count));
        // Bit 4: the first operand is the previous result; bit 5: so is the second.
        const Extended a = (code & 0x10) != 0 ? previous : in.extended();
        const Extended b = (code & 0x20) != 0 ? previous : in.extended();
        const auto singleBits = static_cast<std::uint32_t>(in.bytes(4));
        const Outcome mine = run(portable, operation, a, b, singleBits);
        for (const auto& [unit, flags] : others) {
            if (unit == nullptr) continue;
            const Outcome theirs = run(*unit, operation, a, b, singleBits);
            FUZZ_CHECK(mine.value == theirs.value && mine.whole == theirs.whole &&
                           (mine.flags & flags) == theirs.flags,
                       std::string(nameOf(operation)) + "(" + describe(a) + ", " + describe(b) +
                           ", single " + std::to_string(singleBits) + "): portable " +
                           describe(mine.value) + " whole " + std::to_string(mine.whole) +
                           " flags " + describe(mine.flags) + ", " + unit->name + " " +
                           describe(theirs.value) + " whole " + std::to_string(theirs.whole) +
                           " flags " + describe(theirs.flags));
        }
        if (givesExtended(operation)) previous = canonical(mine.value);
    }
    return 0;
}
