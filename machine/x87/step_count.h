// The arithmetic steps taken: every Extended operation of the thread's program counts one,
// as a period machine spends its time on them. Pacing to such a machine reads this clock.
#pragma once

#include <cstdint>

#include "machine/x87/extended.h"
#include "machine/x87/specialize.h"

namespace zerlo {

// The arithmetic's state that every operation reads, one block per thread, as the x87
// control word it models belongs to a thread: an operation finds all of it with one
// look-up of arithmeticThread().
struct ArithmeticThread {
    std::uint64_t steps = 0;
    const ExtendedUnit* selectedUnit = nullptr;  // nullptr until the thread's first operation
    // What the operations call: the selected unit, or for the native one its fault form.
    const ExtendedUnit* computingUnit = nullptr;
    // The flags that are faults under the installed settings.
    ArithFlags faultMask = x87::faultFlags;
};

}  // namespace zerlo

// arithmeticThread(), the calling thread's block, from the storage the build names for
// the system: a thread_local where the compiler has native thread-local storage; a
// Windows TLS slot with mingw-w64, whose thread_local is emulated by a library call on
// every access.
#include ZERLO_ARITHMETIC_THREAD_STORAGE

namespace zerlo {

inline std::uint64_t& arithmeticSteps() { return arithmeticThread().steps; }

}  // namespace zerlo
