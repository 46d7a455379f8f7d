/*
 * Runs each test on its parameter's unit: SetUp remembers the current unit and TearDown selects it
 * again, both then applying the standard settings.
 */
#include "support/arithmetic_units.h"

namespace zerlo::testing {

std::string unitTestName(const ::testing::TestParamInfo<const ExtendedUnit*>& info) {
    return tagOf(*info.param);
}

void OnEachUnit::SetUp() {
    previous_ = &currentUnit();
    selectUnit(*GetParam());
    applySettings(standardSettings);
}

void OnEachUnit::TearDown() {
    selectUnit(*previous_);
    applySettings(standardSettings);
}

}  // namespace zerlo::testing
