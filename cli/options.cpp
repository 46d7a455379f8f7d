#include "cli/options.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "frontends/common/keystroke_script.h"
#include "frontends/common/pace.h"

namespace zerlo {

const char* const usageText =
    "Usage: zerlo [OPTION]...\n"
    "Draws conic sections: type the six coefficients of\n"
    "a11*x^2+2a12*xy+a22*y^2+2a13*x+2a23*y+a33 = 0.\n"
    "\n"
    "Front-end (default: a window when a display is available, else the terminal):\n"
    "  --window            a window (SDL2)\n"
    "  --terminal          the text terminal\n"
    "  --headless          no display at all; keys come from --type or --keys\n"
    "\n"
    "Keys:\n"
    "  --type KEYS         type KEYS at the start (a keystroke script)\n"
    "  --keys FILE         type the keystroke script in FILE (- for standard input)\n"
    "\n"
    "Output when the run ends:\n"
    "  --screenshot FILE   the 640 x 200 picture as an indexed PNG\n"
    "  --text FILE         the 25 text rows as UTF-8 text (- for standard output)\n"
    "\n"
    "Display:\n"
    "  --aspect square     square pixels instead of the 4:3 shape of the original display\n"
    "  --pace MACHINE      run at the speed of a period machine (pc, at, 386)\n"
    "\n"
    "  --help              this text\n"
    "  --version           the version\n"
    "\n"
    "In a keystroke script each character types its key, a line feed types Enter,\n"
    "{Name} a named key (Enter, Esc, Backspace, Tab, Left, Right, Up, Down, Home, End,\n"
    "Insert, Delete, PgUp, PgDn, F1 to F12), {Ctrl+H} and {Alt+X} chords, {138} a\n"
    "character code by its number, and {{ a literal \"{\".\n";

namespace {

bool readAll(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return !file.bad();
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    bool frontEndGiven = false;
    std::string script;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                error = "option " + option + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        auto chooseFrontEnd = [&](FrontEnd frontEnd) {
            if (frontEndGiven && options.frontEnd != frontEnd) {
                error = "choose one of --window, --terminal and --headless";
                return false;
            }
            frontEndGiven = true;
            options.frontEnd = frontEnd;
            return true;
        };
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--headless") {
            if (!chooseFrontEnd(FrontEnd::headless)) return std::nullopt;
        } else if (option == "--window") {
            if (!chooseFrontEnd(FrontEnd::window)) return std::nullopt;
        } else if (option == "--terminal") {
            if (!chooseFrontEnd(FrontEnd::terminal)) return std::nullopt;
        } else if (option == "--type") {
            const auto keys = value();
            if (!keys) return std::nullopt;
            script += *keys;
        } else if (option == "--keys") {
            const auto path = value();
            if (!path) return std::nullopt;
            std::string text;
            if (!readAll(*path, text)) {
                error = "cannot read the keystroke script " + *path;
                return std::nullopt;
            }
            script += text;
        } else if (option == "--screenshot") {
            if (!(options.screenshotPath = value())) return std::nullopt;
        } else if (option == "--text") {
            if (!(options.textPath = value())) return std::nullopt;
        } else if (option == "--aspect") {
            const auto aspect = value();
            if (!aspect) return std::nullopt;
            if (*aspect == "square") {
                options.aspect = Aspect::square;
            } else if (*aspect == "4:3" || *aspect == "display") {
                options.aspect = Aspect::display;
            } else {
                error = "--aspect takes square or 4:3, not " + *aspect;
                return std::nullopt;
            }
        } else if (option == "--pace") {
            if (!(options.pace = value())) return std::nullopt;
            if (!findPacedMachine(*options.pace)) {
                error = "unknown machine for --pace: " + *options.pace + " (" +
                        pacedMachineNames() + ")";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    std::string scriptError;
    std::optional<std::vector<KeyCode>> keys = parseKeystrokeScript(script, scriptError);
    if (!keys) {
        error = "keystroke script: " + scriptError;
        return std::nullopt;
    }
    options.keys = std::move(*keys);
    return options;
}

}  // namespace zerlo
