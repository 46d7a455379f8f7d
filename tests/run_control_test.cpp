/*
 * Tests how a run starts, fails and stops: reading settings from environment entries, mapping
 * arithmetic faults to error numbers, wording the error message, and the checks made at start-up.
 * A fault is first recorded as pending and becomes an error at the next poll or failing service
 * call. The pending-error tests drive the console directly; the start-up and stop tests run the
 * whole program on a typed script and inspect output, exit code and final screen.
 */
#include <gtest/gtest.h>

#include "console/run_control.h"
#include "support/headless_run.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::rowText;
using testing::runOnMachine;
using testing::runScript;

TEST(EnvironmentSettings, NameWithCaseValueByItsFirstCharacter) {
    struct Case {
        std::vector<std::string> entries;
        // Three outcomes are told apart: true, false, and no value when the entry is absent or not
        // understood.
        std::optional<bool> coprocessor, cgaSnowCheck;
    };
    // Only the first character of the value counts, so the length must not matter.
    const std::string longNo = "87=" + std::string(100000, 'N');
    for (const Case& c : {
             // Y and T mean true, N and F false, in either case; another first character, as in
             // 87=1, gives no value. The name itself must match in case.
             Case{{"87=Y"}, true, std::nullopt},
             Case{{"87=yes"}, true, std::nullopt},
             Case{{"87=t"}, true, std::nullopt},
             Case{{"87=N"}, false, std::nullopt},
             Case{{"87=n"}, false, std::nullopt},
             Case{{"87=f"}, false, std::nullopt},
             Case{{longNo}, false, std::nullopt},
             Case{{"87=1"}, std::nullopt, std::nullopt},
             Case{{"87"}, std::nullopt, std::nullopt},
             Case{{"87="}, std::nullopt, std::nullopt},
             Case{{"87 Y"}, true, std::nullopt},  // the name ends at a blank too
             Case{{"870=Y"}, std::nullopt, std::nullopt},
             // The first entry with the name decides, even when its value is none.
             Case{{"87=N", "87=Y"}, false, std::nullopt},
             Case{{"87", "87=Y"}, std::nullopt, std::nullopt},
             Case{{"87=\xc3\xa9", "87=Y"}, std::nullopt, std::nullopt},
             Case{{"870=Y", "87=Y"}, true, std::nullopt},  // other names do not match
             Case{{"\xc3\xa9"
                   "87=Y"},
                  std::nullopt,
                  std::nullopt},
             Case{{"=Y", "", "87=F"}, false, std::nullopt},
             Case{{"cgasnowchk=Y"}, std::nullopt, std::nullopt},
             Case{{"CGASNOWCHK=n", "PATH=/bin"}, std::nullopt, false},
             Case{{"CGASNOWCHK=Yes"}, std::nullopt, true},
             Case{{"CGASNOWCHK=1"}, std::nullopt, std::nullopt},
         }) {
        const EnvironmentSettings settings = readEnvironmentSettings(c.entries);
        // Shortened because one case holds 100,000 characters, which would flood a failure
        // message.
        const std::string shown = ::testing::PrintToString(c.entries).substr(0, 80);
        EXPECT_EQ(settings.coprocessor, c.coprocessor) << shown;
        EXPECT_EQ(settings.cgaSnowCheck, c.cgaSnowCheck) << shown;
    }
    EXPECT_EQ(readEnvironmentSettings({"HERC=Y", "VGA=n"}).hercules, true);
    EXPECT_EQ(readEnvironmentSettings({"HERC=Y", "VGA=n"}).vga, false);
}

TEST(ErrorMessage, NumberAndPosition) {
    EXPECT_EQ(runtimeErrorMessage(6, 950), "Error 6 at pgm-ctr: 950");
    EXPECT_EQ(runtimeErrorMessage(5, 138), "Error 5 at pgm-ctr: 138");
    EXPECT_EQ(runtimeErrorMessage(242, 0), "Error 242");
    // The position is left out for this number even though 77 is given, whereas 5 and 6 above show
    // theirs.
    EXPECT_EQ(runtimeErrorMessage(300, 77), "Error 300");
    EXPECT_EQ(runtimeErrorMessage(7, 0), "Error 7");
}

TEST(FaultMapping, TheOperationClassDecidesForInvalidOperations) {
    struct Case {
        FaultKind kind;
        OperationClass operation;
        std::uint16_t error;
    };
    // Overflow gives 6 whatever the operation. An invalid operation depends on it: 6 when storing
    // an integer, 11 in a division, otherwise 5.
    for (const Case& c : {
             Case{FaultKind::overflow, OperationClass::arithmetic, 6},
             Case{FaultKind::overflow, OperationClass::other, 6},
             Case{FaultKind::divisionByZero, OperationClass::division, 11},
             Case{FaultKind::invalidOperation, OperationClass::integerStore, 6},
             Case{FaultKind::invalidOperation, OperationClass::division, 11},
             Case{FaultKind::invalidOperation, OperationClass::arithmetic, 5},
             Case{FaultKind::invalidOperation, OperationClass::other, 5},
         }) {
        EXPECT_EQ(errorNumberOfFault(c.kind, c.operation), c.error);
    }
}

TEST(PendingErrors, TheFirstFaultOfAStepWinsAndIsRaisedAtThePoll) {
    testing::TestConsole t;
    RunControl& run = t.console().run;
    EXPECT_EQ(t.run([&](Console&) {
        // The overflow is recorded first and gives 6; the division fault after it, which would
        // give 11, is dropped. Recording alone does not end the step: the poll raises the error
        // and supplies the position 950.
        run.recordFault(FaultKind::overflow, OperationClass::other);
        run.recordFault(FaultKind::divisionByZero, OperationClass::division);
        run.pollPendingError(950);
    }),
              6);
    EXPECT_EQ(t.output, "Error 6 at pgm-ctr: 950\n");
    // Raising the error also clears it, so it cannot be reported a second time.
    EXPECT_EQ(run.state().pendingError, 0);
}

TEST(PendingErrors, AServiceErrorReportsThePendingFaultInstead) {
    testing::TestConsole t;
    // The locate call fails on its own account, but the fault already pending came first. The
    // message therefore has the fault's number, 11, with the position of the call, 440.
    EXPECT_EQ(t.run([](Console& con) {
        con.run.recordFault(FaultKind::divisionByZero, OperationClass::division);
        con.screen.locate(0, 1, 440);
    }),
              11);
    EXPECT_EQ(t.output, "Error 11 at pgm-ctr: 440\n");
}

TEST(StartUp, CgaSnowCheckGivenMakesModeEightUnavailable) {
    // Being given is what counts: yes and no values lead to the same error.
    for (const char* entry : {"CGASNOWCHK=Y", "CGASNOWCHK=n", "CGASNOWCHK=No"}) {
        const auto run = runScript("", {entry});
        EXPECT_EQ(run.output, "Error 5 at pgm-ctr: 138\n") << entry;
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.picture, nullptr);
        // The mode never changed: the message is on the line below the start cursor.
        EXPECT_EQ(run.text.at(2, 1).character, 'E');
    }
    // The value 1 is not understood, so the setting counts as not given and the picture is drawn.
    const auto notGiven = runScript("", {"CGASNOWCHK=1"});
    EXPECT_EQ(notGiven.output, "");
    ASSERT_NE(notGiven.picture, nullptr);
}

TEST(StartUp, FailedChecksWriteTheirMessageAndTouchNoScreen) {
    // An old system writes its message without the usual error number or line end, and the exit
    // code is still 0.
    const auto oldSystem = runOnMachine("x", 1, true);
    EXPECT_EQ(oldSystem.output, "Requires DOS 2/3.XX");
    EXPECT_EQ(oldSystem.exitCode, 0);
    EXPECT_EQ(oldSystem.picture, nullptr);
    // The version check comes first.
    EXPECT_EQ(runOnMachine("x", 1, false).output, "Requires DOS 2/3.XX");
    // Version 5 passes the first check, so the memory check is the one that stops the run.
    const auto smallMemory = runOnMachine("x", 5, false);
    EXPECT_EQ(smallMemory.output, "Program too big");
    EXPECT_EQ(smallMemory.picture, nullptr);
}

TEST(Stop, AnAnswerOtherThanYesEndsWithTheStartUpScreenEmpty) {
    // Yes is matched as a whole answer: a longer word or a trailing blank ends the run just like
    // an empty line.
    for (const char* answer : {"n", "", "si", "s ", "N"}) {
        const auto run = runScript(std::string(" \n\n") + answer + "\n");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, "") << answer;
        // The final text screen must be blank, with the cursor back in the top left corner, so
        // nothing of the prompts or picture remains.
        for (const TextCell& cell : run.text.cells) ASSERT_EQ(cell.character, ' ');
        EXPECT_EQ(run.text.cursorRow, 1);
        EXPECT_EQ(run.text.cursorColumn, 1);
    }
}

TEST(Stop, ATypedCoefficientBeyondTheSingleRangeIsError6At462) {
    // The answer s starts another round, whose first coefficient, 1e39, is beyond the
    // single-precision maximum of about 3.4E38. The error thus comes from input typed after a
    // complete first pass.
    const auto run = runScript(" 1,2\ns\n1e39,2,3\n");
    EXPECT_EQ(run.output, "Error 6 at pgm-ctr: 462\n");
    EXPECT_EQ(run.exitCode, 0);
    // The coefficients were typed on row 1 and the cursor then stood on row 2.
    EXPECT_EQ(run.text.at(3, 1).character, 'E');
}

}  // namespace
}  // namespace zerlo
