// A pass allocates nothing. Every operator new of this test binary is counted, and a
// run of three passes must make exactly as many calls as a run of one: the set-up of a
// run and its end cancel out, two more passes must add none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "console/console.h"
#include "frontends/headless/headless_front_end.h"
#include "plotter/program.h"
#include "support/test_console.h"

namespace {

std::atomic<std::size_t> allocations{0};

void* countedAllocation(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
    if (void* block = countedAllocation(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace zerlo {
namespace {

std::string ellipsePasses(int passes) {
    std::string script = " ";
    for (int pass = 1; pass <= passes; ++pass)
        script += pass < passes ? "0.2,0,4,0,0,-1\ns\n" : "0.2,0,4,0,0,-1\nn\n";
    return script;
}

// The operator new calls of a whole run of `passes` passes of the ellipse.
std::size_t allocationsOfRun(int passes, const std::vector<std::string>& environment) {
    std::string output;
    HeadlessFrontEnd platform(testing::keysOf(ellipsePasses(passes)), environment, &output);
    const std::size_t before = allocations.load();
    const int exitCode = runProgram(platform.platform());
    const std::size_t made = allocations.load() - before;
    // Every key was taken and the run ended normally: all the passes were made.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(platform.keysLeft(), 0u);
    EXPECT_TRUE(output.empty()) << output;
    return made;
}

TEST(Allocation, APassAllocatesNothing) {
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"87=N"}}) {
        SCOPED_TRACE(environment.empty() ? "native arithmetic" : "portable arithmetic");
        const std::size_t onePass = allocationsOfRun(1, environment);
        // The set-up allocates (the picture kept at the end, for one), so the counter
        // is seen to count.
        EXPECT_GT(onePass, 0u);
        EXPECT_EQ(allocationsOfRun(3, environment), onePass);
    }
}

}  // namespace
}  // namespace zerlo
