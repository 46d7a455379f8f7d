// The arithmetic's per-thread block in a Windows TLS slot. GCC for mingw-w64 has only
// emulated thread-local storage: every access to a thread_local calls into the run-time
// (pthread_getspecific behind a lock), and the arithmetic reads its block on every
// operation. A slot of the system's own is read with one call (TlsGetValue returns the
// thread's entry of its slot table).
#include <windows.h>

#include "machine/x87/step_count.h"

namespace zerlo {
namespace {

DWORD blockSlot() {
    static const DWORD slot = TlsAlloc();
    return slot;
}

// The block itself: an emulated thread_local, reached only when the slot is empty (the
// thread's first operation, or no slot to be had). Its storage is made by the run-time
// without operator new, and given back when the thread ends.
thread_local ArithmeticThread ownBlock;

ArithmeticThread& slotBlock() {
    TlsSetValue(blockSlot(), &ownBlock);
    return ownBlock;
}

}  // namespace

ArithmeticThread& arithmeticThread() {
    if (void* block = TlsGetValue(blockSlot())) [[likely]]
        return *static_cast<ArithmeticThread*>(block);
    return slotBlock();
}

}  // namespace zerlo
