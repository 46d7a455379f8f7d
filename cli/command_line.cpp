#include "cli/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "cli/options.h"
#include "console/arithmetic.h"
#include "console/console.h"
#include "frontends/common/cell_reader.h"
#include "frontends/headless/headless_platform.h"
#include "frontends/common/pace.h"
#include "frontends/common/png_file.h"
#if defined(ZERLO_HAVE_WINDOW)
#include "frontends/window/window_platform.h"
#endif
#if defined(ZERLO_HAVE_TERMINAL)
#include "frontends/terminal/terminal_platform.h"
#endif

namespace zerlo {
namespace {

constexpr int statusCommandLineError = 2;
constexpr int statusOutputError = 1;

[[maybe_unused]] bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

[[maybe_unused]] bool onTerminal() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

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

int runOn(Platform& platform, const Options& options) {
    if (!options.pace) return runProgram(platform);
    PacedPlatform paced(platform, *findPacedMachine(*options.pace), arithmeticSteps);
    return runProgram(paced);
}

// Runs the program on the platform, then writes the picture and the text rows.
int runAndWrite(Platform& platform, const Options& options) {
    const int exitCode = runOn(platform, options);
    return writeOutputs(options, platform.lastPicture()) ? exitCode : statusOutputError;
}

// The same on a front-end that had to be opened; nullptr when it could not be, for the
// reason in `error`.
[[maybe_unused]] int runOpened(const std::unique_ptr<Platform>& platform, const std::string& error,
                               const char* failure, const Options& options) {
    if (!platform) {
        std::cerr << "zerlo: " << failure << ": " << error << "\n";
        return statusCommandLineError;
    }
    return runAndWrite(*platform, options);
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
        std::cout << usageText;
        return 0;
    }
    if (options->version) {
        std::cout << "zerlo " << ZERLO_VERSION << "\n";
        return 0;
    }

    FrontEnd frontEnd = options->frontEnd;
    if (frontEnd == FrontEnd::automatic) {
#if defined(ZERLO_HAVE_WINDOW)
        if (displayAvailable()) frontEnd = FrontEnd::window;
#endif
#if defined(ZERLO_HAVE_TERMINAL)
        if (frontEnd == FrontEnd::automatic && onTerminal()) frontEnd = FrontEnd::terminal;
#endif
        if (frontEnd == FrontEnd::automatic) {
            std::cerr << "zerlo: no display and no terminal to run in; use --headless with --type "
                         "or --keys\n";
            return statusCommandLineError;
        }
    }

    switch (frontEnd) {
        case FrontEnd::headless: {
            HeadlessPlatform headless(options->keys, processEnvironment());
            return runAndWrite(headless, *options);
        }
        case FrontEnd::window:
#if defined(ZERLO_HAVE_WINDOW)
            return runOpened(openWindowPlatform(options->frontEndOptions(), error), error,
                             "cannot open a window", *options);
#else
            std::cerr
                << "zerlo: this build has no window front-end; use --terminal or --headless\n";
            return statusCommandLineError;
#endif
        case FrontEnd::terminal:
#if defined(ZERLO_HAVE_TERMINAL)
            return runOpened(openTerminalPlatform(options->frontEndOptions(), error), error,
                             "cannot use the terminal", *options);
#else
            std::cerr << "zerlo: this build has no terminal front-end; use --headless\n";
            return statusCommandLineError;
#endif
        case FrontEnd::automatic:
            break;
    }
    return statusCommandLineError;
}

}  // namespace zerlo
