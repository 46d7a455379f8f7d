// The start-up text mode drawn as the display shows it: 80 × 25 cells of the 8 × 8
// character set, each in its attribute's colours, and the hardware cursor.
#pragma once

#include "machine/display/surface.h"
#include "machine/display/text_screen.h"

namespace zerlo {

// Each cell in the colours of its attribute (coloursOfAttribute). The cursor is the
// start-up shape, the cell's two bottom pixel rows in its foreground colour.
void drawTextScreen(const TextScreen& screen, Surface& picture);

}  // namespace zerlo
