/*
 * Types coefficients into headless runs and reads the verdict back from the characters drawn on
 * row 20 of the picture. The space that opens each script leaves the help screen; the line after
 * it answers the coefficient prompt. The tests of the verdicts and of overflow run each case once
 * per environment in units, so both have to give the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/headless_run.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::rowText;
using testing::runScript;

// Both arithmetic units: the processor's (where the build has it) and the portable one.
const std::vector<std::vector<std::string>> units{{}, {"87=N"}};

// The third case has a seventh number. The sixth, 0, is a33, so the determinant is -a33 = 0 and
// the hyperbola is degenerate; with the final 1 as a33 it would be -1.
TEST(Classification, VerdictOnRow20) {
    struct Case {
        const char* coefficients;
        const char* verdict;
    };
    for (const Case& c : {
             Case{"1,0,0,0,-1,0", "parabola non degenere"},
             Case{"0.2,0,4,0,0,-1", "ellisse non degenere"},
             Case{"0,1,0,0,0,0,1", "iperbole degenere"},
             Case{"1,0,0,0,0,0", "parabola degenere"},
             Case{"1,0,1,0,0,1", "ellisse non degenere"},
             // det2 is exactly 2^-25 in extended precision; single precision would give 0.
             Case{"3,1,0.33333334,0,0,0", "ellisse degenere"},
         }) {
        for (const auto& environment : units) {
            const auto run = runScript(std::string(" ") + c.coefficients + "\n", environment);
            ASSERT_NE(run.picture, nullptr);
            const std::string row = rowText(*run.picture, 20);
            // The blank after the verdict is compared too, so longer text with the same beginning
            // fails.
            EXPECT_EQ(row.substr(0, std::string(c.verdict).size() + 1),
                      std::string(c.verdict) + " ")
                << c.coefficients;
        }
    }
}

TEST(Classification, EmptyLineIsAllZeroAndTheCurveCoversTheVerdict) {
    // Every grid point is lit, from pixel column 100 (text column 13) on.
    const auto run = runScript(" \n");
    ASSERT_NE(run.picture, nullptr);
    EXPECT_EQ(rowText(*run.picture, 20).substr(0, 12), "parabola deg");
}

// The first verdict, "ellisse non degenere", is 20 characters long. The 21 of "parabola non
// degenere" cover it, while the 17 of "parabola degenere" leave its last three, "ere", standing.
TEST(Classification, ANewVerdictOverwritesOnlyAsFarAsItReaches) {
    const auto run = runScript(" 0.2,0,4,0,0,-1\ns\n1,0,0,0,-1,0\n");
    ASSERT_NE(run.picture, nullptr);
    EXPECT_EQ(rowText(*run.picture, 20).substr(0, 21), "parabola non degenere");
    const auto degenerate = runScript(" 0.2,0,4,0,0,-1\ns\n1,0,0,0,0,0\n");
    EXPECT_EQ(degenerate.picture ? rowText(*degenerate.picture, 20).substr(0, 21) : "",
              "parabola degenereere ");
}

// Single precision ends near 3.4e38: three factors of 1e13 make 1e39 and stop the run at 560, 1e20
// times 1e20 makes 1e40 and stops it at 591.
TEST(Classification, OverflowingDeterminantsEndTheRunBeforeTheVerdict) {
    struct Case {
        const char* coefficients;
        const char* message;
        int messageRow;
    };
    for (const Case& c : {
             Case{"1e13,0,1e13,0,0,1e13", "Error 6 at pgm-ctr: 560", 3},
             Case{"1e20,0,1e20,0,0,0", "Error 6 at pgm-ctr: 591", 3},
             Case{"1e37,0,0,0,0,0", "Error 6 at pgm-ctr: 950", 22},
             Case{"4e36,0,0,0,0,0", "Error 6 at pgm-ctr: 950", 22},
         }) {
        for (const auto& environment : units) {
            const auto run = runScript(std::string(" ") + c.coefficients + "\n", environment);
            EXPECT_EQ(run.output, std::string(c.message) + "\n") << c.coefficients;
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.text.at(c.messageRow, 1).character, 'E') << c.coefficients;
            ASSERT_NE(run.picture, nullptr);
            const std::string row20 = rowText(*run.picture, 20);
            // A message on row 3 means that the run stopped with row 20 still blank, one on row 22
            // that the verdict was already drawn.
            if (c.messageRow == 3) {
                EXPECT_EQ(row20.substr(0, 8), std::string(8, ' ')) << c.coefficients;
            } else {
                EXPECT_EQ(row20.substr(0, 18), "parabola degenere ") << c.coefficients;
            }
        }
    }
}

}  // namespace
}  // namespace zerlo
