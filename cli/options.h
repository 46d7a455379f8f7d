// The options of the zerlo command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/pace.h"
#include "frontends/common/front_end.h"

namespace zerlo {

struct Options {
    const FrontEndEntry* frontEnd = nullptr;    // nullptr: the automatic choice
    std::vector<KeyCode> keys;                  // typed at the start
    std::optional<std::string> screenshotPath;  // "-" for standard output
    std::optional<std::string> textPath;        // "-" for standard output
    Aspect aspect = Aspect::display;
    const PacedMachine* pace = nullptr;  // nullptr: not paced
    std::optional<std::string> recordPath;
    PictureShape picture = PictureShape::raw;
    bool failOnError = false;  // a run-time error gives a status of its own
    // Where the window's screenshot and recording keys save; none: the default.
    std::optional<std::string> picturesFolder;
    std::optional<std::string> explainPath;  // "-" for standard output
    bool explainJson = false;

    FrontEndOptions frontEndOptions() const {
        return FrontEndOptions{keys, aspect, picture, picturesFolder};
    }
    bool help = false;
    bool version = false;
};

// Reads the options as GNU programs do: "--name value" or "--name=value", a long name
// cut to any prefix no other option shares, "--" ending the options. Nothing, with
// `error` set, for a wrong option, the same file named for two outputs, or an unreadable
// or malformed keystroke script.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

// The text of --help.
std::string usageText();

}  // namespace zerlo
