/*
 * Compares pictures and texts with the references in the tests/golden folder and gathers the
 * scripted cases stored there. A comparison returns "" for a match and otherwise a message for the
 * failing test, after leaving the actual output in the working directory when there was a
 * reference to compare with. With ZERLO_REBASELINE=1 a reference that is absent or differs is
 * written anew instead, and the message is then empty unless writing failed.
 */
#include "support/golden_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "frontends/picture/png_file.h"
#include "machine/display/palette.h"

namespace zerlo::testing {
namespace {

// The path leads into the source tree, so rewritten references appear there and not in the build
// folder.
const std::filesystem::path goldenFolder = std::filesystem::path(ZERLO_SOURCE_DIR) / "tests/golden";

std::string goldenPath(const std::string& name, std::string_view extension) {
    return (goldenFolder / (name + std::string(extension))).string();
}

// Only the exact value "1" counts; "0", "yes" or an empty value leave the references alone.
bool rebaselining() {
    const char* value = std::getenv("ZERLO_REBASELINE");
    return value != nullptr && std::string_view(value) == "1";
}

// A file that cannot be opened gives nullopt, which callers can tell from an empty file.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Returns "" on success. The flush brings out a failed write while it can still be reported; a
// file that did not open fails the same test.
std::string writeFile(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary);
    file << contents;
    return file.flush() ? "" : "cannot write " + path;
}

// The lines of a text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A line feed at the very end adds no empty line: "a\nb\n" gives two lines, as "a\nb" does.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// `expected` must hold at least as many pixels as the picture, since it is indexed without a
// check. Matching pixels are dimmed to a third (255 becomes 85), so that the differing ones stand
// out in full red.
void writeDiff(const std::string& name, const Surface& picture, const std::vector<Rgb>& expected) {
    std::vector<Rgb> diff(picture.pixels.size());
    for (std::size_t i = 0; i < diff.size(); ++i) {
        const Rgb actual = standardPalette[picture.pixels[i]];
        diff[i] = actual == expected[i] ? Rgb{static_cast<std::uint8_t>(actual.red / 3),
                                              static_cast<std::uint8_t>(actual.green / 3),
                                              static_cast<std::uint8_t>(actual.blue / 3)}
                                        : Rgb{255, 0, 0};
    }
    writeRgbPng(name + "-diff.png", screenWidth, screenHeight, diff, screenPixelAspect);
    writeIndexedPng(name + "-actual.png", picture);
}

// "" when the picture matches the PNG at `path`, else what differs; `golden` receives the
// decoded reference when there is one.
std::string pictureDifference(const std::string& path, const Surface& picture,
                              std::optional<PngImage>& golden) {
    std::string error;
    golden = readPng(path, error);
    // `golden` stays empty here, which tells compareWithGolden that there is nothing to draw a
    // diff against.
    if (!golden) return "cannot read " + path + ": " + error + " (ZERLO_REBASELINE=1 makes it)";
    if (golden->width != screenWidth || golden->height != screenHeight)
        return path + " is not 640 x 200";
    std::size_t differing = 0;
    int firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // The picture holds palette indices and the reference colours, so the comparison is made
        // in colours.
        if (standardPalette[picture.pixels[i]] == golden->pixels[i]) continue;
        // The count is tested before it grows, so only the first difference sets the position.
        // Pixels lie row by row: index 1285 is x = 5, y = 2.
        if (differing++ == 0) {
            firstX = static_cast<int>(i % screenWidth);
            firstY = static_cast<int>(i / screenWidth);
        }
    }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ from " + path + ", the first at (" +
           std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
}

}  // namespace

void PrintTo(const GoldenCase& golden, std::ostream* out) { *out << golden.name; }

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (const auto& entry : std::filesystem::directory_iterator(goldenFolder)) {
        // The .keys file is what makes a case; its .env, .png and .txt companions share the folder
        // and are passed over.
        if (entry.path().extension() != ".keys") continue;
        GoldenCase c;
        c.name = entry.path().stem().string();
        c.script = readFile(entry.path().string()).value_or("");
        if (const auto environment = readFile(goldenPath(c.name, ".env")))
            c.environment = linesOf(*environment);
        cases.push_back(std::move(c));
    }
    // The directory is listed in no specified order; sorting by name keeps the order of the cases
    // the same everywhere.
    std::sort(cases.begin(), cases.end(),
              [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
    return cases;
}

std::string compareWithGolden(const std::string& name, const Surface& picture) {
    const std::string path = goldenPath(name, ".png");
    std::optional<PngImage> golden;
    const std::string difference = pictureDifference(path, picture, golden);
    if (difference.empty()) return "";
    // A reference that still matches is left as it is, byte for byte.
    if (rebaselining()) {
        const std::string error = writeIndexedPng(path, picture);
        return error.empty() ? "" : "cannot write " + path + ": " + error;
    }
    // A reference of another size still arrives decoded, so the sizes are compared before
    // writeDiff indexes both.
    if (!golden || golden->pixels.size() != picture.pixels.size()) return difference;
    writeDiff(name, picture, golden->pixels);
    return difference + "; see " + name + "-diff.png";
}

std::string compareWithGoldenText(const std::string& name, const std::string& text) {
    const std::string path = goldenPath(name, ".txt");
    const std::optional<std::string> golden = readFile(path);
    // An absent reference is unequal to every text, even an empty one, so it cannot pass as a
    // match.
    if (golden == text) return "";
    if (rebaselining()) return writeFile(path, text);
    if (!golden) return "cannot read " + path + " (ZERLO_REBASELINE=1 makes it)";
    writeFile(name + "-actual.txt", text);
    const std::vector<std::string> expected = linesOf(*golden), actual = linesOf(text);
    std::size_t row = 0;
    while (row < expected.size() && row < actual.size() && expected[row] == actual[row]) ++row;
    const auto rowOf = [row](const std::vector<std::string>& lines) {
        // When one text ends first, `row` stops at its length and that side reads "no row". Rows
        // count from 0 here and from 1 in the message.
        return row < lines.size() ? "\"" + lines[row] + "\"" : std::string("no row");
    };
    return "row " + std::to_string(row + 1) + " differs from " + path + ": " + rowOf(actual) +
           ", expected " + rowOf(expected) + "; see " + name + "-actual.txt";
}

// A missing reference gives the same "" as an empty one.
std::string goldenText(const std::string& name) {
    return readFile(goldenPath(name, ".txt")).value_or("");
}

}  // namespace zerlo::testing
