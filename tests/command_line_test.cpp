/*
 * Runs the built program as a child process and checks what a shell would see: exit status,
 * standard output, standard error and the files written. Nearly all tests go through one helper
 * that puts the command before the arguments; pictures are decoded again and compared with the
 * same script run in-process. Status 0 is a normal end, 1 output that cannot be written, 2 wrong
 * options or no usable front-end, and 3 a run-time error under --fail-on-error. Scratch files are
 * removed at the end of a test, so a failed ASSERT, which returns early, leaves them behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/front_ends.h"
#include "frontends/picture/gif_file.h"
#include "frontends/picture/png_file.h"
#include "frontends/picture/text_picture.h"
#include "frontends/system/system.h"
#include "support/child_process.h"
#include "support/golden_files.h"
#include "support/headless_run.h"
#include "support/scratch_file.h"
#include "support/test_system.h"

namespace zerlo {
namespace {

using testing::runChild;

// Passes on only the given environment entries and PATH, so a test that depends on a variable such
// as CGASNOWCHK has to name it. The command is inserted in front as a whole, since it may consist
// of several words.
testing::ChildResult zerlo(std::vector<std::string> arguments,
                           std::vector<std::string> environment = {}) {
    const std::vector<std::string> command = testing::zerloCommand();
    arguments.insert(arguments.begin(), command.begin(), command.end());
    environment.push_back("PATH=/usr/bin:/bin");
    return runChild(arguments, environment);
}

TEST(CommandLine, HelpAndVersion) {
    const auto help = zerlo({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("{Ctrl+H}"), std::string::npos);
    const auto version = zerlo({"--version"});
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the output begins with the name; otherwise it is npos.
    EXPECT_EQ(version.out.rfind("zerlo ", 0), 0u);
}

TEST(CommandLine, WrongOptionsFailWithAMessageAndStatus2) {
    // "choose one of --window, --terminal and --headless", as this build has them.
    const std::string frontEndChoice = "choose one of " + frontEndOptionList();
    // The message is a bare pointer. The case added after the list points into frontEndChoice,
    // which therefore has to outlive the vector and stay unchanged.
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // A message need only occur somewhere in standard error, so a case may give just its
    // beginning. Byte positions count from 1. --he fits both --headless and --help, and --expl
    // fits both --explain and --explain-format, so neither is accepted. After a lone --, even
    // --text is a plain argument. The two /tmp paths differ as text but name one file, which does
    // not have to exist for the clash to be found.
    std::vector<Case> cases{
        Case{{"--frobnicate"}, "unknown option --frobnicate"},
        Case{{"--headless", "--type"}, "option --type needs a value"},
        Case{{"--headless", "--keys", "/nonexistent/keys"},
             "cannot read the keystroke script /nonexistent/keys: No such file or directory"},
        // Why is the system's own text: "Is a directory" on Linux, "Permission
        // denied" on Windows.
        Case{{"--headless", "--keys", "/"}, "cannot read the keystroke script /: "},
        Case{{"--headless", "--type", "{Hyper}"}, "unknown key {Hyper} at byte 1"},
        Case{{"--headless", "--type", "{Enter"}, "unclosed \"{\" at byte 1"},
        Case{{"--headless", "--pace", "cray"}, "unknown machine for --pace: cray"},
        Case{{"--headless", "--aspect", "wide"}, "--aspect takes square or 4:3"},
        Case{{"--headless", "--pace=cray"}, "unknown machine for --pace: cray"},
        Case{{"--headless", "--help=yes"}, "option --help takes no value"},
        Case{{"--he"}, "ambiguous option --he (--headless or --help)"},
        Case{{"--headless"}, "--headless has nothing to type: give the keys with --type"},
        Case{{"--headless", "--text", "-"}, "--headless has nothing to type"},
        Case{{"--headless", "--", "--text", "-"}, "unexpected argument --text"},
        Case{{"--headless", "extra"}, "unexpected argument extra"},
        Case{{"--headless", "-"}, "unexpected argument -"},
        Case{{"-x"}, "unknown option -x"},
        Case{{"--headless", "--screenshot", "-", "--text", "-"},
             "--screenshot and --text name the same file -"},
        Case{{"--headless", "--screenshot", "/tmp/zerlo-same", "--text=/tmp/../tmp/zerlo-same"},
             "--screenshot and --text name the same file /tmp/../tmp/zerlo-same"},
        Case{{"--headless", "--screenshot="}, "option --screenshot needs a file name"},
        Case{{"--headless", "--explain-format", "xml"}, "--explain-format takes text or json"},
        Case{{"--headless", "--text", "-", "--explain", "-"},
             "--text and --explain name the same file -"},
        Case{{"--expl"}, "ambiguous option --expl"},
    };
    // Two front-ends, where the build has another one than --headless.
    const std::string otherFrontEnd = "--" + std::string(frontEnds().front()->name);
    // Where the first front-end is --headless itself, the pair would only repeat one option, so
    // the case is left out.
    if (otherFrontEnd != "--headless")
        cases.push_back(Case{{"--headless", otherFrontEnd}, frontEndChoice.c_str()});
    for (const Case& c : cases) {
        const auto run = zerlo(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The message goes to standard error alone, so a script that reads standard output gets
        // nothing from a refused command.
        EXPECT_EQ(run.out, "");
    }
}

// Every spelling of the same run gives the same text rows: "=" or the next argument for
// a value, a long name cut short, "--" at the end, a value that begins with "-".
// Two outputs that exist already are one file only when the file system says so: one
// file under two spellings is refused, two files are not (though on Windows every file's
// inode number reads 0).
TEST(CommandLine, ExistingOutputsAreOneFileOnlyWhenTheFileSystemSaysSo) {
    const std::filesystem::path first = testing::scratchPath("first.txt");
    const std::filesystem::path second = testing::scratchPath("second.txt");
    // Both files have to exist before the child starts. Each temporary stream closes its file at
    // the end of its statement, so the contents are written by then.
    std::ofstream(first) << "first";
    std::ofstream(second) << "second";
    // Joining paths keeps the "." as it is, so this is a different string for the same file. The
    // message is expected to quote this second spelling, the one given with --text.
    const std::string firstAgain = (first.parent_path() / "." / first.filename()).string();
    const auto one = zerlo(
        {"--headless", "--type", " 1\n", "--screenshot", first.string(), "--text", firstAgain});
    EXPECT_EQ(one.status, 2);
    EXPECT_NE(one.err.find("name the same file " + firstAgain), std::string::npos) << one.err;
    // Same command with two separate files: the run has to succeed, although both exist already.
    const auto two = zerlo({"--headless", "--type", " 1\n", "--screenshot", first.string(),
                            "--text", second.string()});
    EXPECT_EQ(two.status, 0) << two.err;
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

TEST(CommandLine, GnuFormsOfTheOptions) {
    const char* script = " 1,0,0,0,-1,0\n";
    const auto reference = zerlo({"--headless", "--type", script, "--text", "-"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    // Without this check, runs that all printed the same wrong text would still agree with each
    // other.
    ASSERT_NE(reference.out.find("parabola non degenere"), std::string::npos) << reference.out;
    // Repeated --type values are joined: " " and script + 1, which skips the script's leading
    // space, make up the whole script again. The last list types "-" in place of that space, which
    // works because any key leaves the help screen, and so also covers a value that looks like an
    // option. --head, --ty and --tex are each long enough to fit one option only.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--headless", std::string("--type=") + script, "--text=-"},
             {"--head", "--ty", script, "--tex", "-"},
             {"--headless", "--type", script, "--aspect=4:3", "--text", "-", "--"},
             {"--headless", "--aspect", "square", "--type", " ", "--type", script + 1, "--text",
              "-"},
             {"--headless", "--aspect=display", "--type", "-", "--type", script + 1, "--text=-"},
         }) {
        const auto run = zerlo(arguments);
        EXPECT_EQ(run.status, 0) << arguments[1] << run.err;
        EXPECT_EQ(run.out, reference.out) << arguments[1];
    }
}

TEST(CommandLine, ScreenshotOnStandardOutput) {
    const std::string path = testing::scratchPath("standard-output.png");
    const auto run = zerlo({"--headless", "--type", " 0,1,0,0,0,0,1\n", "--screenshot", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Binary mode matters where text mode translates line ends: a changed byte would spoil the
    // PNG.
    std::ofstream(path, std::ios::binary) << run.out;
    std::string error;
    const auto image = readPng(path, error);
    ASSERT_TRUE(image) << error;
    const auto inProcess = testing::runScript(" 0,1,0,0,0,0,1\n");
    // With both ends given for both ranges, std::equal also fails on different lengths.
    EXPECT_TRUE(std::equal(image->indices.begin(), image->indices.end(),
                           inProcess.picture->pixels.begin(), inProcess.picture->pixels.end()));
    std::remove(path.c_str());
}

// The directory is missing, so opening the file fails whichever option names it. The empty --type=
// still counts as something to type, so the run is not refused with status 2 first.
TEST(CommandLine, OutputFileErrorsGiveTheReasonAndStatus1) {
    for (const char* option : {"--screenshot", "--text", "--explain"}) {
        const auto run = zerlo({"--headless", "--type=", option, "/nonexistent/out"});
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_NE(run.err.find("/nonexistent/out: No such file or directory"), std::string::npos)
            << run.err;
    }
}

// With no option to choose a front-end and no display variable passed on, none can start; the
// message has to point to the one that needs neither display nor terminal.
TEST(CommandLine, NoDisplayAndNoTerminalNamesHeadless) {
    const auto run = zerlo({});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--headless"), std::string::npos);
}

TEST(CommandLine, TextDumpOfTheHelpScreenIsTheGoldenText) {
    const auto run = zerlo({"--headless", "--type=", "--text", "-"});
    EXPECT_EQ(run.status, 0);
    const std::string golden = testing::goldenText("help");
    // An empty golden text would equal the output of a run that printed nothing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(run.out, golden);
}

// The first pass takes two numbers, s asks for another, and 1e39, beyond the single-precision
// limit of about 3.4e38, stops the second at 462. The program's own message goes to standard
// output and the report about it to standard error, and without --fail-on-error the status stays
// 0.
TEST(CommandLine, ErrorMessageOnStandardOutputAndExitCode0) {
    const auto typed = zerlo({"--headless", "--type", " 1,2\ns\n1e39\n"});
    EXPECT_EQ(typed.status, 0);
    EXPECT_EQ(typed.out, "Error 6 at pgm-ctr: 462\n");
    EXPECT_EQ(typed.err, "zerlo: the program stopped: Error 6 at pgm-ctr: 462\n");
    // Either letter, in either case, stops the run at 138 although the script holds no keys; the
    // value 1 below lets it pass.
    for (const char* entry : {"CGASNOWCHK=Y", "CGASNOWCHK=n"}) {
        const auto snow = zerlo({"--headless", "--type="}, {entry});
        EXPECT_EQ(snow.status, 0);
        EXPECT_EQ(snow.out, "Error 5 at pgm-ctr: 138\n") << entry;
    }
    const auto noSnow = zerlo({"--headless", "--type="}, {"CGASNOWCHK=1"});
    EXPECT_EQ(noSnow.out, "");
    EXPECT_EQ(noSnow.err, "");
}

// A script sees a run-time error by --fail-on-error's status, which a run that ends well
// never gives.
TEST(CommandLine, FailOnErrorGivesStatus3ForARunTimeErrorAlone) {
    struct Case {
        const char* script;
        int status;
    };
    // The runs that end well do so in two ways: the script runs out at the question for another
    // pass, or n answers it. The failing ones overflow at different points, 1e39 as it is read and
    // three factors of 1e13 in a determinant.
    for (const Case& c :
         {Case{" 1e39\n", 3}, Case{" 1,0,0,0,-1,0\n", 0}, Case{" 0.2,0,4,0,0,-1\nn\n", 0},
          Case{" 0,1,0,0,0,0,1\n", 0}, Case{" 1e13,0,1e13,0,0,1e13\n", 3}}) {
        const auto run = zerlo({"--headless", "--fail-on-error", "--type", c.script});
        EXPECT_EQ(run.status, c.status) << c.script << run.err;
        // Standard error has to be empty exactly when the status is 0, so neither signal can
        // appear without the other.
        EXPECT_EQ(run.err.empty(), c.status == 0) << c.script << run.err;
    }
}

// After a run-time error the screenshot, the text rows and the recording's last frame
// are all the text screen with the message, also when the picture goes to standard
// output, which then holds the picture alone.
TEST(CommandLine, AfterARunTimeErrorEveryOutputShowsTheMessage) {
    // The in-process run supplies the text screen; drawn into a surface, it gives the pixels that
    // the PNG and the last GIF frame must match.
    const char* script = " 1e39\n";
    const testing::RunResult inProcess = testing::runScript(script);
    Surface message;
    drawTextScreen(inProcess.text, message);
    const std::vector<std::uint8_t> expected(message.pixels.begin(), message.pixels.end());

    const std::string png = testing::scratchPath("error.png");
    const std::string text = testing::scratchPath("error.txt");
    const std::string gif = testing::scratchPath("error.gif");
    const auto files = zerlo(
        {"--headless", "--type", script, "--screenshot", png, "--text", text, "--record", gif});
    EXPECT_EQ(files.status, 0) << files.err;
    std::string error;
    const auto image = readPng(png, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->indices, expected);
    std::ifstream textFile(text, std::ios::binary);
    const std::string rows{std::istreambuf_iterator<char>(textFile), {}};
    EXPECT_EQ(rows, textOfTextScreen(inProcess.text));
    // A row is 80 characters and a line end, 81 bytes while the text is ASCII, so offset 2 * 81 =
    // 162 is the start of row 3. The 24th character is the blank after the 23 of the message.
    EXPECT_EQ(rows.substr(2 * 81, 24), "Error 6 at pgm-ctr: 462 ") << rows;
    const auto movie = readGif(gif, error);
    ASSERT_TRUE(movie && !movie->frames.empty()) << error;
    // A GIF frame may hold only part of the picture, so the last one is composed with those before
    // it. The index relies on the check above: with no frames, size() - 1 would wrap round.
    EXPECT_EQ(composeGif(*movie, movie->frames.size() - 1), expected);

    for (const char* option : {"--screenshot", "--record"}) {
        const auto run = zerlo({"--headless", "--type", script, option, "-"});
        EXPECT_EQ(run.status, 0) << run.err;
        // With the picture on standard output, the program's message moves to standard error,
        // ahead of the usual report, so the same error text appears twice.
        EXPECT_EQ(run.err,
                  "Error 6 at pgm-ctr: 462\nzerlo: the program stopped: Error 6 at pgm-ctr: 462\n");
        const std::string path = testing::scratchPath("standard-output.picture");
        std::ofstream(path, std::ios::binary) << run.out;
        // Made a std::string so that the characters are compared, not two pointers.
        if (option == std::string("--screenshot")) {
            const auto decoded = readPng(path, error);
            ASSERT_TRUE(decoded) << error;
            EXPECT_EQ(decoded->indices, expected);
        } else {
            const auto decoded = readGif(path, error);
            ASSERT_TRUE(decoded && !decoded->frames.empty()) << error;
            EXPECT_EQ(composeGif(*decoded, decoded->frames.size() - 1), expected);
        }
        std::remove(path.c_str());
    }
    for (const std::string& path : {png, text, gif}) std::remove(path.c_str());
}

// Output that cannot be written is an error, whatever it is: the help, the program's
// message, the text rows on standard output.
TEST(CommandLine, AFullStandardOutputGivesStatus1) {
    // On Linux every write to this device fails for lack of space, which shows whether the program
    // notices a failed write; elsewhere the test is skipped.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"--version"},
                                               {"--headless", "--type", " 1e39\n"},
                                               {"--headless", "--type", " 1\n", "--text", "-"}}) {
        // The helper captures standard output, but here it has to go to the device, so the child
        // is started directly and its standard error is read back from a file.
        std::vector<std::string> command = testing::zerloCommand();
        command.insert(command.end(), arguments.begin(), arguments.end());
        const std::string errPath = testing::scratchPath("full.err");
        const testing::ChildProcessEnd end = testing::runChildProcess(
            command, {"PATH=/usr/bin:/bin"}, "/dev/full", errPath, std::chrono::seconds(540));
        std::ifstream errFile(errPath);
        const std::string err{std::istreambuf_iterator<char>(errFile), {}};
        EXPECT_TRUE(end.exited) << arguments[0];
        EXPECT_EQ(end.status, 1) << arguments.back() << err;
        EXPECT_NE(err.find("to standard output: No space left on device"), std::string::npos)
            << err;
        std::remove(errPath.c_str());
    }
}

TEST(CommandLine, ScreenshotIsThePictureOfTheRun) {
    const std::string path = testing::scratchPath("command-line-shot.png");
    const char* script = " 0.2,0,4,0,0,-1\n";
    const auto run = zerlo({"--headless", "--type", script, "--screenshot", path});
    EXPECT_EQ(run.status, 0);
    std::string error;
    const auto image = readPng(path, error);
    ASSERT_TRUE(image) << error;
    const auto inProcess = testing::runScript(script);
    // The comparison below gives no end for the second range, so unequal sizes have to stop the
    // test here before it reads past the end.
    ASSERT_EQ(image->indices.size(), inProcess.picture->pixels.size());
    EXPECT_TRUE(std::equal(image->indices.begin(), image->indices.end(),
                           inProcess.picture->pixels.begin()));
    // No --aspect was given, so this is the default that the file records.
    EXPECT_EQ(image->aspect, screenPixelAspect);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace zerlo
