// The terminal front-end as a person meets it: zerlo --terminal started from a shell in
// a tmux pane, typed at with send-keys, read back with capture-pane.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontends/common/utf8.h"
#include "support/cell_codes.h"
#include "support/child_process.h"

extern char** environ;

namespace zerlo {
namespace {

struct Finished {
    bool started = false;
    int status = -1;
    std::string output;
};

// Runs a program with its standard input and error on /dev/null and collects its
// standard output. The output goes through a file, not a pipe: a tmux server that the
// program starts keeps the descriptor open for as long as it runs.
Finished runProgram(const std::vector<std::string>& arguments) {
    Finished result;
    std::FILE* output = std::tmpfile();
    if (output == nullptr) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(output), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.started = true;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::rewind(output);
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
            result.output.append(buffer, got);
    }
    std::fclose(output);
    return result;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::u32string charactersOf(const std::string& line) {
    std::u32string characters;
    for (std::size_t i = 0; i < line.size();) {
        const std::optional<char32_t> character = decodeUtf8(line, i);
        if (!character) return characters;
        characters.push_back(*character);
    }
    return characters;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool processEnded(pid_t pid) {
    // A zombie has ended too: only its parent's wait is missing.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    const std::size_t state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] == 'Z';
}

class TerminalFrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!runProgram({"tmux", "-V"}).started) GTEST_SKIP() << "tmux is not installed";
        char pattern[] = "/tmp/zerlo-terminal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Leaves its process number, then becomes the program; no core files.
        std::ofstream script(dir_ + "/run.sh");
        script << "ulimit -c 0\necho $$ > " << dir_ << "/pid\nexec";
        for (const std::string& word : testing::zerloCommand()) script << " '" << word << "'";
        script << " \"$@\"\n";
    }

    void TearDown() override {
        if (dir_.empty()) return;
        tmux({"kill-server"});
        std::filesystem::remove_all(dir_);
    }

    std::string tmux(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"tmux", "-f", "/dev/null", "-S", dir_ + "/socket"});
        return runProgram(arguments).output;
    }

    // A shell in a detached pane of the given size, its prompt "$ ", with a line of its
    // own output on the screen.
    void startShell(int columns = 80, int rows = 25) {
        tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
              "env PS1='$ ' sh"});
        // Should this test process be killed before its tear-down, the server goes too.
        tmux({"run-shell", "-b",
              "while kill -0 " + std::to_string(getpid()) +
                  " 2>/dev/null; do sleep 1; done; tmux -S " + dir_ +
                  "/socket kill-server; rm -rf " + dir_});
        ASSERT_NO_FATAL_FAILURE(showPriorContent());
    }

    // The shell's own line of output, typed only at a prompt on an empty screen and waited
    // for with the prompt after it. A line typed ahead of a prompt is echoed before the
    // prompt, and its output then follows the prompt instead of standing on a line of its
    // own.
    void showPriorContent() {
        ASSERT_TRUE(waitUntil([&] { return rowsShown() == std::vector<std::string>{"$"}; }))
            << screen();
        typeLine("echo prior-content");
        ASSERT_TRUE(waitForText("\nprior-content\n$")) << screen();
    }

    // The screen cleared, then the shell's line of output again.
    void clearAndShowPriorContent() {
        typeLine("clear");
        ASSERT_NO_FATAL_FAILURE(showPriorContent());
    }

    void type(const std::string& text) { tmux({"send-keys", "-l", "--", text}); }
    void press(const std::string& key) { tmux({"send-keys", key}); }
    void typeLine(const std::string& text) {
        type(text);
        press("Enter");
    }

    std::string screen() { return tmux({"capture-pane", "-p"}); }
    // The screen's rows down to the last that holds anything.
    std::vector<std::string> rowsShown() {
        std::vector<std::string> rows = linesOf(screen());
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return rows;
    }
    std::string screenWithColours() { return tmux({"capture-pane", "-p", "-e"}); }
    std::string history() { return tmux({"capture-pane", "-p", "-S", "-"}); }
    bool alternateScreenOn() { return tmux({"display-message", "-p", "#{alternate_on}"}) == "1\n"; }
    pid_t programId() { return static_cast<pid_t>(std::atoi(readFile(dir_ + "/pid").c_str())); }

    // Polls every 50 ms, up to one deadline far above the slowest machine (qemu,
    // sanitizers, two busy cores): a guard against a hang, never a measure of speed.
    bool waitUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    bool waitForText(const std::string& text) {
        return waitUntil([&] { return screen().find(text) != std::string::npos; });
    }

    // The command line that runs the program, in the terminal front-end unless another
    // is named (empty: the automatic choice), with the environment changed as `env` takes
    // it; the terminal's modes are kept from before.
    void startProgram(const std::string& arguments = "", const std::string& environment = "",
                      const std::string& frontEnd = "--terminal") {
        std::filesystem::remove(dir_ + "/pid");
        std::filesystem::remove(dir_ + "/after");
        typeLine("stty -g > " + dir_ + "/before; " +
                 (environment.empty() ? "" : "env " + environment + " ") + "sh " + dir_ +
                 "/run.sh " + frontEnd + " " + arguments);
    }

    // Job control from outside: the program stops with the terminal as it was before it
    // started and the shell's prompt back; after fg the picture is written whole again.
    void suspendAndResume(const std::vector<std::string>& texts) {
        ASSERT_EQ(kill(programId(), SIGTSTP), 0);
        ASSERT_TRUE(waitUntil([&] { return !alternateScreenOn(); })) << screen();
        ASSERT_TRUE(waitForText("Stopped")) << screen();
        std::filesystem::remove(dir_ + "/stopped");
        typeLine("stty -g > " + dir_ + "/stopped");
        ASSERT_TRUE(waitUntil([&] { return !readFile(dir_ + "/stopped").empty(); })) << screen();
        EXPECT_EQ(readFile(dir_ + "/stopped"), readFile(dir_ + "/before"));
        for (char32_t character : charactersOf(screen()))
            ASSERT_FALSE(testing::isBraille(character));
        typeLine("fg");
        ASSERT_TRUE(waitUntil([&] { return alternateScreenOn(); })) << screen();
        for (const std::string& text : texts) ASSERT_TRUE(waitForText(text)) << text;
        EXPECT_EQ(screen().find("fg"), std::string::npos) << screen();
    }

    // The help screen is up; a key leaves it.
    void startAndLeaveHelp(const std::string& arguments = "") {
        startProgram(arguments);
        ASSERT_TRUE(waitForText("Premi un tasto")) << screen();
        EXPECT_TRUE(alternateScreenOn());
        press("Space");
        ASSERT_TRUE(waitForText("a11,a12,a22,a13,a23,a33? ")) << screen();
    }

    // After the program: the main screen again, the terminal's modes as before, nothing
    // of the picture anywhere, the shell's earlier output still there. `status` is the
    // exit status the shell reports; without one, any but 0.
    void expectTerminalGivenBack(std::optional<int> status) {
        ASSERT_TRUE(waitUntil([&] { return programId() > 0; }));
        ASSERT_TRUE(waitUntil([&] { return processEnded(programId()); })) << screen();
        // Typed only now, at the shell's prompt: a shell drops the rest of a command line
        // whose program died of SIGINT, and a line typed ahead of the prompt stands before it.
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<std::string> rows = rowsShown();
            return !rows.empty() && rows.back() == "$";
        })) << screen();
        typeLine("echo status=$?; stty -g > " + dir_ + "/after");
        ASSERT_TRUE(waitUntil([&] { return !readFile(dir_ + "/after").empty(); })) << screen();
        const std::string shown = screen();
        const std::size_t at = shown.rfind("\nstatus=");
        ASSERT_NE(at, std::string::npos) << shown;
        const int reported = std::atoi(shown.c_str() + at + 8);
        if (status) {
            EXPECT_EQ(reported, *status) << shown;
        } else {
            EXPECT_NE(reported, 0) << shown;
        }
        EXPECT_FALSE(alternateScreenOn());
        EXPECT_EQ(readFile(dir_ + "/after"), readFile(dir_ + "/before"));
        const std::string everything = history();
        EXPECT_NE(everything.find("prior-content"), std::string::npos) << everything;
        for (const char* leftover : {"Premi", "a11,a12", "Ancora", "degenere", "enlarge"}) {
            EXPECT_EQ(everything.find(leftover), std::string::npos) << leftover << " in\n"
                                                                    << everything;
        }
        for (char32_t character : charactersOf(everything))
            ASSERT_FALSE(testing::isBraille(character)) << everything;
    }

    void traceParabola(std::size_t height);

    // The picture's rows as --text reads them (the same keys headless give the same rows),
    // but for the typed line, where --text reads the curve's dots over the first digit and
    // the terminal shows the text the program wrote.
    void expectParabolaRows(std::vector<std::string> rows, std::size_t height) {
        std::vector<std::string> command = testing::zerloCommand();
        command.insert(command.end(), {"--headless", "--type", " 1,0,0,0,-1,0\n", "--text", "-"});
        std::vector<std::string> expected = linesOf(runProgram(command).output);
        expected.resize(height);
        const std::u32string typed = U"a11,a12,a22,a13,a23,a33? 1,0,0,0,-1,0";
        ASSERT_FALSE(rows.empty());
        const std::u32string shown = charactersOf(rows[0]);
        const std::u32string read = charactersOf(expected[0]);
        ASSERT_GE(read.size(), typed.size()) << expected[0];
        EXPECT_NE(read.substr(0, typed.size()), typed) << "no curve over the typed line";
        EXPECT_EQ(shown.substr(0, typed.size()), typed) << rows[0];
        EXPECT_EQ(shown.substr(typed.size()), read.substr(typed.size())) << rows[0];
        rows.erase(rows.begin());
        expected.erase(expected.begin());
        EXPECT_EQ(rows, expected);
    }

    std::string dir_;
};

// In 80 × 25 the terminal shows the whole screen; in 80 × 24 rows 1 to 24, where every
// text stands.
TEST_F(TerminalFrontEnd, ParabolaIsTracedThenTheTerminalGivenBack) {
    startShell();
    for (const int height : {25, 24}) {
        SCOPED_TRACE(height);
        tmux({"resize-window", "-x", "80", "-y", std::to_string(height)});
        ASSERT_NO_FATAL_FAILURE(traceParabola(static_cast<std::size_t>(height)));
        ASSERT_NO_FATAL_FAILURE(clearAndShowPriorContent());
    }
}

void TerminalFrontEnd::traceParabola(std::size_t height) {
    ASSERT_NO_FATAL_FAILURE(startAndLeaveHelp());
    typeLine("1,0,0,0,-1,0");
    ASSERT_TRUE(waitForText("Ancora? (S/N) ? ")) << screen();

    std::vector<std::string> rows = linesOf(screen());
    ASSERT_EQ(rows.size(), height);
    // The curve runs through row 1 too, over the typed line.
    EXPECT_EQ(rows[0].rfind("a11,a12,a22,a13,a23,a33? 1", 0), 0u) << rows[0];
    EXPECT_EQ(rows[19].rfind("parabola non degenere", 0), 0u) << rows[19];
    // The y axis (pixel column 300: column 38) and the curve are braille; the x axis
    // (pixel row 100) is a line that matches the glyph ─ except where the curve crosses.
    int curveCells = 0;
    for (std::size_t row = 2; row < rows.size(); ++row) {
        const std::u32string cells = charactersOf(rows[row]);
        ASSERT_GE(cells.size(), 38u) << rows[row];
        EXPECT_TRUE(testing::isBraille(cells[37])) << "row " << row + 1 << ": " << rows[row];
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (column != 37 && testing::isBraille(cells[column])) ++curveCells;
        }
    }
    EXPECT_GE(curveCells, 20) << screen();
    ASSERT_NO_FATAL_FAILURE(expectParabolaRows(rows, height));
    // The block cursor after the answer prompt is a blank in reverse video.
    const std::vector<std::string> coloured = linesOf(screenWithColours());
    EXPECT_NE(coloured[1].find("? \x1b[7m \x1b[0m"), std::string::npos) << coloured[1];

    typeLine("n");
    ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
}

// A larger terminal: the picture as large as whole cells allow, centred. At 120 × 40 all 25
// rows (one more than at 80 × 24) in the middle; at 160 × 50 each screen cell is 2 × 2
// terminal cells, a character in the first of them.
TEST_F(TerminalFrontEnd, ThePictureFillsALargerTerminal) {
    startShell(120, 40);
    ASSERT_NO_FATAL_FAILURE(startAndLeaveHelp());
    typeLine("1,0,0,0,-1,0");
    ASSERT_TRUE(waitForText("Ancora? (S/N) ? ")) << screen();
    std::vector<std::string> rows = linesOf(screen());
    ASSERT_EQ(rows.size(), 40u);
    // Rows 8 to 32, columns 21 to 100; nothing around them.
    std::vector<std::string> picture;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::u32string cells = charactersOf(rows[row]);
        if (row < 7 || row >= 32) {
            EXPECT_TRUE(cells.empty()) << "row " << row + 1 << ": " << rows[row];
            continue;
        }
        ASSERT_GE(cells.size(), 21u) << "row " << row + 1 << ": " << rows[row];
        EXPECT_LE(cells.size(), 100u) << "row " << row + 1 << ": " << rows[row];
        EXPECT_EQ(cells.substr(0, 20), std::u32string(20, U' ')) << "row " << row + 1;
        std::string text;
        for (const char32_t character : cells.substr(20)) appendUtf8(text, character);
        picture.push_back(text);
    }
    // The y axis reaches row 25, which 80 × 24 leaves out.
    ASSERT_EQ(picture.size(), 25u);
    EXPECT_TRUE(testing::isBraille(charactersOf(picture[24]).at(37))) << picture[24];
    ASSERT_NO_FATAL_FAILURE(expectParabolaRows(picture, 25));

    tmux({"resize-window", "-x", "160", "-y", "50"});
    const auto spaced = [](std::u32string_view text) {
        std::u32string wide;
        for (const char32_t character : text) wide += {character, U' '};
        return wide;
    };
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<std::string> now = linesOf(screen());
        return now.size() == 50 && charactersOf(now[0]).starts_with(spaced(U"a11,a12"));
    })) << screen();
    rows = linesOf(screen());
    EXPECT_TRUE(charactersOf(rows[0]).starts_with(spaced(U"a11,a12,a22,a13,a23,a33? 1,0,0,0,-1,0")))
        << rows[0];
    EXPECT_TRUE(charactersOf(rows[38]).starts_with(spaced(U"parabola non degenere"))) << rows[38];
    for (const std::size_t row : {1u, 39u})
        EXPECT_TRUE(charactersOf(rows[row]).starts_with(U"   "));
    // The y axis, pixel column 300: the second terminal column of screen column 38.
    for (std::size_t row = 4; row < 50; ++row) {
        if (row == 38) continue;
        const std::u32string cells = charactersOf(rows[row]);
        ASSERT_GE(cells.size(), 76u) << "row " << row + 1 << ": " << rows[row];
        EXPECT_TRUE(testing::isBraille(cells[75])) << "row " << row + 1 << ": " << rows[row];
    }
    typeLine("n");
    ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
}

// Ctrl+C is the program's key, as on the PC; a second one within two seconds ends the run
// as closing the window does: the outputs written, the terminal given back, status 0.
TEST_F(TerminalFrontEnd, CtrlCTwiceEndsTheRun) {
    startShell();
    // At the speed of the IBM PC a pass takes about nine minutes.
    ASSERT_NO_FATAL_FAILURE(startAndLeaveHelp("--pace pc --screenshot " + dir_ + "/shot.png"));
    typeLine("0.2,0,4,0,0,-1");
    ASSERT_TRUE(waitForText("ellisse non degenere")) << screen();
    press("C-c");
    ASSERT_TRUE(waitForText("Ctrl+C again to quit")) << screen();
    // The run goes on: the scan position moves on row 2.
    const std::string position = linesOf(screen()).at(1);
    ASSERT_TRUE(waitUntil([&] { return linesOf(screen()).at(1) != position; })) << screen();
    EXPECT_TRUE(alternateScreenOn());
    // The hint goes, with the time to quit.
    ASSERT_TRUE(waitUntil([&] { return screen().find("again to quit") == std::string::npos; }))
        << screen();
    EXPECT_TRUE(alternateScreenOn());
    EXPECT_NE(screen().find("ellisse non degenere"), std::string::npos) << screen();

    tmux({"send-keys", "C-c", "C-c"});
    ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
    const std::string shot = readFile(dir_ + "/shot.png");
    ASSERT_GT(shot.size(), 8u);
    EXPECT_EQ(shot.substr(1, 3), "PNG");
}

TEST_F(TerminalFrontEnd, TheErrorMessageFollowsTheCommandLine) {
    startShell();
    // Typed ahead on the command line: coefficients whose det3 overflows.
    startProgram("--type ' 1e13,0,1e13,0,0,1e13{Enter}'");
    ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
    const std::vector<std::string> rows = linesOf(screen());
    std::size_t message = 1;
    while (message + 1 < rows.size() && rows[message] != "Error 6 at pgm-ctr: 560") ++message;
    ASSERT_LT(message + 1, rows.size()) << screen();
    // Below the command (which wraps onto a second row), above the next prompt.
    EXPECT_NE(rows[message - 1].find("{Enter}'"), std::string::npos) << screen();
    EXPECT_EQ(rows[message + 1].rfind("$ echo status=$?", 0), 0u) << screen();
}

TEST_F(TerminalFrontEnd, TheExplanationOnStandardOutputWaitsForTheTerminalToBeGivenBack) {
    startShell();
    startProgram("--explain - --type ' 0.1,0.3,0.9,0,0,-1{Enter}n{Enter}'");
    ASSERT_TRUE(waitUntil([&] { return programId() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return processEnded(programId()); })) << screen();
    EXPECT_FALSE(alternateScreenOn());
    // On the main screen after the command line, whole; none of the picture there.
    const std::string everything = history();
    const std::size_t pass = everything.find("Pass 1: \"0.1,0.3,0.9,0,0,-1\"");
    ASSERT_NE(pass, std::string::npos) << everything;
    EXPECT_GT(pass, everything.find("--explain -"));
    EXPECT_NE(everything.find("would make it two parallel lines.", pass), std::string::npos)
        << everything;
    for (char32_t character : charactersOf(everything))
        ASSERT_FALSE(testing::isBraille(character)) << everything;
}

TEST_F(TerminalFrontEnd, KeysTypedAheadWaitThroughTheTrace) {
    startShell();
    ASSERT_NO_FATAL_FAILURE(startAndLeaveHelp());
    // The answer arrives with the coefficients, in one read: it waits in the type-ahead
    // buffer while the ellipse is traced.
    type("0.2,0,4,0,0,-1\rn\r");
    ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
}

TEST_F(TerminalFrontEnd, SignalsGiveTheTerminalBack) {
    struct Case {
        int signal;
        bool crash;
    };
    const std::vector<Case> cases{{SIGTERM, false}, {SIGHUP, false}, {SIGINT, false},
                                  {SIGQUIT, false}, {SIGSEGV, true}, {SIGABRT, true}};
    startShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        // At the speed of a 386 the trace takes half a minute.
        ASSERT_NO_FATAL_FAILURE(startAndLeaveHelp("--pace 386"));
        typeLine("0.2,0,4,0,0,-1");
        ASSERT_TRUE(waitForText("ellisse non degenere")) << screen();
        // In the middle of the trace, while the picture is being written.
        ASSERT_EQ(kill(programId(), c.signal), 0);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own handler reports a fault and exits with a status of its own.
        const bool exactStatus = !c.crash;
#else
        const bool exactStatus = true;
#endif
        ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(
            exactStatus ? std::optional<int>(128 + c.signal) : std::nullopt));
        ASSERT_NO_FATAL_FAILURE(clearAndShowPriorContent());
    }
}

// Below 80 × 24 the request to enlarge the terminal stays; keys typed meanwhile wait
// and the program takes none of them, until the terminal is large enough again or a quit
// key (named in the request) ends the run.
TEST_F(TerminalFrontEnd, ASmallTerminalIsAskedToGrow) {
    startShell(60, 20);
    for (const char* quit : {"q", "C-c"}) {
        SCOPED_TRACE(quit);
        tmux({"resize-window", "-x", "60", "-y", "20"});
        startProgram("--text " + dir_ + "/text");
        ASSERT_TRUE(waitForText("this terminal has 60 x 20.")) << screen();
        EXPECT_NE(screen().find("or press q or Ctrl+C to quit."), std::string::npos) << screen();
        EXPECT_EQ(screen().find("Premi"), std::string::npos);
        press("Space");
        // Another small size: once its request is up, the program has read the key too.
        tmux({"resize-window", "-x", "60", "-y", "21"});
        ASSERT_TRUE(waitForText("this terminal has 60 x 21.")) << screen();
        EXPECT_EQ(screen().find("Premi"), std::string::npos) << screen();
        // The key waited: the help screen goes as soon as it is in view.
        tmux({"resize-window", "-x", "80", "-y", "24"});
        ASSERT_TRUE(waitForText("a11,a12,a22,a13,a23,a33? ")) << screen();
        EXPECT_EQ(screen().find("enlarge"), std::string::npos) << screen();
        type("1,0");
        ASSERT_TRUE(waitForText("a11,a12,a22,a13,a23,a33? 1,0")) << screen();
        tmux({"resize-window", "-x", "79", "-y", "30"});
        ASSERT_TRUE(waitForText("this terminal has 79 x 30.")) << screen();
        type("5");
        press(quit);
        ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
        // The run ended where it stood: the 5 was never taken.
        const std::vector<std::string> rows = linesOf(readFile(dir_ + "/text"));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].rfind("a11,a12,a22,a13,a23,a33? 1,0", 0), 0u) << rows[0];
        EXPECT_EQ(rows[0].find("1,05"), std::string::npos) << rows[0];
        ASSERT_NO_FATAL_FAILURE(clearAndShowPriorContent());
    }
}

TEST_F(TerminalFrontEnd, SuspendedAndResumedMidTraceAndAtAKeyWait) {
    startShell();
    // At the speed of a 386 the trace takes half a minute.
    ASSERT_NO_FATAL_FAILURE(startAndLeaveHelp("--pace 386"));
    typeLine("0.2,0,4,0,0,-1");
    ASSERT_TRUE(waitForText("ellisse non degenere")) << screen();
    ASSERT_NO_FATAL_FAILURE(
        suspendAndResume({"a11,a12,a22,a13,a23,a33? 0.2,0,4,0,0,-1", "ellisse non degenere"}));
    ASSERT_TRUE(waitUntil([&] { return screen().find("Ancora? (S/N) ?") != std::string::npos; }))
        << screen();
    ASSERT_NO_FATAL_FAILURE(suspendAndResume({"Ancora? (S/N) ?", "ellisse non degenere"}));
    // Raw mode again: Enter ends the line.
    typeLine("n");
    ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
}

// A stale DISPLAY, with no server behind it: the automatic choice runs in the terminal,
// and nothing the window library says on its way reaches the screen.
TEST_F(TerminalFrontEnd, AStaleDisplayFallsBackOnTheTerminal) {
    startShell();
    startProgram("", "-u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:99", "");
    ASSERT_TRUE(waitForText("Premi un tasto")) << screen();
    EXPECT_TRUE(alternateScreenOn());
    typeLine(" 1,0,0,0,-1,0");
    ASSERT_TRUE(waitForText("Ancora? (S/N) ? ")) << screen();
    typeLine("n");
    ASSERT_NO_FATAL_FAILURE(expectTerminalGivenBack(0));
    const std::string everything = history();
    for (const char* complaint : {"XDG_RUNTIME_DIR", "cannot open", "zerlo:"})
        EXPECT_EQ(everything.find(complaint), std::string::npos) << everything;
}

// A paced headless run with a terminal on standard error shows that it is alive, and
// erases the line when it ends.
TEST_F(TerminalFrontEnd, APacedHeadlessRunShowsItsProgress) {
    startShell();
    startProgram("--pace 386 --type ' 1,0,0,0,-1,0{Enter}'", "", "--headless");
    ASSERT_TRUE(waitForText("zerlo --pace 386: 0:0")) << screen();
    EXPECT_NE(screen().find("a pass takes about 0:30"), std::string::npos) << screen();
    ASSERT_TRUE(waitUntil([&] { return programId() > 0 && processEnded(programId()); }))
        << screen();
    typeLine("echo ended");
    ASSERT_TRUE(waitForText("\nended")) << screen();
    EXPECT_EQ(screen().find("so far"), std::string::npos) << screen();
}

}  // namespace
}  // namespace zerlo
