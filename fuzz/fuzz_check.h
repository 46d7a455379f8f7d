// Checks inside fuzz targets: a failed check prints what went wrong and aborts, which
// libFuzzer reports as a crash (and saves the input) and the replay test as a failure.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zerlo::fuzz {

[[noreturn]] inline void failCheck(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace zerlo::fuzz

// FUZZ_CHECK(condition, description): `description` is any expression convertible to
// std::string, evaluated only when the check fails.
#define FUZZ_CHECK(condition, description)                                             \
    do {                                                                               \
        if (!(condition)) ::zerlo::fuzz::failCheck(__FILE__, __LINE__, (description)); \
    } while (false)
