// A run of glyphs side by side on one text row, drawn with the widest row stores the
// processor has: the inner loop of all text output in mode 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/display/text_cells.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZERLO_TWO_CELL_GLYPH_RUNS 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define ZERLO_TWO_CELL_GLYPH_RUNS 1
#endif

namespace zerlo {

// How many cells one store of a pixel row spans: 1 (8 bytes), 2 (16 bytes, SSE2 or
// WebAssembly SIMD) or 4 (32 bytes, AVX2). Every width draws the same pixels.
enum class GlyphRunStores : std::uint8_t { oneCell = 1, twoCells = 2, fourCells = 4 };

// The widest this build and processor have.
GlyphRunStores widestGlyphRunStores();

namespace glyph_run {

// The four-cell part of a run, where the build has it: the number of characters drawn (a
// multiple of four). Out of line, as it is compiled for AVX2 alone.
std::size_t drawFourCellsAtATime(std::uint8_t* cell, std::string_view text,
                                 const GlyphMasks& glyphs);

#if defined(__SSE2__)
// Two glyphs side by side, each pixel row one 16-byte store; every row of both is loaded
// before the first store, as in drawFourCellsAtATime.
inline void drawPair(std::uint8_t* cell, const GlyphMask& left, const GlyphMask& right) {
    __m128i leftRows[4], rightRows[4];  // rows 0 and 1, 2 and 3, ...
    for (std::size_t k = 0; k < 4; ++k) {
        leftRows[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left.data() + 2 * k));
        rightRows[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right.data() + 2 * k));
    }
    for (std::size_t k = 0; k < 4; ++k) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 2 * k * screenWidth),
                         _mm_unpacklo_epi64(leftRows[k], rightRows[k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + (2 * k + 1) * screenWidth),
                         _mm_unpackhi_epi64(leftRows[k], rightRows[k]));
    }
}
#elif defined(__wasm_simd128__)
// The same with WebAssembly's 128-bit stores.
inline void drawPair(std::uint8_t* cell, const GlyphMask& left, const GlyphMask& right) {
    v128_t leftRows[4], rightRows[4];  // rows 0 and 1, 2 and 3, ...
    for (std::size_t k = 0; k < 4; ++k) {
        leftRows[k] = wasm_v128_load(left.data() + 2 * k);
        rightRows[k] = wasm_v128_load(right.data() + 2 * k);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        wasm_v128_store(cell + 2 * k * screenWidth,
                        wasm_i64x2_shuffle(leftRows[k], rightRows[k], 0, 2));
        wasm_v128_store(cell + (2 * k + 1) * screenWidth,
                        wasm_i64x2_shuffle(leftRows[k], rightRows[k], 1, 3));
    }
}
#endif

}  // namespace glyph_run

// Draws the glyphs of `text` from the cell whose top left pixel is `cell`, in the colour of
// `glyphs`, with row stores of at most `stores` cells. Inlined at its calls, as the loop
// of text output.
[[gnu::always_inline]] inline void drawGlyphRun(std::uint8_t* cell, std::string_view text,
                                                const GlyphMasks& glyphs, GlyphRunStores stores) {
    const auto glyph = [&](std::size_t i) -> const GlyphMask& {
        return glyphs[static_cast<std::uint8_t>(text[i])];
    };
    std::size_t i = 0;
    if (stores == GlyphRunStores::fourCells && text.size() >= 4) {
        i = glyph_run::drawFourCellsAtATime(cell, text, glyphs);
        cell += i * cellSize;
    }
#if defined(ZERLO_TWO_CELL_GLYPH_RUNS)
    if (stores != GlyphRunStores::oneCell) {
        for (; i + 2 <= text.size(); i += 2, cell += 2 * cellSize)
            glyph_run::drawPair(cell, glyph(i), glyph(i + 1));
    }
#endif
    for (; i < text.size(); ++i, cell += cellSize) drawGlyph(cell, glyph(i), ~std::uint64_t{0});
}

}  // namespace zerlo
