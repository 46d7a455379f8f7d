/*
 * Compares a picture with its reference PNG pixel by pixel, or writes the picture as the new
 * reference when rebaselining is on. The mode is decided first, so a rebaselining run neither
 * reads nor compares the old file. On a difference the diff and actual pictures are written before
 * the message that names the diff is returned.
 */
#include "support/golden_picture.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "machine/display/palette.h"
#include "frontends/common/png_file.h"

namespace zerlo::testing {
namespace {

std::string goldenPath(const std::string& name) {
    return std::string(ZERLO_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

// The variable must hold exactly "1"; other values count as off.
bool rebaselining() {
    const char* value = std::getenv("ZERLO_REBASELINE");
    return value != nullptr && std::string_view(value) == "1";
}

void writeDiff(const std::string& name, const Surface& picture, const std::vector<Rgb>& expected) {
    std::vector<Rgb> diff(picture.pixels.size());
    for (std::size_t i = 0; i < diff.size(); ++i) {
        const Rgb actual = standardPalette[picture.pixels[i]];
        // A third of a channel is at most 85, so the full red of a differing pixel stands out from
        // the dimmed copy.
        diff[i] = actual == expected[i] ? Rgb{static_cast<std::uint8_t>(actual.red / 3),
                                              static_cast<std::uint8_t>(actual.green / 3),
                                              static_cast<std::uint8_t>(actual.blue / 3)}
                                        : Rgb{255, 0, 0};
    }
    writeRgbPng(name + "-diff.png", screenWidth, screenHeight, diff, screenPixelAspect);
    writeIndexedPng(name + "-actual.png", picture);
}

}  // namespace

std::string compareWithGolden(const std::string& name, const Surface& picture) {
    const std::string path = goldenPath(name);
    // Coming before the read, this also creates a reference that does not exist yet.
    if (rebaselining()) {
        const std::string error = writeIndexedPng(path, picture);
        return error.empty() ? "" : "cannot write " + path + ": " + error;
    }
    std::string error;
    const std::optional<PngImage> golden = readPng(path, error);
    if (!golden) return "cannot read " + path + ": " + error + " (ZERLO_REBASELINE=1 makes it)";
    // The loop below indexes the reference by the picture's pixel numbers, so another size must be
    // turned away here.
    if (golden->width != screenWidth || golden->height != screenHeight)
        return path + " is not 640 x 200";
    std::size_t differing = 0;
    int firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // The picture holds palette indices and the reference holds colours, so each index is
        // looked up before comparing.
        if (standardPalette[picture.pixels[i]] == golden->pixels[i]) continue;
        if (differing++ == 0) {
            firstX = static_cast<int>(i % screenWidth);
            firstY = static_cast<int>(i / screenWidth);
        }
    }
    if (differing == 0) return "";
    writeDiff(name, picture, golden->pixels);
    return std::to_string(differing) + " pixels differ from " + path + ", the first at (" +
           std::to_string(firstX) + ", " + std::to_string(firstY) + "); see " + name + "-diff.png";
}

}  // namespace zerlo::testing
