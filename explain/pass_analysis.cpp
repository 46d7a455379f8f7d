/*
 * Turns the record of one pass into the facts and sentences of its explanation. A coefficient is
 * followed through three values: typed, read and stored. The exact determinants are then computed
 * over the stored singles and, where possible, over the typed decimals, and set against what the
 * program got. The kind decided from the stored values steers the geometry, and both feed the
 * comparison with the lit points. A pass without six finite coefficients ends after the first
 * stage with `finite` false.
 */
#include "explain/pass_analysis.h"

#include <algorithm>

#include "console/line_input.h"
#include "machine/display/codepage437.h"

namespace zerlo::explain {
namespace {

constexpr const char* names[6] = {"a11", "a12", "a22", "a13", "a23", "a33"};

// Codepage 437 maps to characters below U+10000, so three bytes are enough. The byte 0x82 is é,
// U+00E9, and becomes C3 A9.
std::string utf8Of(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        const char32_t c = unicodeOfCp437(static_cast<std::uint8_t>(byte));
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

CoefficientAnalysis analyseItem(const std::string& line, const NumberItem& item, const char* name) {
    CoefficientAnalysis c;
    c.name = name;
    // The bytes the reader moved over, less the blanks and the comma around the number.
    std::size_t from = item.start, to = item.end;
    while (from < to && isBlank(line[from])) ++from;
    while (to > from && isBlank(line[to - 1])) --to;
    // One comma goes, then the blanks that stood before it: "3 , " shrinks to "3 ,", then to "3 "
    // and at last to "3".
    if (to > from && line[to - 1] == ',') --to;
    while (to > from && isBlank(line[to - 1])) --to;
    std::string_view number(line.data() + from, to - from);
    // The range holds no number here. At the end of the line the item is missing; elsewhere the
    // text up to the next separator is quoted as what was typed.
    if (number.empty()) {
        if (from >= line.size()) {
            c.reading = Reading::missing;
        } else {
            // What stands there up to the next separator.
            std::size_t end = from;
            while (end < line.size() && line[end] != ',' && !isBlank(line[end])) ++end;
            c.typed = utf8Of(std::string_view(line.data() + from, end - from));
            c.reading = Reading::notANumber;
        }
    } else {
        c.typed = utf8Of(number);
        c.typedValue = decimalValue(number);
    }
    const bool finite = item.scanned.biasedExponent() != Extended::maxExponent;
    c.readValue = finite ? exactValue(item.scanned) : Rational(0);
    // A radix number is the integer it reads as; a text without digits reads as 0.
    const bool radix = !number.empty() && number.front() == '&';
    const bool digits =
        std::any_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    // decimalValue refuses a text that starts with &. Left without a typed value, one such
    // coefficient would rule out the comparison over the typed decimals for the whole pass.
    if (radix || !digits) c.typedValue = c.readValue;
    if (c.typedValue) c.readChanged = *c.typedValue != c.readValue;
    c.stored = item.stored;
    // Either the stored single is not finite, or the read value would round beyond the largest
    // single. The exact stored value is computed when neither holds, as exactValue needs a finite
    // number.
    c.overflow = !item.stored.isFinite() || !nearestSingle(c.readValue);
    if (!c.overflow) {
        c.storedValue = exactValue(item.stored);
        c.storeChanged = c.storedValue != c.readValue;
    }
    return c;
}

// det2 = 3/4 with det3 = -1 gives "ellisse non degenere"; the second word brings its own leading
// space.
std::string verdictOf(const Rational& det2, const Rational& det3) {
    return std::string(programTypeWord(sign(det2))) + std::string(programDegeneracyWord(det3 == 0));
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The sentences that say where the program's value, the exact value over the stored
// singles and the one over the typed decimals differ, and what made them differ.
void explainDeterminant(DeterminantAnalysis& d, bool isDet2) {
    const auto shown = [](const Rational& value) { return decimalText(value, 40); };
    const auto word = [&](const Rational& value) {
        return isDet2 ? std::string(programTypeWord(sign(value)))
                      : std::string(programDegeneracyWord(value == 0)).substr(1);
    };
    if (d.program) {
        const Rational program = exactValue(*d.program);
        // Rounding the exact value once shows the cause: if the result is the program's single,
        // the store alone explains the difference; otherwise the steps before it do.
        const std::optional<Single> rounded = nearestSingle(d.overStored);
        if (program != d.overStored) {
            std::string note;
            // This case also satisfies the next test, so it has to come first: an exact 2^-160
            // rounds to 0 and is told as underflow, not as ordinary rounding.
            if (rounded && *rounded == *d.program && d.program->isZero()) {
                note = std::string(d.name) + "'s exact value over the stored singles, " +
                       shown(d.overStored) +
                       ", lies below half the smallest single (7.0e-46): storing it as a single "
                       "made it 0 (underflow)";
            } else if (rounded && *rounded == *d.program) {
                note = "storing " + std::string(d.name) + " as a single rounded its exact value " +
                       shown(d.overStored) + " to " + shown(program) + " (a change of " +
                       decimalText(program - d.overStored, 20, 3) + ")";
            } else {
                note = "the program's Extended arithmetic rounded the products and sums of " +
                       std::string(d.name) + " to 64 bits before the store: it got " +
                       shown(program) + ", while the exact value " + shown(d.overStored) +
                       " would be stored as " +
                       (rounded ? shown(exactValue(*rounded)) : std::string("an overflow"));
            }
            // The verdict is mentioned when the difference changes its word: a small positive det2
            // that became 0 turns "ellisse" into "parabola".
            if (word(program) != word(d.overStored))
                note += "; so the program says " + inQuotes(word(program)) +
                        " where exact arithmetic says " + inQuotes(word(d.overStored));
            d.notes.push_back(note + ".");
        }
    }
    // Both sides are exact, so the program's own arithmetic plays no part, and this note can
    // appear even when the run did not classify the conic.
    if (d.overTyped && *d.overTyped != d.overStored) {
        std::string note = "over the typed decimals " + std::string(d.name) + " is " +
                           shown(*d.overTyped) + ", over the stored singles " +
                           shown(d.overStored) + " (a difference of " +
                           decimalText(d.overStored - *d.overTyped, 20, 3) +
                           "): the decimals were rounded to singles";
        if (word(*d.overTyped) != word(d.overStored))
            note += ", which turns " + inQuotes(word(*d.overTyped)) + " into " +
                    inQuotes(word(d.overStored));
        d.notes.push_back(note + ".");
    }
}

}  // namespace

// Every finite single is exactly representable as a double, so these conversions round nothing.
std::array<double, 6> coefficientDoubles(const Coefficients& c) {
    return {toDouble(exactValue(c.a11)), toDouble(exactValue(c.a12)), toDouble(exactValue(c.a22)),
            toDouble(exactValue(c.a13)), toDouble(exactValue(c.a23)), toDouble(exactValue(c.a33))};
}

PassAnalysis analysePass(const PassRecord& record) {
    PassAnalysis pass;
    pass.number = record.number;
    pass.traced = record.traced;
    pass.stopMessage = record.stopMessage;
    pass.line = utf8Of(record.line);
    for (std::size_t i = 0; i < record.items.size() && i < 6; ++i) {
        pass.coefficients.push_back(analyseItem(record.line, record.items[i], names[i]));
        pass.finite = pass.finite && !pass.coefficients.back().overflow;
    }
    // Fewer than six items or one overflow leaves no equation to classify. explainText and
    // explainJson rely on this flag to stop after the coefficients.
    if (pass.coefficients.size() < 6 || !pass.finite) {
        pass.finite = false;
        return pass;
    }

    ExactCoefficients stored, typed;
    // One coefficient without an exact typed value drops the whole comparison over the typed
    // decimals, since the determinants need all six.
    bool allTyped = true;
    for (std::size_t i = 0; i < 6; ++i) {
        stored[i] = pass.coefficients[i].storedValue;
        if (pass.coefficients[i].typedValue)
            typed[i] = *pass.coefficients[i].typedValue;
        else
            allTyped = false;
    }
    const Determinants overStored = determinants(stored);
    pass.det2.name = "det2";
    pass.det3.name = "det3";
    pass.det2.overStored = overStored.det2;
    pass.det3.overStored = overStored.det3;
    pass.kind = conicKind(stored);
    pass.verdictOverStored = verdictOf(overStored.det2, overStored.det3);
    if (allTyped) {
        const Determinants overTyped = determinants(typed);
        pass.det2.overTyped = overTyped.det2;
        pass.det3.overTyped = overTyped.det3;
        pass.kindOfTyped = conicKind(typed);
        pass.verdictOverTyped = verdictOf(overTyped.det2, overTyped.det3);
    }
    if (record.classified) {
        pass.det2.program = record.det2;
        pass.det3.program = record.det3;
        pass.programVerdict = verdictOf(exactValue(record.det2), exactValue(record.det3));
    }
    // Both calls wait until the program, stored and typed values are in place, because the notes
    // come from comparing them.
    explainDeterminant(pass.det3, false);
    explainDeterminant(pass.det2, true);

    const std::array<double, 6> a = coefficientDoubles(record.coefficients);
    // The kind and the determinants come from exact arithmetic and the shape is computed in
    // doubles, so rounding in `a` cannot change which kind is drawn up.
    pass.geometry =
        conicGeometry(a, pass.kind, toDouble(overStored.det2), toDouble(overStored.det3));
    pass.scan = scanCoverage(a, pass.kind, pass.geometry, record.points);

    // What the words mean here.
    const std::string kind(kindName(pass.kind));
    if (!pass.programVerdict.empty())
        pass.why.push_back("The program's words follow the signs of det2 and det3 alone: " +
                           inQuotes(pass.programVerdict) +
                           ". Exactly, the equation of the stored "
                           "singles is " +
                           kind + ".");
    if (pass.kindOfTyped && *pass.kindOfTyped != pass.kind)
        pass.why.push_back("The typed decimals, taken exactly, would make it " +
                           std::string(kindName(*pass.kindOfTyped)) + ".");
    // A single point is left out because it is real. The lit count can be above 0 even here, since
    // the scan accepts a small |F| instead of an exact zero: x² + y² + 0.25 = 0 has F = 0.25 at
    // the origin.
    if (pass.kind == ConicKind::imaginaryEllipse ||
        pass.kind == ConicKind::imaginaryParallelLines || pass.kind == ConicKind::noPoint)
        pass.why.push_back("It has no real point, so there is nothing to draw; the scan lit " +
                           std::to_string(pass.scan.lit) + " grid points where |F| < 0.35.");
    if (pass.kind == ConicKind::wholePlane)
        pass.why.push_back(
            "Every point satisfies it: F is 0 everywhere, and the scan lights every "
            "grid point.");
    return pass;
}

}  // namespace zerlo::explain
