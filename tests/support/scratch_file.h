// Files the tests write: in the temporary folder, under names of this process alone, so
// that suites run side by side (the cross builds) never share one.
#pragma once

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace zerlo::testing {

inline std::string scratchPath(const std::string& name) {
    return ::testing::TempDir() + "zerlo-" + std::to_string(getpid()) + "-" + name;
}

}  // namespace zerlo::testing
