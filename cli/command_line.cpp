#include "cli/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "cli/front_ends.h"
#include "cli/options.h"
#include "console/arithmetic.h"
#include "frontends/common/cell_reader.h"
#include "frontends/common/pace.h"
#include "frontends/common/png_file.h"
#include "plotter/program.h"

namespace zerlo {
namespace {

constexpr int statusCommandLineError = 2;
constexpr int statusOutputError = 1;

// The picture and the text rows, written when the run has ended.
bool writeOutputs(const Options& options, const Surface* picture) {
    static const Surface blank{};
    const Surface& surface = picture != nullptr ? *picture : blank;
    bool ok = true;
    if (options.screenshotPath) {
        const std::string error = writeIndexedPng(*options.screenshotPath, surface);
        if (!error.empty()) {
            std::cerr << "zerlo: cannot write the screenshot " << *options.screenshotPath << ": "
                      << error << "\n";
            ok = false;
        }
    }
    if (options.textPath) {
        const std::string text = screenText(surface);
        if (*options.textPath == "-") {
            std::cout << text << std::flush;
        } else {
            std::ofstream file(*options.textPath, std::ios::binary);
            file << text;
            if (!file.flush()) {
                std::cerr << "zerlo: cannot write the text " << *options.textPath << "\n";
                ok = false;
            }
        }
    }
    return ok;
}

// Runs the program in the front-end, then writes the picture and the text rows.
int runAndWrite(FrontEnd& frontEnd, const Options& options) {
    int exitCode = 0;
    if (options.pace) {
        Pacing paced(frontEnd.platform(), *findPacedMachine(*options.pace), arithmeticSteps);
        exitCode = runProgram(paced.platform());
    } else {
        exitCode = runProgram(frontEnd.platform());
    }
    return writeOutputs(options, frontEnd.lastPicture()) ? exitCode : statusOutputError;
}

// The front-end the options name, or the first of the automatic choice that is available
// here and opens; nullptr, with the reason on standard error, when there is none.
std::unique_ptr<FrontEnd> openFrontEnd(const Options& options) {
    std::string error;
    if (options.frontEnd != nullptr) {
        std::unique_ptr<FrontEnd> frontEnd =
            options.frontEnd->open(options.frontEndOptions(), error);
        if (!frontEnd)
            std::cerr << "zerlo: cannot open the " << options.frontEnd->name
                      << " front-end: " << error << "\n";
        return frontEnd;
    }
    for (const FrontEndEntry* entry : frontEnds()) {
        if (entry->availableHere == nullptr || !entry->availableHere()) continue;
        if (std::unique_ptr<FrontEnd> frontEnd = entry->open(options.frontEndOptions(), error))
            return frontEnd;
        std::cerr << "zerlo: cannot open the " << entry->name << " front-end: " << error << "\n";
        return nullptr;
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

    const std::unique_ptr<FrontEnd> frontEnd = openFrontEnd(*options);
    if (!frontEnd) return statusCommandLineError;
    return runAndWrite(*frontEnd, *options);
}

}  // namespace zerlo
