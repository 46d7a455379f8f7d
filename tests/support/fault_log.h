// Watching the faults that the arithmetic hands over.
#pragma once

#include <vector>

#include "console/arithmetic.h"

namespace zerlo::testing {

// The thread's fault recorder while it lives: collects the kinds of the faults handed to it.
class FaultLog final : public FaultRecorder {
public:
    FaultLog() { setFaultRecorder(this); }
    ~FaultLog() { setFaultRecorder(nullptr); }
    FaultLog(const FaultLog&) = delete;
    FaultLog& operator=(const FaultLog&) = delete;

    void recordFault(FaultKind kind, OperationClass) override { faults_.push_back(kind); }
    const std::vector<FaultKind>& faults() const { return faults_; }
    void clear() { faults_.clear(); }

private:
    std::vector<FaultKind> faults_;
};

}  // namespace zerlo::testing
