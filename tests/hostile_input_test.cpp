// Hostile input at the edges of the program: huge and malformed keystroke scripts, an
// output file that cannot be written, odd environment entries. Each has one defined
// outcome, checked here on the command as a whole where that is where it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/keystroke_script.h"
#include "machine/keyboard/pc_keys.h"
#include "support/child_process.h"
#include "support/scratch_file.h"

namespace zerlo {
namespace {

using testing::ChildResult;
using testing::runChild;

// A fresh folder for one test's files, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        static int folders = 0;
        path_ = testing::scratchPath("hostile-" + std::to_string(folders++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name, const std::string& contents) const {
        const std::string path = this->path(name);
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The text dump's row (1-based) of the last picture, as `--text -` writes it.
std::string textRow(const std::string& dump, int row) {
    std::istringstream lines(dump);
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line); ++i) {
    }
    return line;
}

ChildResult runHeadless(std::vector<std::string> arguments,
                        const std::optional<std::vector<std::string>>& environment = std::nullopt) {
    std::vector<std::string> command = testing::zerloCommand();
    command.emplace_back("--headless");
    arguments.insert(arguments.begin(), command.begin(), command.end());
    return runChild(arguments, environment);
}

TEST(HostileInput, AHundredMegabyteScriptIsTypedKeyByKey) {
    // One line of 100 MB with no Enter: the editor keeps 255 characters, ignores the rest,
    // and the run ends when the script is used up. Its speed is measured by bench/run.sh.
    const ScratchFolder folder;
    const std::string script = folder.file("huge.keys", "x" + std::string(100 << 20, '7'));
    const ChildResult run = runHeadless({"--keys", script, "--text", "-"});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(textRow(run.out, 1), "a11,a12,a22,a13,a23,a33? " + std::string(55, '7'));
    EXPECT_EQ(textRow(run.out, 4).substr(0, 41), std::string(40, '7') + " ");
#if !defined(__SANITIZE_ADDRESS__)
    // The script, its keys and the type-ahead buffer: a few bytes per key.
    EXPECT_LT(run.peakResidentKiB, 1 << 20) << "KiB";
#endif
}

TEST(HostileInput, AMalformedScriptIsRefusedWholeAndNamesTheByte) {
    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"12\xff", "invalid UTF-8 at byte 3"},
        {"\xc3", "invalid UTF-8 at byte 1"},              // cut short
        {"a\xc0\x80", "invalid UTF-8 at byte 2"},         // overlong NUL
        {"ab\xed\xa0\x80", "invalid UTF-8 at byte 3"},    // a surrogate
        {"\xf4\x90\x80\x80", "invalid UTF-8 at byte 1"},  // beyond U+10FFFF
        {"\xe2\x82", "invalid UTF-8 at byte 1"},
        {"1,2{Enter", "unclosed \"{\" at byte 4"},
        {"1{F13}", "unknown key {F13} at byte 2"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseKeystrokeScript(c.script, error), std::nullopt) << c.error;
        EXPECT_EQ(error, c.error);
    }
    // The command refuses to run at all.
    const ScratchFolder folder;
    const ChildResult run = runHeadless({"--keys", folder.file("bad.keys", "x1,0\xff\nn\n")});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("zerlo: keystroke script: invalid UTF-8 at byte 5"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(HostileInput, ANulByteTypesTheKeyWithoutACharacter) {
    std::string error;
    const auto keys = parseKeystrokeScript(std::string("1\0"
                                                       "2",
                                                       3),
                                           error);
    ASSERT_TRUE(keys) << error;
    EXPECT_EQ(*keys, (std::vector<KeyCode>{characterKey('1'), KeyCode{0, 0}, characterKey('2')}));
    // In a coefficient line the byte 0 ends the first number and blocks the rest:
    // 1, then five zeros, a degenerate parabola; without it the line is 12,0,1,0,0,1.
    const ScratchFolder folder;
    const ChildResult withNul =
        runHeadless({"--keys",
                     folder.file("zero-byte.keys", std::string("x1\0"
                                                               "2,0,1,0,0,1\nn\n",
                                                               16)),
                     "--text", "-"});
    ASSERT_TRUE(withNul.exited) << withNul.err;
    EXPECT_EQ(withNul.status, 0) << withNul.err;
    EXPECT_EQ(textRow(withNul.out, 20).substr(0, 17), "parabola degenere");
    const ChildResult without = runHeadless({"--type", "x12,0,1,0,0,1\nn\n", "--text", "-"});
    EXPECT_EQ(textRow(without.out, 20).substr(0, 20), "ellisse non degenere");
}

TEST(HostileInput, AnUnwritableScreenshotIsReportedAndTheRunStillHappens) {
    const ScratchFolder folder;
    const std::string notAFolder = folder.file("plain-file", "");
    const std::string paths[] = {notAFolder + "/shot.png", folder.path("missing/shot.png"),
                                 folder.path(""), "/dev/full"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const ChildResult run =
            runHeadless({"--type", "x0.2,0,4,0,0,-1\nn\n", "--screenshot", path, "--text", "-"});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("zerlo: cannot write the screenshot " + path), std::string::npos)
            << run.err;
        // The run went through to its end: the text dump of its last picture follows.
        EXPECT_EQ(textRow(run.out, 20).substr(0, 20), "ellisse non degenere") << run.out;
    }
}

TEST(HostileInput, OddEnvironmentEntriesReachTheProgramAsTheyAre) {
    // A given CGASNOWCHK takes the display for a plain colour adapter: error 5 at the mode
    // selection. The process's environment is handed over entry by entry, odd ones too.
    struct Case {
        std::vector<std::string> environment;
        bool plainColourAdapter;
    };
    const Case cases[] = {
        {{"CGASNOWCHK=N"}, true},
        {{"CGASNOWCHK", "CGASNOWCHK=N"}, false},
        {{"CGASNOWCHK=" + std::string(100000, 'y')}, true},  // an entry may hold up to 128 KiB
        {{"CGASNOWCHK=\xc3\xa9"}, false},
        {{"cgasnowchk=N"}, false},
        {{"CGASNOWCHK t"}, true},
        {{"87", "VGA=", "HERC=\xff", "CGASNOWCHK=f"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.front().substr(0, 40));
        const bool entryWithoutValue =
            std::any_of(c.environment.begin(), c.environment.end(),
                        [](const std::string& entry) { return entry.find('=') == entry.npos; });
        if (entryWithoutValue && testing::runsUnderEmulator()) {
            // qemu-user builds the program's environment anew from name=value pairs.
            std::printf("not run under the emulator, which drops entries without '=': %s\n",
                        c.environment.front().c_str());
            continue;
        }
        const ChildResult run = runHeadless({"--type", "x\nn\n"}, c.environment);
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.plainColourAdapter ? "Error 5 at pgm-ctr: 138\n" : "");
    }
}

}  // namespace
}  // namespace zerlo
