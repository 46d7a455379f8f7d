// The processor's x87 unit, where the compiler's long double is the 80-bit format.
//
// Each operation clears the status word, runs the x87 instruction on operands loaded
// from memory, and reads the exception bits back. Every exception stays masked: the
// faults are reported through the flags, never as traps.
#include <cstring>

#include "console/extended.h"

#if defined(ZERLO_NATIVE_X87)

namespace zerlo {
namespace {

static_assert(sizeof(long double) >= 10);

long double toNative(Extended a) {
    long double x = 0;
    std::memcpy(&x, &a.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &a.signExponent, 2);
    return x;
}

Extended fromNative(long double x) {
    Extended a;
    std::memcpy(&a.significand, &x, 8);
    std::memcpy(&a.signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return a;
}

inline void clearStatus() { asm volatile("fnclex" ::: "memory"); }

inline ArithFlags readStatus() {
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status)::"memory");
    return static_cast<ArithFlags>(status & 0x3F);
}

// The operands go through volatile memory so that the compiler neither folds the
// operation nor moves it out from between the status accesses.
template <typename Op>
Extended binary(Extended a, Extended b, ArithFlags& flags, Op op) {
    volatile long double x = toNative(a);
    volatile long double y = toNative(b);
    clearStatus();
    volatile long double r = op(x, y);
    flags |= readStatus();
    return fromNative(r);
}

Extended add(Extended a, Extended b, ArithFlags& flags) {
    return binary(a, b, flags, [](long double x, long double y) { return x + y; });
}
Extended subtract(Extended a, Extended b, ArithFlags& flags) {
    return binary(a, b, flags, [](long double x, long double y) { return x - y; });
}
Extended multiply(Extended a, Extended b, ArithFlags& flags) {
    return binary(a, b, flags, [](long double x, long double y) { return x * y; });
}
Extended divide(Extended a, Extended b, ArithFlags& flags) {
    return binary(a, b, flags, [](long double x, long double y) { return x / y; });
}

Extended roundToIntegral(Extended a, ArithFlags& flags) {
    long double x = toNative(a);
    long double r;
    clearStatus();
    asm volatile("frndint" : "=t"(r) : "0"(x));
    flags |= readStatus();
    return fromNative(r);
}

Ordering compare(Extended a, Extended b, ArithFlags& flags) {
    long double x = toNative(a);
    long double y = toNative(b);
    std::uint16_t status = 0;
    clearStatus();
    // fcom compares st(0) with st(1): C0 set for st(0) < st(1), C3 for equal, all
    // three of C0, C2, C3 for unordered.
    asm volatile("fcom %%st(1)\n\tfnstsw %0" : "=m"(status) : "t"(x), "u"(y) : "memory");
    flags |= static_cast<ArithFlags>(status & 0x3F);
    const bool c0 = status & 0x0100, c2 = status & 0x0400, c3 = status & 0x4000;
    if (c0 && c2 && c3) return Ordering::unordered;
    if (c3) return Ordering::equal;
    if (c0) return Ordering::less;
    return Ordering::greater;
}

Extended fromSingle(Single a, ArithFlags& flags) {
    std::uint32_t bits = a.bits;
    long double r;
    clearStatus();
    asm volatile("flds %1" : "=t"(r) : "m"(bits) : "memory");
    flags |= readStatus();
    return fromNative(r);
}

Single toSingle(Extended a, ArithFlags& flags) {
    long double x = toNative(a);
    std::uint32_t bits = 0;
    clearStatus();
    asm volatile("fsts %0" : "=m"(bits) : "t"(x) : "memory");
    flags |= readStatus();
    return Single{bits};
}

std::int16_t toInt16(Extended a, ArithFlags& flags) {
    long double x = toNative(a);
    std::int16_t r = 0;
    clearStatus();
    asm volatile("fists %0" : "=m"(r) : "t"(x) : "memory");
    flags |= readStatus();
    return r;
}

std::int32_t toInt32(Extended a, ArithFlags& flags) {
    long double x = toNative(a);
    std::int32_t r = 0;
    clearStatus();
    asm volatile("fistl %0" : "=m"(r) : "t"(x) : "memory");
    flags |= readStatus();
    return r;
}

constexpr ExtendedUnit unit{
    "native x87", add,      subtract,   multiply, divide,  roundToIntegral,
    compare,      fromSingle, toSingle, toInt16,  toInt32,
};

}  // namespace

const ExtendedUnit* nativeUnit() { return &unit; }

void setNativeControlWord() {
    // Precision 64 bits, rounding to nearest, every exception masked.
    const std::uint16_t controlWord = 0x037F;
    asm volatile("fldcw %0" ::"m"(controlWord) : "memory");
}

}  // namespace zerlo

#else

namespace zerlo {
const ExtendedUnit* nativeUnit() { return nullptr; }
void setNativeControlWord() {}
}  // namespace zerlo

#endif
