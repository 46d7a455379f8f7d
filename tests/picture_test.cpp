#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/picture/cell_reader.h"
#include "machine/display/text_cells.h"
#include "support/golden_files.h"
#include "support/headless_run.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::compareWithGolden;
using testing::compareWithGoldenText;
using testing::rowText;
using testing::runScript;

// Each case of tests/golden, with the native arithmetic where the build has it and with
// the portable one (87=N): the same picture, which is the reference picture, and its text
// rows, which are the reference text.
class Pictures : public ::testing::TestWithParam<testing::GoldenCase> {};

TEST_P(Pictures, MatchTheReferenceWithEitherArithmetic) {
    const testing::GoldenCase& c = GetParam();
    const auto native = runScript(c.script, c.environment);
    ASSERT_NE(native.picture, nullptr);
    EXPECT_EQ(compareWithGolden(c.name, *native.picture), "");
    EXPECT_EQ(compareWithGoldenText(c.name, screenText(*native.picture)), "");
    std::vector<std::string> portableEnvironment = c.environment;
    portableEnvironment.push_back("87=N");
    const auto portable = runScript(c.script, portableEnvironment);
    ASSERT_NE(portable.picture, nullptr);
    EXPECT_TRUE(portable.picture->pixels == native.picture->pixels) << "87=N draws another picture";
}

INSTANTIATE_TEST_SUITE_P(Headless, Pictures, ::testing::ValuesIn(testing::goldenCases()),
                         [](const ::testing::TestParamInfo<testing::GoldenCase>& test) {
                             std::string name = test.param.name;
                             for (char& ch : name) ch = ch == '-' ? '_' : ch;
                             return name;
                         });

bool cellHoldsText(int y) {
    // Rows 1, 2 and 20 hold the prompts, the scan position and the verdict.
    const int row = textRowOfPixel(y);
    return row == 1 || row == 2 || row == 20;
}

TEST(Trace, AllZeroCoefficientsLightEveryGridPoint) {
    const auto run = runScript(" 0,0,0,0,0,0\n");
    ASSERT_NE(run.picture, nullptr);
    const Surface& s = *run.picture;
    for (int y = 1; y < screenHeight; ++y) {
        if (cellHoldsText(y)) continue;
        for (int x = 100; x <= 498; x += 2) ASSERT_EQ(s.at(x, y), 15) << x << "," << y;
        // Between the grid columns only the axes are drawn.
        if (y != 100) {
            ASSERT_EQ(s.at(101, y), 0) << y;
        }
    }
    EXPECT_EQ(s.at(102, 0), 0);  // pixel row 0 is Y = 10, never visited
}

TEST(Trace, NoRealPointPlotsNothingButTheProgressRunsToTheEnd) {
    const auto run = runScript(" 1,0,1,0,0,1\n");
    ASSERT_NE(run.picture, nullptr);
    const Surface& s = *run.picture;
    for (int y = 24; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (cellHoldsText(y) || x == 300 || (y == 100 && x >= 100 && x <= 500)) continue;
            ASSERT_EQ(s.at(x, y), 0) << x << "," << y;
        }
    }
    const std::string row2 = rowText(s, 2);
    EXPECT_EQ(row2.substr(0, 25), " 9.900003   9.900003     ");
    EXPECT_EQ(row2.substr(25, 16), "Ancora? (S/N) ? ");
}

TEST(Trace, TheEllipseLiesAroundTheOrigin) {
    const auto run = runScript(" 0.2,0,4,0,0,-1\n");
    ASSERT_NE(run.picture, nullptr);
    const Surface& s = *run.picture;
    int left = screenWidth, right = 0, top = screenHeight, bottom = 0;
    for (int y = 24; y < 150; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (s.at(x, y) == 0 || x == 300 || y == 100) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The band |F| < 0.35 reaches 0.2·X² < 1.35 and 4·Y² < 1.35: |X| < 2.6 and
    // |Y| < 0.59, so the outermost grid points are X = ±2.5 and Y = ±0.5.
    EXPECT_EQ(left, 250);
    EXPECT_EQ(right, 350);
    EXPECT_EQ(top, 95);
    EXPECT_EQ(bottom, 105);
}

}  // namespace
}  // namespace zerlo
