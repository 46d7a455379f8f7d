#include "machine/display/glyph_run.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZERLO_AVX2_GLYPH_RUNS 1
#endif

namespace zerlo {

#if defined(ZERLO_AVX2_GLYPH_RUNS)

namespace glyph_run {

// Every row of the four glyphs is loaded before the first store (a load after a store
// whose address has the same low bits waits for it); each half of the rows is transposed,
// so that each pixel row of the four cells is one 32-byte store.
[[gnu::target("avx2")]] std::size_t drawFourCellsAtATime(std::uint8_t* cell, std::string_view text,
                                                         const GlyphMasks& glyphs) {
    constexpr std::size_t nextRow = screenWidth / sizeof(__m256i);
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4, cell += 4 * cellSize) {
        __m256i rows[4][2];  // by glyph: rows 0 to 3, rows 4 to 7
        for (std::size_t k = 0; k < 4; ++k) {
            const auto* glyph = reinterpret_cast<const __m256i*>(
                glyphs[static_cast<std::uint8_t>(text[i + k])].data());
            rows[k][0] = _mm256_loadu_si256(glyph);
            rows[k][1] = _mm256_loadu_si256(glyph + 1);
        }
        for (std::size_t half = 0; half < 2; ++half) {
            // Rows 0 and 2 of the half of a and b side by side, and rows 1 and 3; the same
            // of c and d; then each row of the four from their 16-byte halves.
            const __m256i ab02 = _mm256_unpacklo_epi64(rows[0][half], rows[1][half]);
            const __m256i ab13 = _mm256_unpackhi_epi64(rows[0][half], rows[1][half]);
            const __m256i cd02 = _mm256_unpacklo_epi64(rows[2][half], rows[3][half]);
            const __m256i cd13 = _mm256_unpackhi_epi64(rows[2][half], rows[3][half]);
            auto* row = reinterpret_cast<__m256i*>(cell + 4 * half * screenWidth);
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
    __builtin_cpu_init();  // in case a screen is made before the constructors have run
    return __builtin_cpu_supports("avx2") ? GlyphRunStores::fourCells : GlyphRunStores::twoCells;
}

#else

namespace glyph_run {
std::size_t drawFourCellsAtATime(std::uint8_t*, std::string_view, const GlyphMasks&) { return 0; }
}  // namespace glyph_run

GlyphRunStores widestGlyphRunStores() {
#if defined(ZERLO_TWO_CELL_GLYPH_RUNS)
    return GlyphRunStores::twoCells;
#else
    return GlyphRunStores::oneCell;
#endif
}

#endif

}  // namespace zerlo
