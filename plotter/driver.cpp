// The plotter's control flow: the help screen, then passes of reading six coefficients,
// classifying and tracing the conic, and asking whether to go again.
#include <array>
#include <compare>

#include "console/console.h"
#include "console/strings.h"
#include "plotter/plotter.h"
#include "plotter/positions.h"

namespace zerlo {

namespace {

// Code page 437 text: "\x8A" is "è".
constexpr std::array<Bytes, 12> helpLines{
    "Zerlo - disegnatore di coniche (parabole, ellissi, iperboli)",
    "Versione moderna dello Zerlo per DOS, rifatta in C++",
    "L'equazione di base \x8A del tipo:",
    "",
    "a11*x^2+2a12*xy+a22*y^2+2a13*x+2a23*y+a33",
    "",
    "Premi un tasto per continuare...",
    "Ti verranno richiesti i 6 coefficienti",
    "",
    "Esempi: 1,0,0,0,-1,0    parabola",
    "        0.2,0,4,0,0,-1  ellisse",
    "        0,1,0,0,0,0,1   iperbole",
};

}  // namespace

// The loop below has no exit of its own: endProgram must not return, or another pass would begin
// whatever the answer was.
void runPlotter(Console& con, PlotterVariables& v) {
    con.run.startProgram();
    con.run.pollPendingError(position::afterStart);

    con.screen.setMode(graphicsMode, position::selectGraphicsMode);
    for (Bytes line : helpLines) {
        // An empty entry skips the print but still ends its line, which leaves a blank row.
        if (!line.empty()) con.screen.printString(line);
        con.screen.endLine();
    }
    // An empty result means no key yet, so this spins until one arrives; which key it was does not
    // matter.
    while (con.keyboard.pollKey(position::waitForKey).empty()) {
    }
    con.screen.clearScreen();
    // Drawn once: the loop never calls clearScreen, so these axes serve every pass.
    drawAxes(con);

    Coefficients& c = v.coefficients;
    for (;;) {
        con.screen.locate(1, std::nullopt, position::locateCoefficientPrompt);
        // The pointers must keep the prompt's order, a22 ahead of a13. For 1,0,0,0,-1,0 a11 is 1
        // and a23 is -1: x² - 2y = 0, with det2 = 0·1 - 0² = 0, a parabola.
        con.input.inputNumbers("a11,a12,a22,a13,a23,a33", position::inputCoefficients,
                               {&c.a11, &c.a12, &c.a22, &c.a13, &c.a23, &c.a33});
        con.run.pollPendingError(position::afterCoefficients);

        classifyConic(con, v);
        traceCurve(con, v);

        v.answer = con.input.inputString("Ancora? (S/N) ", position::inputAnswer);
        // Any answer other than s or S, such as n, falls through to endProgram.
        if (compareStrings(v.answer, "s") == std::strong_ordering::equal) continue;
        if (compareStrings(v.answer, "S") == std::strong_ordering::equal) continue;
        con.run.endProgram();
    }
}

}  // namespace zerlo
