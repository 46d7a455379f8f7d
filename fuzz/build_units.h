// The Extended units of this build, for targets that run every check on each of them.
#pragma once

#include <vector>

#include "machine/x87/extended.h"

namespace zerlo::fuzz {

// The portable unit, then the native x87 unit where the build has one (its control word
// set to the run's precision and rounding).
inline const std::vector<const ExtendedUnit*>& buildUnits() {
    static const std::vector<const ExtendedUnit*> units = [] {
        setNativeControlWord();
        std::vector<const ExtendedUnit*> all{&portableUnit()};
        if (nativeUnit() != nullptr) all.push_back(nativeUnit());
        return all;
    }();
    return units;
}

}  // namespace zerlo::fuzz
