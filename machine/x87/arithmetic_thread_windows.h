// The arithmetic's per-thread block on Windows: in a TLS slot of the system's own
// (arithmetic_thread_windows.cpp), since mingw-w64's thread_local is emulated.
#pragma once

namespace zerlo {

ArithmeticThread& arithmeticThread();

}  // namespace zerlo
