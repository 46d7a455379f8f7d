// The x87 unit as the arithmetic layer drives it: the same instructions as the native
// unit, reporting only the fault flags.
#pragma once

#include "machine/x87/extended.h"

namespace zerlo {

// The native unit's operations with the same results, whose flags are only the faults
// (x87::faultFlags: invalid operation, division by zero, overflow); nullptr when this
// build has no native unit. Clearing the x87 exception flags costs several times the
// operation itself once the inexact flag is set, and nearly every operation sets it:
// these forms clear the status only around a fault, and leave inexact, underflow and
// denormal to accumulate unread.
const ExtendedUnit* nativeFaultUnit();

}  // namespace zerlo
