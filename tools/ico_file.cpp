// Packs PNG pictures into a Windows icon file, one picture for each size, stored as PNG
// (as Windows reads them from Vista on):
//
//     zerlo_ico_file OUTPUT.ico INPUT.png...
//
// The pictures must be square and at most 256 pixels across.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The width in the PNG's header chunk, which follows its 8-byte signature; 0 when the
// file is no PNG.
std::uint32_t pngWidth(const std::string& png) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    if (png.size() < 24 || png.compare(0, 8, signature) != 0 || png.compare(12, 4, "IHDR") != 0)
        return 0;
    std::uint32_t width = 0;
    for (int i = 16; i < 20; ++i) width = width << 8 | static_cast<unsigned char>(png[i]);
    return width;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zerlo_ico_file OUTPUT.ico INPUT.png...\n");
        return 2;
    }
    std::vector<std::string> pictures;
    for (int i = 2; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        pictures.emplace_back(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
        const std::uint32_t width = pngWidth(pictures.back());
        if (width == 0 || width > 256) {
            std::fprintf(stderr, "zerlo_ico_file: %s: no PNG of at most 256 pixels\n", argv[i]);
            return 1;
        }
    }
    // The header, a directory entry for each picture, then the pictures.
    std::string icon;
    put16(icon, 0);
    put16(icon, 1);
    put16(icon, static_cast<unsigned>(pictures.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
    for (const std::string& png : pictures) {
        const std::uint32_t width = pngWidth(png);
        icon += static_cast<char>(width & 0xFF);  // 256 is written as 0
        icon += static_cast<char>(width & 0xFF);
        icon += '\0';  // no palette
        icon += '\0';
        put16(icon, 1);  // planes
        // Bits per pixel: 8 per channel, RGB (PNG colour type 2) or RGBA (6).
        put16(icon, png[25] == 6 ? 32 : 24);
        put32(icon, static_cast<std::uint32_t>(png.size()));
        put32(icon, offset);
        offset += static_cast<std::uint32_t>(png.size());
    }
    for (const std::string& png : pictures) icon += png;
    std::ofstream out(argv[1], std::ios::binary);
    out.write(icon.data(), static_cast<std::streamsize>(icon.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "zerlo_ico_file: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
