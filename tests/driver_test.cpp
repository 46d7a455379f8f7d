/*
 * Feeds scripted keys to whole headless runs and follows them from the help screen through the
 * coefficient prompt and the scan to the question for another pass. A run ends when its script
 * runs out, so each script is cut where the screen is to be examined. The last test reads no
 * picture: it logs the states that the program reports to its host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/picture/cell_reader.h"
#include "plotter/program.h"
#include "support/headless_run.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::cellShows;
using testing::rowText;
using testing::runScript;

// The help screen's rows are the golden text help.txt (picture_test.cpp).
TEST(Driver, HelpScreenWithAnEmptyScript) {
    const auto run = runScript("");
    ASSERT_NE(run.picture, nullptr);
    // "è" is the byte 138 of code page 437.
    EXPECT_TRUE(cellShows(*run.picture, 3, 21, 138));
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitCode, 0);
}

// Function and cursor keys have to work as well as characters. The prompt is 25 characters long,
// blank included, which is why typed text starts in column 26.
TEST(Driver, AnyKeyLeavesTheHelpScreenForThePrompt) {
    for (const char* key : {"x", "{F1}", "{Left}", "{Enter}"}) {
        const auto run = runScript(key);
        ASSERT_NE(run.picture, nullptr);
        EXPECT_EQ(rowText(*run.picture, 1).substr(0, 25), "a11,a12,a22,a13,a23,a33? ") << key;
    }
}

TEST(Driver, TheTypedTextStartsInColumn26AndTheAnswerPromptFollowsTheScan) {
    // The space is used up by the help screen, so "1,2" fills columns 26 to 28 and the cursor
    // stands in 29.
    const auto typing = runScript(" 1,2");
    EXPECT_EQ(rowText(*typing.picture, 1).substr(0, 28), "a11,a12,a22,a13,a23,a33? 1,2");
    EXPECT_EQ(readCell(*typing.picture, 1, 29), (CellContent{CellKind::invertedGlyph, ' '}))
        << "the block cursor after the text";
    const auto answering = runScript(" 1,0,1,0,0,1\n");
    // The scan leaves its two numbers in the first 25 columns, and the question follows them in
    // the same row.
    const std::string row2 = rowText(*answering.picture, 2);
    EXPECT_EQ(row2.substr(0, 25), " 9.900003   9.900003     ");
    EXPECT_EQ(row2.substr(25, 16), "Ancora? (S/N) ? ");
}

TEST(Driver, YesAnswersStartAnotherPassOnTheSamePicture) {
    // Case, leading blanks and quotes make no difference, and of "s,n" the first item decides. The
    // 7 shows up after the prompt only if the answer counted as yes.
    for (const char* answer : {"s", "S", "   s", "s,n", "\"s\""}) {
        const auto run = runScript(std::string(" 1,0,1,0,0,1\n") + answer + "\n7");
        ASSERT_NE(run.picture, nullptr);
        // The new prompt is on row 1 from column 1, with the typed 7.
        EXPECT_EQ(rowText(*run.picture, 1).substr(0, 26), "a11,a12,a22,a13,a23,a33? 7") << answer;
    }
}

// A headless run that writes down each state its host is told, as "step position error".
class StateLog final : public HeadlessFrontEnd {
public:
    // The base class is constructed before output_, so its constructor may keep this address but
    // not yet use the string.
    explicit StateLog(std::string_view script)
        : HeadlessFrontEnd(testing::keysOf(script), {}, &output_) {}
    void stateChanged(const ProgramState& state) override {
        // Indexed by the value of state.step, so the names have to stay in the order of its
        // enumerators.
        static constexpr const char* steps[] = {"computing", "key", "numbers", "text", "stopped"};
        std::string entry = steps[static_cast<int>(state.step)];
        // Both zero leaves the bare name, so "stopped" is a normal end and "stopped 462 6" is
        // error 6 at 462.
        if (state.position != 0 || state.error != 0)
            entry += " " + std::to_string(state.position) + " " + std::to_string(state.error);
        log.push_back(entry);
    }
    std::vector<std::string> log;

private:
    std::string output_;
};

// After s the program is back at 450 waiting for numbers, and the end of the script stops it
// there; after n it computes once more and stops by itself.
TEST(Driver, TheHostIsToldWhatTheProgramReadsAndWhereItStopped) {
    const struct {
        const char* script;
        std::vector<std::string> states;
    } cases[] = {
        {"", {"key 300 0", "stopped"}},
        {" 1,0,1,0,0,1\ns\n",
         {"key 300 0", "computing", "numbers 450 0", "computing", "text 1240 0", "computing",
          "numbers 450 0", "stopped"}},
        {" 1,0,1,0,0,1\nn\n",
         {"key 300 0", "computing", "numbers 450 0", "computing", "text 1240 0", "computing",
          "stopped"}},
        {" 1e39\n", {"key 300 0", "computing", "numbers 450 0", "computing", "stopped 462 6"}},
        {" 1e13,0,1e13,0,0,1e13\n",
         {"key 300 0", "computing", "numbers 450 0", "computing", "stopped 560 6"}},
    };
    for (const auto& c : cases) {
        StateLog run(c.script);
        runProgram(run.platform());
        EXPECT_EQ(run.log, c.states) << c.script;
    }
}

}  // namespace
}  // namespace zerlo
