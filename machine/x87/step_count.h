// The arithmetic steps taken: every Extended operation of the thread's program counts one,
// as a period machine spends its time on them. Pacing to such a machine reads this clock.
#pragma once

#include <cstdint>

namespace zerlo {

// Per thread, as the unit's state is. (constinit: other files reach it without a call to
// a thread-local initialiser.)
inline constinit thread_local std::uint64_t arithmeticSteps = 0;

}  // namespace zerlo
