#include "frontends/common/seen_picture.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zerlo {
namespace {

constexpr int weightOne = 256;

// Where an output pixel samples its source: the two source pixels around its centre and
// the weight of the second, in 256ths.
struct Sample {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// The samples along one axis: `output` pixels from `source` pixels blown up by `factor`
// (the prescaled axis), mapped back to source pixels.
std::vector<Sample> samplesAlong(int output, int source, int factor) {
    const long long prescaled = static_cast<long long>(source) * factor;
    std::vector<Sample> samples(static_cast<std::size_t>(output));
    for (int i = 0; i < output; ++i) {
        // The centre of output pixel i on the prescaled axis, less half a pixel, in 256ths.
        const long long centre =
            ((2 * i + 1) * prescaled * weightOne) / (2LL * output) - weightOne / 2;
        const long long clamped = std::clamp<long long>(centre, 0, (prescaled - 1) * weightOne);
        const long long first = clamped / weightOne;
        const long long second = std::min(first + 1, prescaled - 1);
        samples[static_cast<std::size_t>(i)] =
            Sample{static_cast<int>(first / factor), static_cast<int>(second / factor),
                   static_cast<int>(clamped % weightOne)};
    }
    return samples;
}

struct Channels {
    int red = 0;
    int green = 0;
    int blue = 0;
};

Channels blend(Channels a, Channels b, int weight) {
    return Channels{a.red * (weightOne - weight) + b.red * weight,
                    a.green * (weightOne - weight) + b.green * weight,
                    a.blue * (weightOne - weight) + b.blue * weight};
}

Channels channelsOf(Rgb colour) { return Channels{colour.red, colour.green, colour.blue}; }

std::uint8_t rounded(int twiceWeighted) {
    return static_cast<std::uint8_t>((twiceWeighted + weightOne * weightOne / 2) /
                                     (weightOne * weightOne));
}

}  // namespace

Size seenPictureSize(Aspect aspect) {
    return aspect == Aspect::display ? Size{1280, 960} : Size{1280, 400};
}

void drawSeenPicture(const Surface& surface, Size size, RgbPicture& picture) {
    const Size factors = prescaleFactors(size);
    const std::vector<Sample> columns = samplesAlong(size.width, screenWidth, factors.width);
    const std::vector<Sample> rows = samplesAlong(size.height, screenHeight, factors.height);

    // Each source row scaled across once, in 256ths of a colour value.
    std::vector<Channels> across(static_cast<std::size_t>(size.width) * screenHeight);
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* source = surface.row(y);
        Channels* out = &across[static_cast<std::size_t>(y) * size.width];
        for (int x = 0; x < size.width; ++x) {
            const Sample& s = columns[static_cast<std::size_t>(x)];
            out[x] = blend(channelsOf(standardPalette[source[s.first] & 0x0F]),
                           channelsOf(standardPalette[source[s.second] & 0x0F]), s.weight);
        }
    }

    picture.size = size;
    picture.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
    for (int y = 0; y < size.height; ++y) {
        const Sample& s = rows[static_cast<std::size_t>(y)];
        const Channels* first = &across[static_cast<std::size_t>(s.first) * size.width];
        const Channels* second = &across[static_cast<std::size_t>(s.second) * size.width];
        Rgb* out = &picture.pixels[static_cast<std::size_t>(y) * size.width];
        for (int x = 0; x < size.width; ++x) {
            const Channels c = blend(first[x], second[x], s.weight);
            out[x] = Rgb{rounded(c.red), rounded(c.green), rounded(c.blue)};
        }
    }
}

}  // namespace zerlo
