#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/front_ends.h"
#include "frontends/picture/png_file.h"
#include "support/child_process.h"
#include "support/golden_files.h"
#include "support/headless_run.h"
#include "support/scratch_file.h"

namespace zerlo {
namespace {

using testing::runChild;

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
    EXPECT_EQ(version.out.rfind("zerlo ", 0), 0u);
}

TEST(CommandLine, WrongOptionsFailWithAMessageAndStatus2) {
    // "choose one of --window, --terminal and --headless", as this build has them.
    const std::string frontEndChoice = "choose one of " + frontEndOptionList();
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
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
        Case{{"--he"}, "ambiguous option --he"},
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
    if (otherFrontEnd != "--headless")
        cases.push_back(Case{{"--headless", otherFrontEnd}, frontEndChoice.c_str()});
    for (const Case& c : cases) {
        const auto run = zerlo(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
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
    std::ofstream(first) << "first";
    std::ofstream(second) << "second";
    const std::string firstAgain = (first.parent_path() / "." / first.filename()).string();
    const auto one = zerlo(
        {"--headless", "--type", " 1\n", "--screenshot", first.string(), "--text", firstAgain});
    EXPECT_EQ(one.status, 2);
    EXPECT_NE(one.err.find("name the same file " + firstAgain), std::string::npos) << one.err;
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
    ASSERT_NE(reference.out.find("parabola non degenere"), std::string::npos) << reference.out;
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
    std::ofstream(path, std::ios::binary) << run.out;
    std::string error;
    const auto image = readPng(path, error);
    ASSERT_TRUE(image) << error;
    const auto inProcess = testing::runScript(" 0,1,0,0,0,0,1\n");
    EXPECT_TRUE(std::equal(image->indices.begin(), image->indices.end(),
                           inProcess.picture->pixels.begin(), inProcess.picture->pixels.end()));
    std::remove(path.c_str());
}

TEST(CommandLine, OutputFileErrorsGiveTheReasonAndStatus1) {
    for (const char* option : {"--screenshot", "--text", "--explain"}) {
        const auto run = zerlo({"--headless", option, "/nonexistent/out"});
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_NE(run.err.find("/nonexistent/out: No such file or directory"), std::string::npos)
            << run.err;
    }
}

TEST(CommandLine, NoDisplayAndNoTerminalNamesHeadless) {
    const auto run = zerlo({});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--headless"), std::string::npos);
}

TEST(CommandLine, TextDumpOfTheHelpScreenIsTheGoldenText) {
    const auto run = zerlo({"--headless", "--text", "-"});
    EXPECT_EQ(run.status, 0);
    const std::string golden = testing::goldenText("help");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(run.out, golden);
}

TEST(CommandLine, ErrorMessageOnStandardOutputAndExitCode0) {
    const auto typed = zerlo({"--headless", "--type", " 1,2\ns\n1e39\n"});
    EXPECT_EQ(typed.status, 0);
    EXPECT_EQ(typed.out, "Error 6 at pgm-ctr: 462\n");
    for (const char* entry : {"CGASNOWCHK=Y", "CGASNOWCHK=n"}) {
        const auto snow = zerlo({"--headless"}, {entry});
        EXPECT_EQ(snow.status, 0);
        EXPECT_EQ(snow.out, "Error 5 at pgm-ctr: 138\n") << entry;
    }
    EXPECT_EQ(zerlo({"--headless"}, {"CGASNOWCHK=1"}).out, "");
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
    ASSERT_EQ(image->indices.size(), inProcess.picture->pixels.size());
    EXPECT_TRUE(std::equal(image->indices.begin(), image->indices.end(),
                           inProcess.picture->pixels.begin()));
    EXPECT_EQ(image->aspect, screenPixelAspect);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace zerlo
