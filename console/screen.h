// Screen and text output: the mode 8 surface, the text cursor and the text grid over the
// same pixels, and the start-up text mode to which the run returns at its stop.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/display/glyph_run.h"
#include "machine/display/surface.h"
#include "machine/display/text_cells.h"
#include "machine/display/text_screen.h"

namespace zerlo {

class Display;
class Host;

// Console strings are byte strings of code page 437; a std::string_view carries them.
using Bytes = std::string_view;

inline constexpr std::int16_t graphicsMode = 8;
inline constexpr std::int16_t startTextMode = 3;  // 80-column colour text

// The inclusive pixel rectangle outside which nothing is drawn.
struct ClipRect {
    std::int16_t xmin = 0, xmax = screenWidth - 1, ymin = 0, ymax = screenHeight - 1;
};

class Screen {
public:
    Screen(Display& display, Host& host) : display_(display), host_(host) {}

    // Called by run control at the start: the display's mode and whether it can show
    // mode 8. Puts the text cursor at row 1, column 1 of the start-up screen.
    void startUp(std::int16_t startMode, bool graphicsAvailable);

    void setMode(std::int16_t mode, std::uint16_t position);
    void printString(Bytes text);
    void writeText(Bytes text);
    void endLine();
    void locate(std::optional<std::int16_t> row, std::optional<std::int16_t> column,
                std::uint16_t position);
    void clearScreen();

    // Back to the start-up text mode (run control, at the stop); clears the text screen
    // when the mode changes. The cursor row and column carry over.
    void restoreStartMode();
    void setTextAttribute(std::uint8_t attribute) { textAttribute_ = attribute; }

    // For the line editor: the block cursor and moving one cell back.
    void invertCursorCell();
    void moveCursorBack();

    bool inGraphicsMode() const { return mode_ == graphicsMode; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool wrapPending() const { return wrapPending_; }
    std::uint8_t drawColour() const { return drawColour_; }
    const ClipRect& clipRect() const { return clip_; }
    const Surface& surface() const { return surface_; }
    Surface& surface() { return surface_; }

    // Pixels changed by drawing; tells the display. A stop the user asked for ends the
    // run here.
    void surfaceChanged();

private:
    bool writeWithinRow(Bytes text);
    void drawCharacter(std::uint8_t code);
    void advanceCursor(bool moreFollows);
    void resolveWrap();
    void scroll();
    void syncHardwareCursor();

    Display& display_;
    Host& host_;
    Surface surface_;
    TextScreen text_;
    std::int16_t mode_ = startTextMode;
    std::int16_t startMode_ = startTextMode;
    bool graphicsAvailable_ = true;
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;
    // Text in graphics mode is drawn in colour 15, the one the program ever uses.
    GlyphMasks glyphsInTextColour_ = glyphMasksInColour(15);
    GlyphRunStores glyphRunStores_ = widestGlyphRunStores();
    std::uint8_t textAttribute_ = 7;
    std::uint8_t drawColour_ = 15;
    ClipRect clip_;
};

}  // namespace zerlo
