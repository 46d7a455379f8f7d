// PNG files in a build without libpng (WebAssembly): every call fails and says why.
#include "frontends/picture/png_file.h"

namespace zerlo {
namespace {

constexpr const char* noLibpng = "this build has no PNG library";

}  // namespace

std::string writeIndexedPng(const std::string&, const Surface&) { return noLibpng; }

std::string writeIndexedPng(std::FILE*, const Surface&) { return noLibpng; }

std::string writeRgbPng(const std::string&, int, int, const std::vector<Rgb>&,
                        std::optional<PixelAspect>) {
    return noLibpng;
}

std::optional<PngImage> readPng(const std::string&, std::string& error) {
    error = noLibpng;
    return std::nullopt;
}

}  // namespace zerlo
