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

namespace {
std::vector<FaultKind> recordedFaults;
void recordFault(FaultKind kind, OperationClass) { recordedFaults.push_back(kind); }
}  // namespace

FaultLog::FaultLog() {
    recordedFaults.clear();
    setFaultHandler(recordFault);
}
FaultLog::~FaultLog() { setFaultHandler(nullptr); }

const std::vector<FaultKind>& FaultLog::faults() const { return recordedFaults; }
void FaultLog::clear() { recordedFaults.clear(); }

}  // namespace zerlo::testing
