// The processor's x87 unit, where the compiler's long double is the 80-bit format.
//
// Each operation is one asm statement: it clears the exception flags, loads its
// operands from memory, runs the instruction, stores the result to memory and reads the
// status word (ZERLO_X87). Keeping all of it in one statement means the compiler can neither fold
// the operation nor move other x87 code in between, at any optimisation level or under
// instrumentation. The stack registers it uses are declared clobbered, which keeps them
// free. Every exception stays masked (setNativeControlWord): faults come back as flags.
#include <cstddef>

#include "machine/x87/extended.h"
#include "machine/x87/x87_status.h"

#if defined(ZERLO_NATIVE_X87)

namespace zerlo {
namespace {

// fldt and fstpt read and write the ten bytes of the memory format: the significand
// then the sign and exponent, little-endian, which is how Extended is laid out.
static_assert(offsetof(Extended, significand) == 0);
static_assert(offsetof(Extended, signExponent) == 8);

constexpr std::uint16_t exceptionBits = 0x3F;

ArithFlags exceptions(std::uint16_t status) {
    return static_cast<ArithFlags>(status & exceptionBits);
}

// Clears the exception flags, runs `instructions` (which load the operands, compute,
// store the result to %[r] and leave the stack as they found it), reads the status word
// and adds its exception bits to `flags`. The operands are the asm inputs that follow.
// fnclex waits for the unit to drain and costs several operations, so it runs only when
// a flag is actually set.
#define ZERLO_X87(instructions, result, ...)                             \
    std::uint16_t status, before;                                        \
    asm volatile(                                                        \
        "fnstsw %[before]\n\t"                                           \
        "testb $0x3F, %[before]\n\t"                                     \
        "jz 1f\n\t"                                                      \
        "fnclex\n"                                                       \
        "1:\n\t" instructions                                            \
        "\n\t"                                                           \
        "fnstsw %[status]"                                               \
        : [r] "=m"(result), [status] "=m"(status), [before] "=m"(before) \
        : __VA_ARGS__                                                    \
        : "st", "st(1)", "cc");                                          \
    flags |= exceptions(status)

// st(0) = a, st(1) = b; `op` is a non-popping form with st(0) as destination, so that
// st(0) = st(0) op st(1) = a op b. (The popping and st(i)-destination forms of fsub and
// fdiv are the ones whose AT&T spelling is reversed.)
#define ZERLO_X87_BINARY(op)                                                    \
    Extended r;                                                                 \
    ZERLO_X87("fldt %[b]\n\tfldt %[a]\n\t" op "\n\tfstpt %[r]\n\tfstp %%st(0)", \
              r, [a] "m"(a), [b] "m"(b));                                       \
    return r

Extended add(Extended a, Extended b, ArithFlags& flags) { ZERLO_X87_BINARY("fadd %%st(1), %%st"); }
Extended subtract(Extended a, Extended b, ArithFlags& flags) {
    ZERLO_X87_BINARY("fsub %%st(1), %%st");
}
Extended multiply(Extended a, Extended b, ArithFlags& flags) {
    ZERLO_X87_BINARY("fmul %%st(1), %%st");
}
Extended divide(Extended a, Extended b, ArithFlags& flags) {
    ZERLO_X87_BINARY("fdiv %%st(1), %%st");
}

Extended roundToIntegral(Extended a, ArithFlags& flags) {
    Extended r;
    ZERLO_X87("fldt %[a]\n\tfrndint\n\tfstpt %[r]", r, [a] "m"(a));
    return r;
}

Ordering compare(Extended a, Extended b, ArithFlags& flags) {
    // fcompp compares st(0) = a with st(1) = b and pops both; C0 is set for a < b, C3 for
    // equal, all three of C0, C2, C3 for unordered. Nothing is stored.
    std::uint16_t unused;
    ZERLO_X87("fldt %[b]\n\tfldt %[a]\n\tfcompp", unused, [a] "m"(a), [b] "m"(b));
    return orderingOfStatus(status);
}

Extended fromSingle(Single a, ArithFlags& flags) {
    Extended r;
    ZERLO_X87("flds %[a]\n\tfstpt %[r]", r, [a] "m"(a.bits));
    return r;
}

Single toSingle(Extended a, ArithFlags& flags) {
    Single r;
    ZERLO_X87("fldt %[a]\n\tfstps %[r]", r.bits, [a] "m"(a));
    return r;
}

std::int16_t toInt16(Extended a, ArithFlags& flags) {
    std::int16_t r;
    ZERLO_X87("fldt %[a]\n\tfistps %[r]", r, [a] "m"(a));
    return r;
}

std::int32_t toInt32(Extended a, ArithFlags& flags) {
    std::int32_t r;
    ZERLO_X87("fldt %[a]\n\tfistpl %[r]", r, [a] "m"(a));
    return r;
}

#undef ZERLO_X87_BINARY
#undef ZERLO_X87

constexpr ExtendedUnit unit{
    "native x87", add,        subtract, multiply, divide,  roundToIntegral,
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
