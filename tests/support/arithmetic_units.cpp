#include "support/arithmetic_units.h"

#include <cctype>

namespace zerlo::testing {

std::vector<const ExtendedUnit*> availableUnits() {
    std::vector<const ExtendedUnit*> units{&portableUnit()};
    if (nativeUnit() != nullptr) units.push_back(nativeUnit());
    return units;
}

std::string unitTestName(const ::testing::TestParamInfo<const ExtendedUnit*>& info) {
    std::string name;
    for (const char* c = info.param->name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name.push_back(*c);
    }
    return name;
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
void recordFault(FaultKind kind, OperationClass) {
    recordedFaults.push_back(kind);
}
}  // namespace

FaultLog::FaultLog() {
    recordedFaults.clear();
    setFaultHandler(recordFault);
}
FaultLog::~FaultLog() {
    setFaultHandler(nullptr);
}

const std::vector<FaultKind>& FaultLog::faults() const {
    return recordedFaults;
}
void FaultLog::clear() {
    recordedFaults.clear();
}

}  // namespace zerlo::testing
