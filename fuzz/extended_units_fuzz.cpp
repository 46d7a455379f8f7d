// The portable Extended unit against the processor's x87 unit, operation by operation:
// against the unit with every flag and against its fault form.
//
// The input is a sequence of records: an operation byte, then its operands. An operand
// is ten raw bytes (significand, then sign and exponent), or, chosen by the operation
// byte, the previous result, so that chains of operations reach values that raw bytes
// seldom hit. The operation byte also chooses whether the raw operands are taken as
// they are, in any of the 80-bit encodings (unnormals, pseudo-denormals,
// pseudo-infinities and pseudo-NaNs among them), or made canonical (the integer bit set
// exactly when the biased exponent is not 0), so that the arithmetic of the canonical
// encodings keeps most of the records. Result bits and the invalid, divide-by-zero and
// overflow flags must agree; so must underflow and inexact where the unit reports them.
//
// Where the build has no native unit the target checks nothing but runs the portable
// unit, so that its code is still exercised under the sanitizers.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "machine/x87/extended.h"
#include "machine/x87/specialize.h"
#include "support/build_units.h"
#include "support/extended_operations.h"
#include "support/extended_print.h"

namespace zerlo {
namespace {

using testing::extendedText;

Extended canonical(Extended x) {
    if (x.biasedExponent() == 0) {
        x.significand &= ~x87::integerBit;
    } else {
        x.significand |= x87::integerBit;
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
    Extended extended(bool asTheyAre) {
        const std::uint64_t significand = bytes(8);
        const auto signExponent = static_cast<std::uint16_t>(bytes(2));
        const Extended raw{significand, signExponent};
        return asTheyAre ? raw : canonical(raw);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

std::string describe(const testing::Outcome& out, ArithFlags compared) {
    char flags[8];
    std::snprintf(flags, sizeof flags, "%02X", out.flags & compared);
    return extendedText(out.value) + " whole " + std::to_string(out.whole) + " flags " + flags;
}

}  // namespace
}  // namespace zerlo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zerlo;
    // The portable unit, then the native unit with every flag and its fault form (what
    // the arithmetic layer computes with), which reports only invalid, divide-by-zero and
    // overflow. The fault form runs right after the full one, which may leave fault flags
    // standing: it must not take them for its own.
    const std::vector<testing::BuildUnit>& units = testing::buildUnits();
    const testing::BuildUnit& portable = units.front();
    Reader in(data, size);
    Extended previous{};
    while (!in.atEnd()) {
        const std::uint8_t code = in.byte();
        const auto operation =
            static_cast<testing::Operation>((code & 0x0F) % testing::operationCount);
        // Bit 4: the first operand is the previous result; bit 5: so is the second; bit 6:
        // the operands read keep their encodings.
        const bool asTheyAre = (code & 0x40) != 0;
        testing::Arguments arguments;
        arguments.a = (code & 0x10) != 0 ? previous : in.extended(asTheyAre);
        arguments.b = (code & 0x20) != 0 ? previous : in.extended(asTheyAre);
        arguments.single = Single{static_cast<std::uint32_t>(in.bytes(4))};
        const testing::Outcome mine = testing::apply(*portable.unit, operation, arguments);
        for (auto other = units.begin() + 1; other != units.end(); ++other) {
            const testing::Outcome theirs = testing::apply(*other->unit, operation, arguments);
            const auto compared =
                static_cast<ArithFlags>(portable.reportedFlags & other->reportedFlags);
            FUZZ_CHECK(mine.value == theirs.value && mine.whole == theirs.whole &&
                           (mine.flags & compared) == (theirs.flags & compared),
                       std::string(testing::infoOf(operation).name) + "(" +
                           extendedText(arguments.a) + ", " + extendedText(arguments.b) +
                           ", single " + testing::singleText(arguments.single) + "): portable " +
                           describe(mine, compared) + ", " + other->tag + " " +
                           describe(theirs, compared));
        }
        if (testing::infoOf(operation).givesExtended) previous = mine.value;
    }
    return 0;
}
