// The arithmetic's per-thread block as a thread_local, for compilers with native
// thread-local storage (one load at a fixed offset from the thread pointer).
#pragma once

namespace zerlo {

// (constinit: other files reach it without a call to a thread-local initialiser.)
inline constinit thread_local ArithmeticThread arithmeticThreadBlock;

inline ArithmeticThread& arithmeticThread() { return arithmeticThreadBlock; }

}  // namespace zerlo
