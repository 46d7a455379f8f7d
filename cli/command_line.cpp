#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/explanation_file.h"
#include "cli/front_ends.h"
#include "cli/options.h"
#include "cli/pace.h"
#include "cli/progress_line.h"
#include "frontends/picture/cell_reader.h"
#include "frontends/picture/recording.h"
#include "frontends/picture/screenshot.h"
#include "frontends/picture/text_picture.h"
#include "frontends/system/system.h"
#include "plotter/program.h"

namespace zerlo {
namespace {

constexpr int statusOutputError = 1;
constexpr int statusCommandLineError = 2;
// With --fail-on-error, a run that the program stopped with a run-time error.
constexpr int statusProgramError = 3;

// The pace of a headless recording when none is given: the trace grows in the GIF as
// it did on a fast 386.
constexpr PeriodMachine defaultRecordingPace = PeriodMachine::fast386;

// The program's messages, by C's streams: iostreams would bring their locales into the
// page's program, a third of its code, for these lines alone.
void print(std::FILE* stream, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), stream);
}

// Writes the bytes to the file, or to standard output for "-": "" or why it failed.
std::string writeText(const std::string& path, const std::string& text) {
    std::FILE* file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::strerror(errno);
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    std::string error = written ? "" : std::strerror(errno);
    if (file != stdout && std::fclose(file) != 0 && error.empty()) error = std::strerror(errno);
    return error;
}

void reportWriteError(const char* what, const std::string& path, const std::string& error) {
    print(stderr, {"zerlo: cannot write the ", what, " ", path == "-" ? "to standard output" : path,
                   ": ", error, "\n"});
}

// The picture and the text rows, written when the run has ended: of the text screen when
// the run ended on one with text (a run-time error's message), as the recording's last
// frame is; else of the program's last picture.
bool writeOutputs(const Options& options, const FrontEnd& frontEnd) {
    static const Surface blank{};
    const bool onText = holdsText(frontEnd.lastTextScreen());
    Surface textPicture;
    if (onText) drawTextScreen(frontEnd.lastTextScreen(), textPicture);
    const Surface* picture = onText ? &textPicture : frontEnd.lastPicture();
    const Surface& surface = picture != nullptr ? *picture : blank;
    bool ok = true;
    const auto report = [&](const char* what, const std::string& path, const std::string& error) {
        if (error.empty()) return;
        reportWriteError(what, path, error);
        ok = false;
    };
    if (options.screenshotPath) {
        const std::string& path = *options.screenshotPath;
        report("screenshot", path, writeScreenshot(path, surface, options.picture, options.aspect));
    }
    if (options.textPath)
        report("text", *options.textPath,
               writeText(*options.textPath, onText ? textOfTextScreen(frontEnd.lastTextScreen())
                                                   : screenText(surface)));
    return ok;
}

// Runs the program in the front-end, recorded and paced as the options say, then writes
// the picture and the text rows.
int runAndWrite(FrontEnd& frontEnd, const Options& options) {
    // A recording with no display to watch goes on the period machine's clock, at once.
    const bool modelledTime = options.recordPath && !frontEnd.runsInRealTime();
    std::chrono::steady_clock::time_point modelledNow{};
    const PaceClock clock = modelledTime ? modelledPaceClock(modelledNow) : systemPaceClock();
    const std::chrono::steady_clock::time_point start = clock.now();

    // Each wrapper takes the place of the display and the keyboard it wraps.
    std::optional<Platform> platform(frontEnd.platform());
    std::unique_ptr<GifRecording> recording;
    std::optional<RecordingDisplay> recorder;
    if (options.recordPath) {
        std::string error;
        recording = GifRecording::open(*options.recordPath, options.picture, options.aspect, error);
        if (!recording) {
            reportWriteError("recording", *options.recordPath, error);
            return statusOutputError;
        }
        recorder.emplace(*platform, *recording, [&] { return clock.now() - start; });
        platform.emplace(recorder->platform());
    }
    std::unique_ptr<ExplanationFile> explanation;
    if (options.explainPath) {
        std::string error;
        explanation = ExplanationFile::open(
            *options.explainPath, options.explainJson,
            *options.explainPath == "-" && frontEnd.drawsOnStandardOutput(), error);
        if (!explanation) {
            reportWriteError("explanation", *options.explainPath, error);
            return statusOutputError;
        }
    }
    const PacedMachine* pace = options.pace;
    if (modelledTime && pace == nullptr) pace = &pacedMachine(defaultRecordingPace);
    std::optional<Pacing> pacing;
    std::optional<ProgressLine> progress;
    if (pace != nullptr) {
        const PacedMachine& machine = *pace;
        pacing.emplace(*platform, machine, clock);
        platform.emplace(pacing->platform());
        // A long paced run with no picture to watch shows that it is alive.
        if (!frontEnd.runsInRealTime() && !modelledTime && isatty(STDERR_FILENO) == 1) {
            progress.emplace(platform->display, machine, stderr);
            platform.emplace(Platform{*progress, platform->keyboard, platform->host});
        }
    }

    // The plain run where no one wants the passes explained.
    const bool explained = explanation != nullptr || frontEnd.showsPasses();
    const int exitCode =
        explained ? runExplained(*platform, frontEnd, explanation.get()) : runProgram(*platform);
    progress.reset();
    bool written = true;
    if (explanation) {
        const std::string error = explanation->close();
        if (!error.empty()) {
            reportWriteError("explanation", *options.explainPath, error);
            written = false;
        }
    }
    if (recording) {
        recorder->endOfRun();
        const std::string error = recording->close(clock.now() - start);
        if (!error.empty()) {
            reportWriteError("recording", *options.recordPath, error);
            written = false;
        }
    }
    if (!frontEnd.standardOutputError().empty()) {
        reportWriteError("program's output", "-", frontEnd.standardOutputError());
        written = false;
    }
    written = writeOutputs(options, frontEnd) && written;
    // With no display, the run's end is seen only here.
    const std::string& stop = frontEnd.stopMessage();
    if (!stop.empty() && !frontEnd.runsInRealTime())
        print(stderr, {"zerlo: the program stopped: ", stop, "\n"});
    if (!written) return statusOutputError;
    return !stop.empty() && options.failOnError ? statusProgramError : exitCode;
}

// Writes what is left in standard output's buffer: false, with the reason on standard
// error, when it cannot be written (a full device).
bool flushStandardOutput(const char* what) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    reportWriteError(what, "-", std::strerror(errno));
    return false;
}

// The front-end the options name, or the first of the automatic choice that is available
// here and opens (why the others did not is said only when ZERLO_DEBUG asks); nullptr,
// with the reason on standard error, when there is none.
std::unique_ptr<FrontEnd> openFrontEnd(const Options& options) {
    std::string error;
    if (options.frontEnd != nullptr) {
        std::unique_ptr<FrontEnd> frontEnd =
            options.frontEnd->open(options.frontEndOptions(), error);
        if (!frontEnd)
            print(stderr,
                  {"zerlo: cannot open the ", options.frontEnd->name, " front-end: ", error, "\n"});
        return frontEnd;
    }
    // Why those that were tried did not open, said once none did.
    std::string reasons;
    for (const FrontEndEntry* entry : frontEnds()) {
        if (entry->availableHere == nullptr || !entry->availableHere()) continue;
        if (std::unique_ptr<FrontEnd> frontEnd = entry->open(options.frontEndOptions(), error))
            return frontEnd;
        const std::string reason =
            "zerlo: cannot open the " + std::string(entry->name) + " front-end: " + error + "\n";
        if (debugOutputWanted()) {
            print(stderr, {reason});
        } else {
            reasons += reason;
        }
    }
    print(stderr, {reasons,
                   "zerlo: no display and no terminal to run in; use --headless with "
                   "--type or --keys\n"});
    return nullptr;
}

}  // namespace

int runCommandLine(int argc, char** argv, const FrontEndEntry* frontEnd) {
    useBinaryStandardStreams();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = parseOptions(arguments, error);
    if (!options) {
        print(stderr, {"zerlo: ", error, "\nTry 'zerlo --help' for more information.\n"});
        return statusCommandLineError;
    }
    if (options->help) {
        print(stdout, {usageText()});
        return flushStandardOutput("help") ? 0 : statusOutputError;
    }
    if (options->version) {
        print(stdout, {"zerlo " ZERLO_VERSION "\n"});
        return flushStandardOutput("version") ? 0 : statusOutputError;
    }

    for (const auto& [path, what] : {std::pair{options->screenshotPath, "--screenshot -"},
                                     std::pair{options->recordPath, "--record -"}}) {
        if (path != "-" || isatty(STDOUT_FILENO) != 1) continue;
        print(stderr, {"zerlo: ", what, ": standard output is a terminal, not a place for a ",
                       "picture\nTry 'zerlo --help' for more information.\n"});
        return statusCommandLineError;
    }

    if (options->frontEnd == nullptr) options->frontEnd = frontEnd;
    const std::unique_ptr<FrontEnd> opened = openFrontEnd(*options);
    if (!opened) return statusCommandLineError;
    // An output on standard output keeps the stream to itself: a PNG stays a PNG.
    if (options->screenshotPath == "-" || options->textPath == "-" || options->recordPath == "-" ||
        options->explainPath == "-")
        opened->sendStandardOutputTo(stderr);
    return runAndWrite(*opened, *options);
}

}  // namespace zerlo
