// The fault form of the native unit gives the native unit's results and, of its flags,
// exactly the faults, whatever flags the operations before it left set.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "machine/x87/extended.h"
#include "machine/x87/native_fault_unit.h"
#include "machine/x87/specialize.h"
#include "support/extended_print.h"

namespace zerlo {
namespace {

using testing::extendedText;
using x87::faultFlags;
constexpr std::uint64_t unitSignificand = x87::integerBit;

const std::array<Extended, 17> operands{{
    {0, 0},                             // +0
    {0, 0x8000},                        // -0
    {unitSignificand, 0x3FFF},          // 1
    {0xC000000000000000, 0xC000},       // -3
    {0xCCCCCCCCCCCCCCCD, 0x3FFB},       // about 0.1
    {0x9C40000000000000, 0x3FFF + 15},  // 40000
    {0x8000800000000000, 0xBFFF + 15},  // -32768.5
    {unitSignificand, 0x3FFF + 40},     // 2^40
    {0xFFFFFFFFFFFFFFFF, 0x7FFE},       // the largest finite value
    {unitSignificand, 0x0001},          // the smallest normal value
    {1, 0x0000},                        // the smallest denormal value
    {unitSignificand, 0x7FFF},          // +infinity
    {unitSignificand, 0xFFFF},          // -infinity
    {0xC000000000000000, 0x7FFF},       // a quiet NaN
    {0xA000000000000000, 0x7FFF},       // a signalling NaN
    {0x4000000000000000, 0x3FFF},       // an unnormal: no integer bit
    {0xC000000000000000, 0x4000 + 16},  // 196608, beyond the 16-bit integers
}};

const std::array<Single, 7> singles{{
    {0},
    {0x80000000},
    {0x3FC00000} /* 1.5 */,
    {1} /* denormal */,
    {0x7F800000} /* infinity */,
    {0x7FC00000} /* quiet NaN */,
    {0x7FA00000} /* signalling NaN */,
}};

class NativeFaultUnit : public ::testing::Test {
protected:
    void SetUp() override {
        if (nativeUnit() == nullptr) GTEST_SKIP() << "this build has no native x87 unit";
        setNativeControlWord();
    }

    // An inexact operation, so that the next one starts with the inexact flag set; it
    // must report no fault itself, which also shows that no earlier fault was left.
    void leaveInexactSet() {
        ArithFlags flags = 0;
        faults().divide(operands[2], operands[3], flags);
        EXPECT_EQ(flags, 0);
    }

    const ExtendedUnit& native() { return *nativeUnit(); }
    const ExtendedUnit& faults() { return *nativeFaultUnit(); }
};

using BinaryOperation = Extended (*ExtendedUnit::*)(Extended, Extended, ArithFlags&);

TEST_F(NativeFaultUnit, BinaryOperations) {
    const std::array<BinaryOperation, 4> operations{&ExtendedUnit::add, &ExtendedUnit::subtract,
                                                    &ExtendedUnit::multiply, &ExtendedUnit::divide};
    for (std::size_t op = 0; op < operations.size(); ++op) {
        for (Extended a : operands) {
            for (Extended b : operands) {
                SCOPED_TRACE("operation " + std::to_string(op) + " of " + extendedText(a) +
                             " and " + extendedText(b));
                ArithFlags expected = 0, flags = 0;
                const Extended wanted = (native().*operations[op])(a, b, expected);
                leaveInexactSet();
                const Extended result = (faults().*operations[op])(a, b, flags);
                EXPECT_EQ(result, wanted);
                EXPECT_EQ(flags, expected & faultFlags);
            }
        }
    }
    leaveInexactSet();
}

TEST_F(NativeFaultUnit, ComparisonsAndOneOperandOperations) {
    for (Extended a : operands) {
        SCOPED_TRACE(extendedText(a));
        for (Extended b : operands) {
            ArithFlags expected = 0, flags = 0;
            const Ordering wanted = native().compare(a, b, expected);
            leaveInexactSet();
            EXPECT_EQ(faults().compare(a, b, flags), wanted) << extendedText(b);
            EXPECT_EQ(flags, expected & faultFlags) << extendedText(b);
        }
        ArithFlags expected = 0, flags = 0;
        const Extended wantedIntegral = native().roundToIntegral(a, expected);
        leaveInexactSet();
        EXPECT_EQ(faults().roundToIntegral(a, flags), wantedIntegral);
        EXPECT_EQ(flags, expected & faultFlags);

        expected = flags = 0;
        const Single wantedSingle = native().toSingle(a, expected);
        leaveInexactSet();
        EXPECT_EQ(faults().toSingle(a, flags), wantedSingle);
        EXPECT_EQ(flags, expected & faultFlags);

        expected = flags = 0;
        const std::int16_t wanted16 = native().toInt16(a, expected);
        leaveInexactSet();
        EXPECT_EQ(faults().toInt16(a, flags), wanted16);
        EXPECT_EQ(flags, expected & faultFlags);

        expected = flags = 0;
        const std::int32_t wanted32 = native().toInt32(a, expected);
        leaveInexactSet();
        EXPECT_EQ(faults().toInt32(a, flags), wanted32);
        EXPECT_EQ(flags, expected & faultFlags);
    }
    for (Single s : singles) {
        SCOPED_TRACE(testing::singleText(s));
        ArithFlags expected = 0, flags = 0;
        const Extended wanted = native().fromSingle(s, expected);
        leaveInexactSet();
        EXPECT_EQ(faults().fromSingle(s, flags), wanted);
        EXPECT_EQ(flags, expected & faultFlags);
    }
    leaveInexactSet();
}

}  // namespace
}  // namespace zerlo
