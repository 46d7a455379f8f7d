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
        // Clamping before the division keeps the edge pixels inside the source. With output 5,
        // source 2 and factor 2, i = 0 gives -26, which becomes 0, and i = 2 gives 384: prescaled
        // pixels 1 and 2, weight 128, an even mix of source pixels 0 and 1.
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

// Both passes multiply by 256, so the sum is in 65536ths; half of that is added to round to
// nearest, and 100.5 becomes 101.
std::uint8_t rounded(int twiceWeighted) {
    return static_cast<std::uint8_t>((twiceWeighted + weightOne * weightOne / 2) /
                                     (weightOne * weightOne));
}

}  // namespace

Size seenPictureSize(Aspect aspect) {
    return aspect == Aspect::display ? Size{1280, 960} : Size{1280, 400};
}

void drawSeenPicture(const Surface& surface, Size size, RgbPicture& picture) {
    picture.size = size;
    picture.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
    redrawSeenRows(surface, picture, 0, screenHeight - 1);
}

RowRange redrawSeenRows(const Surface& surface, RgbPicture& picture, int first, int last) {
    const Size size = picture.size;
    const Size factors = prescaleFactors(size);
    const std::vector<Sample> columns = samplesAlong(size.width, screenWidth, factors.width);
    const std::vector<Sample> rows = samplesAlong(size.height, screenHeight, factors.height);

    // Each source row scaled across once, in 256ths of a colour value.
    const int count = last - first + 1;
    std::vector<Channels> across(static_cast<std::size_t>(size.width) * count);
    for (int y = first; y <= last; ++y) {
        const std::uint8_t* source = surface.row(y);
        Channels* out = &across[static_cast<std::size_t>(y - first) * size.width];
        for (int x = 0; x < size.width; ++x) {
            const Sample& s = columns[static_cast<std::size_t>(x)];
            out[x] = blend(channelsOf(standardPalette[source[s.first] & 0x0F]),
                           channelsOf(standardPalette[source[s.second] & 0x0F]), s.weight);
        }
    }

    RowRange drawn{0, -1};
    for (int y = 0; y < size.height; ++y) {
        const Sample& s = rows[static_cast<std::size_t>(y)];
        if (s.second < first || s.first > last) continue;
        if (drawn.last < drawn.first) drawn.first = y;
        drawn.last = y;
        // A row that blends a changed source row with an unchanged one is drawn from the
        // surface again for the unchanged one.
        std::vector<Channels> outside;
        auto rowAcross = [&](int sourceRow) -> const Channels* {
            if (sourceRow >= first && sourceRow <= last)
                return &across[static_cast<std::size_t>(sourceRow - first) * size.width];
            outside.resize(static_cast<std::size_t>(size.width));
            const std::uint8_t* source = surface.row(sourceRow);
            for (int x = 0; x < size.width; ++x) {
                const Sample& c = columns[static_cast<std::size_t>(x)];
                outside[static_cast<std::size_t>(x)] =
                    blend(channelsOf(standardPalette[source[c.first] & 0x0F]),
                          channelsOf(standardPalette[source[c.second] & 0x0F]), c.weight);
            }
            return outside.data();
        };
        const Channels* firstRow = rowAcross(s.first);
        const Channels* secondRow = rowAcross(s.second);
        Rgb* out = &picture.pixels[static_cast<std::size_t>(y) * size.width];
        for (int x = 0; x < size.width; ++x) {
            const Channels c = blend(firstRow[x], secondRow[x], s.weight);
            out[x] = Rgb{rounded(c.red), rounded(c.green), rounded(c.blue)};
        }
    }
    return drawn;
}

}  // namespace zerlo
