// Running arithmetic tests on every Extended unit of the build, and watching faults.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/arithmetic.h"
#include "support/build_units.h"
#include "support/extended_print.h"
#include "support/fault_log.h"

namespace zerlo::testing {

// The unit's tag (build_units.h), for parameterised test names.
std::string unitTestName(const ::testing::TestParamInfo<const ExtendedUnit*>& info);

// A test that runs on the unit of its parameter, under the run's arithmetic settings.
class OnEachUnit : public ::testing::TestWithParam<const ExtendedUnit*> {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    const ExtendedUnit* previous_ = nullptr;
};

}  // namespace zerlo::testing
