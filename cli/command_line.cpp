#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "cli/front_ends.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "console/arithmetic.h"
#include "frontends/common/cell_reader.h"
#include "frontends/common/pace.h"
#include "frontends/common/png_file.h"
#include "plotter/program.h"

namespace zerlo {
namespace {

constexpr int statusCommandLineError = 2;
constexpr int statusOutputError = 1;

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

// The picture and the text rows, written when the run has ended.
bool writeOutputs(const Options& options, const Surface* picture) {
    static const Surface blank{};
    const Surface& surface = picture != nullptr ? *picture : blank;
    bool ok = true;
    const auto report = [&](const char* what, const std::string& path, const std::string& error) {
        if (error.empty()) return;
        std::cerr << "zerlo: cannot write the " << what << " "
                  << (path == "-" ? "to standard output" : path) << ": " << error << "\n";
        ok = false;
    };
    if (options.screenshotPath) {
        const std::string& path = *options.screenshotPath;
        report("screenshot", path,
               path == "-" ? writeIndexedPng(stdout, surface) : writeIndexedPng(path, surface));
    }
    if (options.textPath)
        report("text", *options.textPath, writeText(*options.textPath, screenText(surface)));
    return ok;
}

// Runs the program in the front-end, then writes the picture and the text rows. A paced
// run without a picture shows a progress line on standard error when that is a terminal.
int runAndWrite(FrontEnd& frontEnd, const FrontEndEntry& entry, const Options& options) {
    int exitCode = 0;
    if (options.pace) {
        const PacedMachine& machine = *findPacedMachine(*options.pace);
        Pacing paced(frontEnd.platform(), machine, arithmeticSteps);
        const Platform platform = paced.platform();
        if (entry.name == "headless" && isatty(STDERR_FILENO) == 1) {
            ProgressLine progress(platform.display, machine, stderr);
            exitCode = runProgram(Platform{progress, platform.keyboard, platform.host});
        } else {
            exitCode = runProgram(platform);
        }
    } else {
        exitCode = runProgram(frontEnd.platform());
    }
    return writeOutputs(options, frontEnd.lastPicture()) ? exitCode : statusOutputError;
}

// The front-end the options name, or the first of the automatic choice that is available
// here and opens (why the others did not is said only when ZERLO_DEBUG asks); nullptr,
// with the reason on standard error, when there is none.
std::unique_ptr<FrontEnd> openFrontEnd(const Options& options, const FrontEndEntry*& opened) {
    std::string error;
    if (options.frontEnd != nullptr) {
        opened = options.frontEnd;
        std::unique_ptr<FrontEnd> frontEnd =
            options.frontEnd->open(options.frontEndOptions(), error);
        if (!frontEnd)
            std::cerr << "zerlo: cannot open the " << options.frontEnd->name
                      << " front-end: " << error << "\n";
        return frontEnd;
    }
    for (const FrontEndEntry* entry : frontEnds()) {
        if (entry->availableHere == nullptr || !entry->availableHere()) continue;
        opened = entry;
        if (std::unique_ptr<FrontEnd> frontEnd = entry->open(options.frontEndOptions(), error))
            return frontEnd;
        if (debugOutputWanted())
            std::cerr << "zerlo: cannot open the " << entry->name << " front-end: " << error
                      << "\n";
    }
    std::cerr << "zerlo: no display and no terminal to run in; use --headless with --type or "
                 "--keys\n";
    return nullptr;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<Options> options = parseOptions(arguments, error);
    if (!options) {
        std::cerr << "zerlo: " << error << "\nTry 'zerlo --help' for more information.\n";
        return statusCommandLineError;
    }
    if (options->help) {
        std::cout << usageText();
        return 0;
    }
    if (options->version) {
        std::cout << "zerlo " << ZERLO_VERSION << "\n";
        return 0;
    }

    if (options->screenshotPath == "-" && isatty(STDOUT_FILENO) == 1) {
        std::cerr << "zerlo: --screenshot -: standard output is a terminal, not a place for a "
                     "PNG\nTry 'zerlo --help' for more information.\n";
        return statusCommandLineError;
    }

    const FrontEndEntry* entry = nullptr;
    const std::unique_ptr<FrontEnd> frontEnd = openFrontEnd(*options, entry);
    if (!frontEnd) return statusCommandLineError;
    return runAndWrite(*frontEnd, *entry, *options);
}

}  // namespace zerlo
