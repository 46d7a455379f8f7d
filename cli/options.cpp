/*
 * Turns the argument list into Options and builds the usage text, both from one table of options
 * and the list of front-ends. parseOptions resolves an argument to a table row or a front-end,
 * finds its value, and lets the row's apply function store it in Parsed. Checks that need the
 * whole command line come after the loop: output paths must differ, some front-ends need keys, and
 * the collected keystroke script is parsed. The first failure ends the parse with a message in
 * `error` and no Options.
 */
#include "cli/options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "cli/front_ends.h"
#include "cli/pace.h"
#include "frontends/common/keystroke_script.h"
#include "frontends/common/utf8.h"

namespace zerlo {

namespace {

// What the options have said so far.
struct Parsed {
    Options options;
    std::string script;      // --type and --keys, in their order
    bool keysGiven = false;  // either was given, if only to type nothing
};

struct OptionRow;
// Takes the option's value (empty for an option without one); false, with `error` set,
// when the value is refused.
using ApplyOption = bool (*)(const OptionRow& row, Parsed& parsed, const std::string& value,
                             std::string& error);

// One row serves both the parser and the usage text. Rows of the same section must stand together,
// because usageText prints a heading whenever the section differs from that of the row before.
struct OptionRow {
    std::string_view name;       // without the leading "--"
    std::string_view valueName;  // empty: the option takes no value
    std::string_view section;    // the heading it stands under in the usage text
    std::string_view help;
    ApplyOption apply;
    // For an output file the run writes ("-" for standard output): where its path goes.
    std::optional<std::string> Options::*output = nullptr;
};

// The assignment yields true, which is also the result that tells parseOptions the option was
// accepted. The version and fail-on-error functions work the same way.
bool applyHelp(const OptionRow&, Parsed& parsed, const std::string&, std::string&) {
    return parsed.options.help = true;
}

bool applyVersion(const OptionRow&, Parsed& parsed, const std::string&, std::string&) {
    return parsed.options.version = true;
}

bool applyFailOnError(const OptionRow&, Parsed& parsed, const std::string&, std::string&) {
    return parsed.options.failOnError = true;
}

// Appends where most options replace, so repeated --type and --keys add up: --type a, --keys with
// a file holding b, then --type c give the script "abc".
bool applyType(const OptionRow&, Parsed& parsed, const std::string& keys, std::string&) {
    parsed.script += keys;
    parsed.keysGiven = true;
    return true;
}

// The whole of the file, or of standard input for "-"; false, with `error` saying why,
// when it cannot be read.
bool readAll(const std::string& path, std::string& text, std::string& error) {
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    // Adds to `text` without clearing it, which is how applyKeys joins the file to the script
    // gathered so far. A short read is not an error here; the loop ends at zero bytes, and ferror
    // then tells a failure from the end of the file.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno. Standard input is left open, as it was not
    // opened here.
    const int readError = errno;
    if (file != stdin) std::fclose(file);
    if (failed) error = std::strerror(readError);
    return !failed;
}

bool applyKeys(const OptionRow&, Parsed& parsed, const std::string& path, std::string& error) {
    std::string reason;
    parsed.keysGiven = true;
    if (readAll(path, parsed.script, reason)) return true;
    error = "cannot read the keystroke script " + path + ": " + reason;
    return false;
}

// Shared by the rows that name an output file; `row.output` says which member of Options takes the
// path, so a row using this function must set it. An empty path, as in --text=, is refused here,
// while "-" passes as standard output.
bool applyOutput(const OptionRow& row, Parsed& parsed, const std::string& path,
                 std::string& error) {
    if (path.empty()) {
        error = "option --" + std::string(row.name) + " needs a file name";
        return false;
    }
    parsed.options.*row.output = path;
    return true;
}

bool applyPictures(const OptionRow&, Parsed& parsed, const std::string& folder,
                   std::string& error) {
    // The error_code overload does not throw; a path that cannot be examined counts as no folder
    // and gives the same message.
    std::error_code ignored;
    if (!std::filesystem::is_directory(utf8Path(folder), ignored)) {
        error = "--pictures: no folder " + folder;
        return false;
    }
    parsed.options.picturesFolder = folder;
    return true;
}

bool applyAspect(const OptionRow&, Parsed& parsed, const std::string& aspect, std::string& error) {
    if (aspect == "square") {
        parsed.options.aspect = Aspect::square;
    } else if (aspect == "4:3" || aspect == "display") {
        parsed.options.aspect = Aspect::display;
    } else {
        error = "--aspect takes square or 4:3, not " + aspect;
        return false;
    }
    return true;
}

bool applyPicture(const OptionRow&, Parsed& parsed, const std::string& shape, std::string& error) {
    if (shape == "raw") {
        parsed.options.picture = PictureShape::raw;
    } else if (shape == "seen") {
        parsed.options.picture = PictureShape::seen;
    } else {
        error = "--picture takes raw or seen, not " + shape;
        return false;
    }
    return true;
}

bool applyPace(const OptionRow&, Parsed& parsed, const std::string& machine, std::string& error) {
    // The lookup's null pointer means an unknown name. It is also the value for no --pace at all,
    // so it must be refused here or a misspelt machine would run as if no pace had been asked for.
    parsed.options.pace = findPacedMachine(machine);
    if (parsed.options.pace == nullptr) {
        error = "unknown machine for --pace: " + machine + " (" + pacedMachineNames() + ")";
        return false;
    }
    return true;
}

bool applyExplainFormat(const OptionRow&, Parsed& parsed, const std::string& format,
                        std::string& error) {
    if (format != "text" && format != "json") {
        error = "--explain-format takes text or json, not " + format;
        return false;
    }
    parsed.options.explainJson = format == "json";
    return true;
}

// The options besides the front-ends', in the order of the usage text.
constexpr OptionRow optionRows[] = {
    {"type", "KEYS", "Keys", "type KEYS at the start (a keystroke script)", applyType},
    {"keys", "FILE", "Keys", "type the keystroke script in FILE (- for standard input)", applyKeys},
    {"screenshot", "FILE", "Output when the run ends (- for standard output)",
     "the 640 x 200 picture as an indexed PNG", applyOutput, &Options::screenshotPath},
    {"text", "FILE", "Output when the run ends (- for standard output)",
     "the 25 text rows as UTF-8 text", applyOutput, &Options::textPath},
    {"record", "FILE", "Output when the run ends (- for standard output)",
     "the run as an animated GIF, its last frame held 5 s;\n"
     "headless, at the speed of the --pace machine (386 when\n"
     "none is given), written without waiting",
     applyOutput, &Options::recordPath},
    {"picture", "SHAPE", "Output when the run ends (- for standard output)",
     "raw (the default): the 640 x 200 pixels one for one;\n"
     "seen: the picture as the display shows it, 1280 x 960\n"
     "(1280 x 400 with --aspect square); also the window's\n"
     "screenshots and recordings",
     applyPicture},
    {"aspect", "SHAPE", "Display",
     "4:3 (the default; also called display): the shape of the\n"
     "original display, a pixel 2.4 times as tall as wide;\n"
     "square: square pixels",
     applyAspect},
    {"pace", "MACHINE", "Display", "run at the speed of a period machine (see below)", applyPace},
    {"pictures", "FOLDER", "Display",
     "where the window's screenshot and recording keys save\n"
     "(default: the Zerlo folder in the pictures folder)",
     applyPictures},
    {"explain", "FILE", "Explanation, written as each pass ends (- for standard output)",
     "each pass explained: what the program read and computed,\n"
     "what exact arithmetic says, the conic's kind and\n"
     "geometry, and what the scan missed of the true curve",
     applyOutput, &Options::explainPath},
    {"explain-format", "FORMAT", "Explanation, written as each pass ends (- for standard output)",
     "text (the default) or json: one JSON object a line, one\n"
     "a pass, as docs/explain.schema.json describes",
     applyExplainFormat},
    {"fail-on-error", "", "Exit status",
     "exit with status 3 when a run-time error stopped the\n"
     "program (without it 0, the program's own exit code)",
     applyFailOnError},
    {"help", "", "", "this text", applyHelp},
    {"version", "", "", "the version", applyVersion},
};

// An option as the command line may name it: a row of the table or a front-end.
struct Candidate {
    std::string_view name;
    // One of these two pointers is set and the other stays null; parseOptions tells a front-end
    // from a table row by it.
    const OptionRow* row = nullptr;
    const FrontEndEntry* frontEnd = nullptr;
};

std::vector<Candidate> candidates() {
    std::vector<Candidate> all;
    // Front-ends go in first, so an ambiguity message lists them before the table's options.
    for (const FrontEndEntry* entry : frontEnds()) all.push_back({entry->name, nullptr, entry});
    for (const OptionRow& row : optionRows) all.push_back({row.name, &row, nullptr});
    return all;
}

// The option `name` names: itself, or the only one it is a prefix of.
const Candidate* findCandidate(const std::vector<Candidate>& all, std::string_view name,
                               std::string& error) {
    // Holds pointers into `all`, as does the result, so the caller must keep that vector alive and
    // unchanged while it uses the candidate.
    std::vector<const Candidate*> prefixOf;
    for (const Candidate& candidate : all) {
        // A full match wins at once, even where a longer name begins with it. Without this,
        // --picture would be ambiguous with --pictures, and --explain with --explain-format.
        if (candidate.name == name) return &candidate;
        // An empty name, as from "--=x", would be a prefix of every option; it is kept out so that
        // it is reported as unknown.
        if (!name.empty() && candidate.name.starts_with(name)) prefixOf.push_back(&candidate);
    }
    if (prefixOf.size() == 1) return prefixOf.front();
    if (prefixOf.empty()) {
        error = "unknown option --" + std::string(name);
        return nullptr;
    }
    // "ambiguous option --he (--headless or --help)"
    error = "ambiguous option --" + std::string(name) + " (";
    for (std::size_t i = 0; i < prefixOf.size(); ++i) {
        // The last name is joined with "or", those before it with commas: three names read "--a,
        // --b or --c".
        if (i > 0) error += i + 1 == prefixOf.size() ? " or " : ", ";
        error += "--" + std::string(prefixOf[i]->name);
    }
    error += ")";
    return nullptr;
}

// Whether the two paths name one file: the same standard stream, the same existing file
// (as the file system identifies it, through links), or the same place for a file yet to
// be made.
bool sameFile(const std::string& first, const std::string& second) {
    // Settled before the file system is asked, since "-" stands for a stream and not for a file of
    // that name. Two outputs that both go to "-" therefore count as the same.
    if (first == "-" || second == "-") return first == second;
    std::error_code ignored;
    // Needs both files to exist, because equivalent compares real files. When either is missing,
    // the paths are compared instead.
    if (std::filesystem::exists(first, ignored) && std::filesystem::exists(second, ignored))
        return std::filesystem::equivalent(first, second, ignored);
    const auto place = [&](const std::string& path) {
        // Made absolute first, because weakly_canonical may leave a path relative when no part of
        // it exists, and a relative and an absolute spelling of one place would then differ. With
        // both steps, "out.png" and "./out.png" give the same path.
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
    };
    return place(first) == place(second);
}

// Compares each pair of given outputs once, as the inner loop starts after the outer row. The
// message follows table order, not the order typed: --text a --screenshot a is reported as
// "--screenshot and --text".
bool outputsDistinct(const Options& options, std::string& error) {
    for (std::size_t i = 0; i < std::size(optionRows); ++i) {
        const OptionRow& first = optionRows[i];
        if (first.output == nullptr || !(options.*first.output)) continue;
        for (std::size_t j = i + 1; j < std::size(optionRows); ++j) {
            const OptionRow& second = optionRows[j];
            if (second.output == nullptr || !(options.*second.output)) continue;
            if (!sameFile(*(options.*first.output), *(options.*second.output))) continue;
            error = "--" + std::string(first.name) + " and --" + std::string(second.name) +
                    " name the same file " + *(options.*second.output);
            return false;
        }
    }
    return true;
}

// "  --name VALUE        help", the help's further lines under its first.
void appendUsageLine(std::string& text, std::string option, std::string_view help,
                     std::size_t helpColumn = 22) {
    option = "  " + option;
    // Keeps at least one blank between option and help. At column 22, "  --pictures FOLDER" has 19
    // characters and shares its line with the help; "  --explain-format FORMAT" has 25, so it gets
    // a line of its own and the help starts below it.
    if (option.size() + 1 > helpColumn) {
        text += option + "\n";
        option.clear();
    }
    option.resize(helpColumn, ' ');
    // The "<=" gives an empty help text one pass, so the option is still printed. When no line
    // feed is left, `end` becomes the text's size and `start` then moves past it, which ends the
    // loop.
    for (std::size_t start = 0; start <= help.size();) {
        const std::size_t end = std::min(help.find('\n', start), help.size());
        text += option + std::string(help.substr(start, end - start)) + "\n";
        // From the second line on, blanks take the option's place so that the help stays in its
        // column.
        option.assign(helpColumn, ' ');
        start = end + 1;
    }
}

}  // namespace

std::string usageText() {
    std::string text =
        "Usage: zerlo [OPTION]...\n"
        "Draws conic sections: type the six coefficients of\n"
        "a11*x^2+2a12*xy+a22*y^2+2a13*x+2a23*y+a33 = 0.\n"
        "\n"
        "Front-end (default: a window when one can be opened, else the terminal):\n";
    for (const FrontEndEntry* entry : frontEnds())
        appendUsageLine(text, "--" + std::string(entry->name), entry->help);
    // Starts empty and so differs from the first row's section, which brings out the first
    // heading. The closing rows have an empty section: they are set off by a blank line with no
    // heading.
    std::string_view section;
    for (const OptionRow& row : optionRows) {
        if (row.section != section) {
            section = row.section;
            text += "\n";
            if (!section.empty()) text.append(section).append(":\n");
        }
        // --help's short form, as GNU programs have it.
        std::string option = row.name == "help" ? "-h, --" : "--";
        option.append(row.name);
        if (!row.valueName.empty()) option.append(" ").append(row.valueName);
        appendUsageLine(text, option, row.help);
    }
    text += "\nMachines for --pace:\n";
    // The narrower column of 8 leaves room for a machine name of up to five characters beside its
    // description; a longer one goes on its own line.
    for (const PacedMachine& machine : pacedMachines())
        appendUsageLine(text, std::string(machine.name), machine.description, 8);
    text +=
        "\n"
        "An option's value follows it as the next argument or after \"=\" (--pace=at);\n"
        "a long option may be cut short while it stays unambiguous; \"--\" ends the\n"
        "options.\n"
        "\n"
        "In a keystroke script each character types its key, a line feed types Enter,\n"
        "{Name} a named key (Enter, Esc, Backspace, Tab, Left, Right, Up, Down, Home,\n"
        "End, Insert, Delete, PgUp, PgDn, F1 to F12, or any key of the PC keyboard by\n"
        "the name of its place, unshifted: KeyA, Digit1, Minus, Numpad0, NumpadEnter,\n"
        "...), {Ctrl+H} and {Alt+X} chords, {138} a character code by its number, and\n"
        "{{ a literal \"{\".\n";
    for (const FrontEndEntry* entry : frontEnds()) {
        if (!entry->keys.empty()) text.append("\n").append(entry->keys);
    }
    text +=
        "\n"
        "Exit status: 0 when the program ended (also at a run-time error, whose message\n"
        "a headless run repeats on standard error), 1 when an output could not be\n"
        "written, 2 for a wrong command line, 3 for a run-time error with\n"
        "--fail-on-error.\n"
        "\n"
        "Environment: 87, CGASNOWCHK, HERC and VGA are read as the original read them\n"
        "(87=N computes with the portable arithmetic; a CGASNOWCHK of yes or no makes\n"
        "the 640 x 200 mode unavailable); DISPLAY or WAYLAND_DISPLAY says that a window\n"
        "can open, and SDL_VIDEODRIVER is passed on to the window library; TERM,\n"
        "COLORTERM and NO_COLOR give the terminal's colours (TERM=dumb cannot run it);\n"
        "ZERLO_DEBUG=1 shows why a window could not be opened and what the window\n"
        "library says.\n";
    return text;
}

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    // Must live as long as the loop, since findCandidate returns pointers into it.
    const std::vector<Candidate> all = candidates();
    Parsed parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A "-" meant as a file name does not arrive here, because the option before it has
        // already taken it as its value. After "--" whatever follows is refused, as there are no
        // positional arguments.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            error = "unexpected argument " + argument + " (zerlo takes options only)";
            return std::nullopt;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h") {
            // Only sets the flag and goes on, so a mistake later on the line is still reported:
            // "-h --aspect round" ends in an error, not in the help text.
            parsed.options.help = true;
            continue;
        }
        if (!argument.starts_with("--")) {
            error = "unknown option " + argument;
            return std::nullopt;
        }
        const std::size_t equals = argument.find('=');
        // For "--pace=at" the sign is at 6, so four characters from 2 give "pace" and the rest
        // after it is "at". With no sign, `equals` is npos and the huge count makes substr take
        // everything to the end. Only the first sign splits, so a value may contain others.
        const std::string name = argument.substr(2, equals - 2);
        const Candidate* option = findCandidate(all, name, error);
        if (option == nullptr) return std::nullopt;
        // Messages use the full name, even when the option was typed cut short.
        const std::string spelled = "--" + std::string(option->name);
        const bool takesValue = option->row != nullptr && !option->row->valueName.empty();
        std::string value;
        // A sign with nothing after it gives an empty value, not a missing one: --type= is
        // accepted as typing nothing, while applyOutput refuses --text=.
        if (equals != std::string::npos) {
            if (!takesValue) {
                error = "option " + spelled + " takes no value";
                return std::nullopt;
            }
            value = argument.substr(equals + 1);
        } else if (takesValue) {
            if (i + 1 >= arguments.size()) {
                error = "option " + spelled + " needs a value";
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like and steps over it, so "--type --help"
            // types the text "--help" and does not ask for help.
            value = arguments[++i];
        }
        if (option->frontEnd != nullptr) {
            // Naming the same front-end twice is harmless; only two different ones are refused.
            if (parsed.options.frontEnd != nullptr && parsed.options.frontEnd != option->frontEnd) {
                error = "choose one of " + frontEndOptionList();
                return std::nullopt;
            }
            parsed.options.frontEnd = option->frontEnd;
        } else if (!option->row->apply(*option->row, parsed, value, error)) {
            return std::nullopt;
        }
    }
    // Waits for the loop to end, since a clash can come from any two options in either order.
    if (!outputsDistinct(parsed.options, error)) return std::nullopt;
    const FrontEndEntry* frontEnd = parsed.options.frontEnd;
    // Applies only to a front-end named by an option. It looks at keysGiven and not at the script,
    // so that --type '' counts as an answer, and lets --help and --version through because they
    // run nothing.
    if (frontEnd != nullptr && frontEnd->keysFromOptionsOnly && !parsed.keysGiven &&
        !parsed.options.help && !parsed.options.version) {
        error = "--" + std::string(frontEnd->name) +
                " has nothing to type: give the keys with --type KEYS or --keys FILE "
                "(--type '' for the help screen alone)";
        return std::nullopt;
    }
    std::string scriptError;
    // Parsed once as a whole and not option by option, so the parts are read as one text. With no
    // keys given, the empty script goes through the same call.
    std::optional<std::vector<KeyCode>> keys = parseKeystrokeScript(parsed.script, scriptError);
    if (!keys) {
        error = "keystroke script: " + scriptError;
        return std::nullopt;
    }
    parsed.options.keys = std::move(*keys);
    // The move is needed because `options` is a member of a local and not a local itself, so a
    // plain return would copy it, keys included.
    return std::move(parsed.options);
}

}  // namespace zerlo
