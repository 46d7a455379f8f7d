#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frontends/common/png_file.h"
#include "support/child_process.h"
#include "support/headless_run.h"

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
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    for (const Case& c : {
             Case{{"--frobnicate"}, "unknown option --frobnicate"},
             Case{{"--headless", "--type"}, "option --type needs a value"},
             Case{{"--headless", "--keys", "/nonexistent/keys"},
                  "cannot read the keystroke script /nonexistent/keys"},
             Case{{"--headless", "--type", "{Hyper}"}, "unknown key {Hyper} at byte 1"},
             Case{{"--headless", "--type", "{Enter"}, "unclosed \"{\" at byte 1"},
             Case{{"--headless", "--pace", "cray"}, "unknown machine for --pace: cray"},
             Case{{"--headless", "--aspect", "wide"}, "--aspect takes square or 4:3"},
             Case{{"--headless", "--terminal"},
                  "choose one of --window, --terminal and --headless"},
         }) {
        const auto run = zerlo(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, NoDisplayAndNoTerminalNamesHeadless) {
    const auto run = zerlo({});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--headless"), std::string::npos);
}

TEST(CommandLine, TextDumpOfTheHelpScreen) {
    const auto run = zerlo({"--headless", "--text", "-"});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> rows;
    for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        rows.push_back(run.out.substr(start, end - start));
    }
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0].substr(0, 61),
              "Zerlo - disegnatore di coniche (parabole, ellissi, iperboli) ");
    EXPECT_EQ(rows[2].substr(0, 32), "L'equazione di base \u00e8 del tipo:");
    EXPECT_EQ(rows[11].substr(0, 32), "        0,1,0,0,0,0,1   iperbole");
    EXPECT_EQ(rows[24], std::string(80, ' '));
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
    const std::string path = ::testing::TempDir() + "zerlo-command-line-shot.png";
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
