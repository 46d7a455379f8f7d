#include <gtest/gtest.h>

#include <string>

#include "support/headless_run.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::cellShows;
using testing::rowText;
using testing::runScript;

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(Driver, HelpScreenWithAnEmptyScript) {
    const auto run = runScript("");
    ASSERT_NE(run.picture, nullptr);
    const Surface& s = *run.picture;
    EXPECT_EQ(trimmed(rowText(s, 1)),
              "Zerlo - disegnatore di coniche (parabole, ellissi, iperboli)");
    EXPECT_FALSE(trimmed(rowText(s, 2)).empty());
    // Row 3 holds the "è" of code page 437 in column 21.
    EXPECT_EQ(trimmed(rowText(s, 3)), "L'equazione di base ? del tipo:");
    EXPECT_TRUE(cellShows(s, 3, 21, 138));
    EXPECT_EQ(trimmed(rowText(s, 4)), "");
    EXPECT_EQ(trimmed(rowText(s, 5)), "a11*x^2+2a12*xy+a22*y^2+2a13*x+2a23*y+a33");
    EXPECT_EQ(trimmed(rowText(s, 6)), "");
    EXPECT_EQ(trimmed(rowText(s, 7)), "Premi un tasto per continuare...");
    EXPECT_EQ(trimmed(rowText(s, 8)), "Ti verranno richiesti i 6 coefficienti");
    EXPECT_EQ(trimmed(rowText(s, 9)), "");
    EXPECT_EQ(trimmed(rowText(s, 10)), "Esempi: 1,0,0,0,-1,0    parabola");
    EXPECT_EQ(trimmed(rowText(s, 11)), "        0.2,0,4,0,0,-1  ellisse");
    EXPECT_EQ(trimmed(rowText(s, 12)), "        0,1,0,0,0,0,1   iperbole");
    for (int row = 13; row <= 25; ++row) EXPECT_EQ(trimmed(rowText(s, row)), "") << row;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Driver, AnyKeyLeavesTheHelpScreenForThePrompt) {
    for (const char* key : {"x", "{F1}", "{Left}", "{Enter}"}) {
        const auto run = runScript(key);
        ASSERT_NE(run.picture, nullptr);
        EXPECT_EQ(rowText(*run.picture, 1).substr(0, 25), "a11,a12,a22,a13,a23,a33? ") << key;
    }
}

TEST(Driver, TheTypedTextStartsInColumn26AndTheAnswerPromptFollowsTheScan) {
    const auto typing = runScript(" 1,2");
    EXPECT_EQ(rowText(*typing.picture, 1).substr(0, 28), "a11,a12,a22,a13,a23,a33? 1,2");
    EXPECT_TRUE(testing::cellShows(*typing.picture, 1, 29, 219))
        << "the block cursor after the text";
    const auto answering = runScript(" 1,0,1,0,0,1\n");
    const std::string row2 = rowText(*answering.picture, 2);
    EXPECT_EQ(row2.substr(0, 25), " 9.900003   9.900003     ");
    EXPECT_EQ(row2.substr(25, 16), "Ancora? (S/N) ? ");
}

TEST(Driver, YesAnswersStartAnotherPassOnTheSamePicture) {
    for (const char* answer : {"s", "S", "   s", "s,n", "\"s\""}) {
        const auto run = runScript(std::string(" 1,0,1,0,0,1\n") + answer + "\n7");
        ASSERT_NE(run.picture, nullptr);
        // The new prompt is on row 1 from column 1, with the typed 7.
        EXPECT_EQ(rowText(*run.picture, 1).substr(0, 26), "a11,a12,a22,a13,a23,a33? 7") << answer;
    }
}

}  // namespace
}  // namespace zerlo
