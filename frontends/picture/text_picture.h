// The start-up text mode drawn as the display shows it: 80 × 25 cells of the 8 × 8
// character set, each in its attribute's colours, and the hardware cursor.
#pragma once

#include <string>

#include "machine/display/surface.h"
#include "machine/display/text_screen.h"

namespace zerlo {

// Each cell in the colours of its attribute (coloursOfAttribute). The cursor is the
// start-up shape, the cell's two bottom pixel rows in its foreground colour.
void drawTextScreen(const TextScreen& screen, Surface& picture);

// Whether any cell holds something besides a blank: a run-time error's message. A run that
// ends on such a screen shows it last (the recording's last frame, the screenshot and the
// text rows); after a normal end the screen is back in its cleared text mode and the last
// picture of the program stands for the run.
bool holdsText(const TextScreen& screen);

// The 25 rows as UTF-8, each ending in "\n", trailing blanks kept, as screenText gives a
// picture's.
std::string textOfTextScreen(const TextScreen& screen);

}  // namespace zerlo
