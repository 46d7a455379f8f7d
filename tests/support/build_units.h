// The Extended units of this build, the one list that tests, fuzz targets, benchmarks and
// checks run on.
#pragma once

#include <ostream>
#include <vector>

#include "machine/x87/extended.h"
#include "machine/x87/native_fault_unit.h"
#include "machine/x87/specialize.h"

namespace zerlo::testing {

struct BuildUnit {
    const ExtendedUnit* unit;
    const char* tag;           // in test and benchmark names
    ArithFlags reportedFlags;  // the flags it raises; two units agree on those both report
    bool selectable;           // for selectUnit: the arithmetic layer picks the fault form itself
};

inline void PrintTo(const BuildUnit& unit, std::ostream* out) { *out << unit.tag; }

// The portable unit (which never raises the denormal flag), then, where the build has
// them, the native x87 unit and its fault form. The first call sets the native control
// word of its thread to the run's precision and rounding.
inline const std::vector<BuildUnit>& buildUnits() {
    static const std::vector<BuildUnit> units = [] {
        setNativeControlWord();
        std::vector<BuildUnit> all{{&portableUnit(), "portable",
                                    static_cast<ArithFlags>(x87::exceptionBits & ~flagDenormal),
                                    true}};
        if (nativeUnit() != nullptr) {
            all.push_back({nativeUnit(), "native", x87::exceptionBits, true});
            all.push_back({nativeFaultUnit(), "nativeFaults", x87::faultFlags, false});
        }
        return all;
    }();
    return units;
}

// The units an arithmetic test or a run selects: the portable one and the native one.
inline const std::vector<const ExtendedUnit*>& selectableUnits() {
    static const std::vector<const ExtendedUnit*> units = [] {
        std::vector<const ExtendedUnit*> selectable;
        for (const BuildUnit& u : buildUnits()) {
            if (u.selectable) selectable.push_back(u.unit);
        }
        return selectable;
    }();
    return units;
}

// The tag of a unit of this build; the unit's own name for any other.
inline const char* tagOf(const ExtendedUnit& unit) {
    for (const BuildUnit& u : buildUnits()) {
        if (u.unit == &unit) return u.tag;
    }
    return unit.name;
}

}  // namespace zerlo::testing
