#include "machine/display/glyph_run.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZERLO_AVX2_GLYPH_RUNS 1
#endif

namespace zerlo {

#if defined(ZERLO_AVX2_GLYPH_RUNS)

namespace glyph_run {

// Four rows of each of four glyphs are loaded and transposed, so that each pixel row of
// the four cells is one 32-byte store.
[[gnu::target("avx2")]] std::size_t drawFourCellsAtATime(std::uint8_t* cell, std::string_view text,
                                                         const GlyphMasks& glyphs) {
    constexpr std::size_t nextRow = screenWidth / sizeof(__m256i);
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4, cell += 4 * cellSize) {
        const std::uint64_t* a = glyphs[static_cast<std::uint8_t>(text[i])].data();
        const std::uint64_t* b = glyphs[static_cast<std::uint8_t>(text[i + 1])].data();
        const std::uint64_t* c = glyphs[static_cast<std::uint8_t>(text[i + 2])].data();
        const std::uint64_t* d = glyphs[static_cast<std::uint8_t>(text[i + 3])].data();
        for (std::size_t top = 0; top < cellSize; top += 4) {
            const __m256i aRows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + top));
            const __m256i bRows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + top));
            const __m256i cRows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + top));
            const __m256i dRows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + top));
            // The rows top and top + 2 of a and b side by side, and top + 1 and top + 3; the
            // same of c and d; then each row of the four from their halves.
            const __m256i ab02 = _mm256_unpacklo_epi64(aRows, bRows);
            const __m256i ab13 = _mm256_unpackhi_epi64(aRows, bRows);
            const __m256i cd02 = _mm256_unpacklo_epi64(cRows, dRows);
            const __m256i cd13 = _mm256_unpackhi_epi64(cRows, dRows);
            auto* row = reinterpret_cast<__m256i*>(cell + top * screenWidth);
            _mm256_storeu_si256(row, _mm256_permute2x128_si256(ab02, cd02, 0x20));
            _mm256_storeu_si256(row + nextRow, _mm256_permute2x128_si256(ab13, cd13, 0x20));
            _mm256_storeu_si256(row + 2 * nextRow, _mm256_permute2x128_si256(ab02, cd02, 0x31));
            _mm256_storeu_si256(row + 3 * nextRow, _mm256_permute2x128_si256(ab13, cd13, 0x31));
        }
    }
    return i;
}

}  // namespace glyph_run

GlyphRunStores widestGlyphRunStores() {
    return __builtin_cpu_supports("avx2") ? GlyphRunStores::fourCells : GlyphRunStores::twoCells;
}

#else

namespace glyph_run {
std::size_t drawFourCellsAtATime(std::uint8_t*, std::string_view, const GlyphMasks&) { return 0; }
}  // namespace glyph_run

GlyphRunStores widestGlyphRunStores() {
#if defined(__SSE2__)
    return GlyphRunStores::twoCells;
#else
    return GlyphRunStores::oneCell;
#endif
}

#endif

}  // namespace zerlo
