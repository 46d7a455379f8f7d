// GIF files in a build without giflib (WebAssembly): every call fails and says why.
#include "frontends/picture/gif_file.h"

namespace zerlo {
namespace {

constexpr const char* noGiflib = "this build has no GIF library";

}  // namespace

std::unique_ptr<GifWriter> GifWriter::open(const std::string&, Size, const std::vector<Rgb>&,
                                           std::string& error) {
    error = noGiflib;
    return nullptr;
}

GifWriter::~GifWriter() { file_ = nullptr; }

std::string GifWriter::write(const GifFrame&) { return noGiflib; }

std::string GifWriter::close() { return ""; }

std::optional<GifMovie> readGif(const std::string&, std::string& error) {
    error = noGiflib;
    return std::nullopt;
}

}  // namespace zerlo
