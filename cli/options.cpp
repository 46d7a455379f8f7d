#include "cli/options.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/front_ends.h"
#include "frontends/common/keystroke_script.h"
#include "frontends/common/pace.h"

namespace zerlo {

namespace {

constexpr std::string_view usageHead =
    "Usage: zerlo [OPTION]...\n"
    "Draws conic sections: type the six coefficients of\n"
    "a11*x^2+2a12*xy+a22*y^2+2a13*x+2a23*y+a33 = 0.\n"
    "\n"
    "Front-end (default: a window when a display is available, else the terminal):\n";

constexpr std::string_view usageTail =
    "\n"
    "Keys:\n"
    "  --type KEYS         type KEYS at the start (a keystroke script)\n"
    "  --keys FILE         type the keystroke script in FILE (- for standard input)\n"
    "\n"
    "Output when the run ends:\n"
    "  --screenshot FILE   the 640 x 200 picture as an indexed PNG\n"
    "  --text FILE         the 25 text rows as UTF-8 text (- for standard output)\n"
    "  --record FILE       the run as an animated GIF (headless: at the --pace machine's\n"
    "                      speed, 386 when none is given, written without waiting)\n"
    "  --picture SHAPE     raw: the 640 x 200 pixels (the default); seen: the picture as\n"
    "                      the display shows it, 1280 x 960 (1280 x 400 with square pixels)\n"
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

const FrontEndEntry* frontEndOfOption(std::string_view option) {
    if (!option.starts_with("--")) return nullptr;
    return findFrontEnd(option.substr(2));
}

// "--window, --terminal and --headless"
std::string frontEndOptionList() {
    std::string list;
    const auto entries = frontEnds();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) list += i + 1 == entries.size() ? " and " : ", ";
        list += "--" + std::string(entries[i]->name);
    }
    return list;
}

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

std::string usageText() {
    std::string text(usageHead);
    for (const FrontEndEntry* entry : frontEnds()) {
        std::string option = "  --" + std::string(entry->name);
        option.resize(22, ' ');
        text += option + std::string(entry->help) + "\n";
    }
    return text + std::string(usageTail);
}

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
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
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (const FrontEndEntry* frontEnd = frontEndOfOption(option)) {
            if (options.frontEnd != nullptr && options.frontEnd != frontEnd) {
                error = "choose one of " + frontEndOptionList();
                return std::nullopt;
            }
            options.frontEnd = frontEnd;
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
        } else if (option == "--record") {
            if (!(options.recordPath = value())) return std::nullopt;
        } else if (option == "--picture") {
            const auto shape = value();
            if (!shape) return std::nullopt;
            if (*shape == "raw") {
                options.picture = PictureShape::raw;
            } else if (*shape == "seen") {
                options.picture = PictureShape::seen;
            } else {
                error = "--picture takes raw or seen, not " + *shape;
                return std::nullopt;
            }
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
