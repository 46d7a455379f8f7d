/*
 * Renders one analysed pass in two forms: indented text for people and one line of JSON for
 * programs. Both walk the analysis in the same order, from the coefficients through verdicts,
 * determinants, kind, geometry and scan to the reasons, and both stop after the coefficients when
 * the pass is not finite. The text skips absent parts of the geometry, while the JSON writes them
 * as null or empty, so its keys do not depend on the conic. Small helpers return or append
 * finished pieces, and nothing here changes the analysis.
 */
#include "explain/explain_output.h"

#include <cmath>
#include <cstdio>

namespace zerlo::explain {
namespace {

// ---- Text ----

std::string singleText(Single value) {
    return shortestText(value) + " (exactly " + decimalText(exactValue(value)) + ")";
}

std::string pointText(Point p) { return "(" + numberText(p.x) + ", " + numberText(p.y) + ")"; }

// The first two readings return from the switch, so what follows deals with a number. Overflow is
// reported before the stored value, because the stored single may then be infinite and have no
// exact value.
std::string readingText(const CoefficientAnalysis& c) {
    switch (c.reading) {
        case Reading::missing:
            return "missing: read as 0";
        case Reading::notANumber:
            return "\"" + c.typed + "\" is not a number: read as 0";
        case Reading::number:
            break;
    }
    // An expansion of up to 40 significant digits is written in full; a longer or endless one is
    // rounded to 21 digits after "≈ ".
    std::string text = "\"" + c.typed + "\", read as " + decimalText(c.readValue, 40, 21);
    if (c.overflow) return text + ", too large for a single: the run stops with error 6";
    text += ", stored as " + singleText(c.stored);
    // Storing takes precedence: if both the reader and the store changed the number, the text
    // names the store.
    if (!c.storeChanged && !c.readChanged)
        text += ", unchanged";
    else if (!c.storeChanged)
        text += " (the reader changed it)";
    else
        text += " (changed by storing)";
    return text;
}

// `program` is empty when the pass was not classified, `overTyped` when some coefficient has no
// exact typed value. The first is said in words, the second leaves its line out.
void determinantText(std::string& out, const DeterminantAnalysis& d) {
    out += "  " + std::string(d.name) + ": ";
    out += d.program ? "the program's " + singleText(*d.program)
                     : std::string("not computed by the run");
    out += "\n        exactly over the stored singles " + decimalText(d.overStored);
    if (d.overTyped)
        out += "\n        exactly over the typed decimals " + decimalText(*d.overTyped);
    out += "\n";
    for (const std::string& note : d.notes) out += "        Why: " + note + "\n";
}

void geometryText(std::string& out, const ConicGeometry& g) {
    const auto line = [&](const char* what, const std::string& text) {
        out += "    " + std::string(what) + ": " + text + "\n";
    };
    const auto lines = [&](const char* what, const std::vector<LineEquation>& list) {
        if (list.empty()) return;
        std::string text;
        for (const LineEquation& l : list) text += (text.empty() ? "" : "; ") + lineText(l);
        line(what, text);
    };
    // The fields are tested one by one instead of branching on the kind, so the text follows
    // whatever conicGeometry filled in.
    if (g.centre) line("centre", pointText(*g.centre));
    if (g.vertex) line("vertex", pointText(*g.vertex));
    if (!g.axes.empty()) {
        std::string text;
        for (const Point& p : g.axes) text += (text.empty() ? "" : " and ") + pointText(p);
        line("axes' directions", text);
    }
    if (g.rotationDegrees) line("rotation", numberText(*g.rotationDegrees) + "°");
    if (g.semiMajor && *g.semiMajor == *g.semiMinor)
        line("radius", numberText(*g.semiMajor));
    else if (g.semiMajor)
        line("semi-axes", numberText(*g.semiMajor) + " and " + numberText(*g.semiMinor));
    if (g.focalDistance) line("focal distance", numberText(*g.focalDistance));
    if (!g.foci.empty()) {
        std::string text;
        for (const Point& p : g.foci) text += (text.empty() ? "" : " and ") + pointText(p);
        line(g.foci.size() == 1 ? "focus" : "foci", text);
    }
    if (g.eccentricity) line("eccentricity", numberText(*g.eccentricity));
    lines("directrices", g.directrices);
    lines("asymptotes", g.asymptotes);
    lines("lines", g.lines);
    if (!g.canonicalForm.empty()) line("canonical form", g.canonicalForm);
}

void scanText(std::string& out, const ScanCoverage& s) {
    out += "  The scan: " + std::to_string(s.lit) + " grid points lit, " +
           std::to_string(s.litOnScreen) + " of them on the screen.\n";
    if (!s.hasCurve) return;
    // A length of 0 inside the frame is read as a point, so the test for entering the frame has to
    // come first.
    if (!s.entersFrame) {
        out += "    The true curve does not enter the frame (X and Y from -10 to 10).\n";
    } else if (s.lengthInFrame == 0) {
        out += s.pointMissed ? "    The point has no lit pixel near it.\n"
                             : "    The point has a lit pixel near it.\n";
    } else {
        out += "    Of the true curve inside the frame (length " + numberText(s.lengthInFrame) +
               "), " + numberText(s.missedLength) + " has no lit pixel near it.\n";
    }
    // The steepness is mentioned for the reason `steep` alone, while the JSON carries it whatever
    // the reason.
    for (const MissedPart& part : s.missed)
        out += "    The scan missed " + pointText(part.from) + " to " + pointText(part.to) +
               " (length " + numberText(part.length) + "), because " +
               std::string(missReasonText(part.reason)) +
               (part.reason == MissReason::steep
                    ? " (up to " + numberText(part.steepest) + " per step)"
                    : std::string()) +
               ".\n";
    // Independent of the branches above, so a curve partly inside the frame can get both its
    // missed length and this sentence.
    if (s.leavesFrame)
        out += "    The curve goes on outside the frame, where the scan never looks.\n";
}

// ---- JSON ----

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // As a plain char, a byte of a UTF-8 sequence may be negative and would then count as a
        // control byte below 0x20.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    // JSON has no way to write an infinity or a NaN as a number.
    if (!std::isfinite(value)) return "null";
    char text[32];
    // 17 significant digits bring a double back unchanged when it is read; 0.1 therefore appears
    // as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string jsonBool(bool value) { return value ? "true" : "false"; }

// `write` must return a std::string, since both arms of the conditional need a common type.
template <class T, class F>
std::string jsonOptional(const std::optional<T>& value, F&& write) {
    return value ? write(*value) : std::string("null");
}

template <class T, class F>
std::string jsonArray(const std::vector<T>& values, F&& write) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + write(values[i]);
    return out + "]";
}

// The value travels as a string, since many readers would cut a JSON number down to a double. The
// "≈ " mark is turned into a flag: 1/3 gives the value 0.33333333333333333, exact false and sign
// 1.
std::string jsonRational(const Rational& value) {
    std::string text = decimalText(value);
    // The mark must match the one decimalText writes. Its length is taken in bytes, because "≈" is
    // more than one byte in UTF-8.
    const bool exact = text.rfind("≈ ", 0) != 0;
    if (!exact) text = text.substr(std::string("≈ ").size());
    return "{\"value\":" + jsonString(text) + ",\"exact\":" + jsonBool(exact) +
           ",\"sign\":" + std::to_string(sign(value)) + "}";
}

// Requires a finite single, as exactValue does. The value 1 gives the bits 3F800000 and the
// shortest text "1"; for a negative zero the bits and the shortest text keep the minus, while the
// exact part has sign 0.
std::string jsonSingle(Single value) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08X", static_cast<unsigned>(value.bits));
    return "{\"bits\":\"" + std::string(bits) +
           "\",\"shortest\":" + jsonString(shortestText(value)) +
           ",\"exact\":" + jsonRational(exactValue(value)) + "}";
}

std::string jsonPoint(Point p) { return "[" + jsonNumber(p.x) + "," + jsonNumber(p.y) + "]"; }

std::string jsonLine(const LineEquation& l) {
    return "[" + jsonNumber(l.a) + "," + jsonNumber(l.b) + "," + jsonNumber(l.c) + "]";
}

std::string jsonStrings(const std::vector<std::string>& list) {
    return jsonArray(list, jsonString);
}

std::string jsonCoefficient(const CoefficientAnalysis& c) {
    const char* reading = c.reading == Reading::number    ? "number"
                          : c.reading == Reading::missing ? "missing"
                                                          : "not_a_number";
    // `stored` is null on overflow, the condition under which analyseItem does not fill
    // storedValue and the single may be infinite.
    return "{\"name\":" + jsonString(c.name) + ",\"typed\":" + jsonString(c.typed) +
           ",\"reading\":\"" + reading +
           "\",\"typed_value\":" + jsonOptional(c.typedValue, jsonRational) +
           ",\"read_value\":" + jsonRational(c.readValue) +
           ",\"read_changed\":" + jsonBool(c.readChanged) +
           ",\"overflow\":" + jsonBool(c.overflow) +
           ",\"stored\":" + (c.overflow ? std::string("null") : jsonSingle(c.stored)) +
           ",\"store_changed\":" + jsonBool(c.storeChanged) + "}";
}

std::string jsonDeterminant(const DeterminantAnalysis& d) {
    return "{\"program\":" + jsonOptional(d.program, jsonSingle) +
           ",\"exact_over_stored\":" + jsonRational(d.overStored) +
           ",\"exact_over_typed\":" + jsonOptional(d.overTyped, jsonRational) +
           ",\"notes\":" + jsonStrings(d.notes) + "}";
}

std::string jsonOptionalNumber(const std::optional<double>& value) {
    return jsonOptional(value, jsonNumber);
}

std::string jsonGeometry(const ConicGeometry& g) {
    return "{\"centre\":" + jsonOptional(g.centre, jsonPoint) +
           ",\"vertex\":" + jsonOptional(g.vertex, jsonPoint) +
           ",\"axes\":" + jsonArray(g.axes, jsonPoint) +
           ",\"rotation_degrees\":" + jsonOptionalNumber(g.rotationDegrees) +
           ",\"semi_major\":" + jsonOptionalNumber(g.semiMajor) +
           ",\"semi_minor\":" + jsonOptionalNumber(g.semiMinor) +
           ",\"focal_distance\":" + jsonOptionalNumber(g.focalDistance) +
           ",\"foci\":" + jsonArray(g.foci, jsonPoint) +
           ",\"eccentricity\":" + jsonOptionalNumber(g.eccentricity) +
           ",\"directrices\":" + jsonArray(g.directrices, jsonLine) +
           ",\"asymptotes\":" + jsonArray(g.asymptotes, jsonLine) +
           ",\"lines\":" + jsonArray(g.lines, jsonLine) +
           ",\"canonical_form\":" + jsonString(g.canonicalForm) + "}";
}

std::string jsonScan(const ScanCoverage& s) {
    // The reason's key goes between quotes unescaped and so has to be a plain word; its sentence
    // goes through jsonString.
    const auto part = [](const MissedPart& p) {
        return "{\"from\":" + jsonPoint(p.from) + ",\"to\":" + jsonPoint(p.to) +
               ",\"length\":" + jsonNumber(p.length) + ",\"reason\":\"" +
               std::string(missReasonKey(p.reason)) +
               "\",\"reason_text\":" + jsonString(missReasonText(p.reason)) +
               ",\"steepest\":" + jsonNumber(p.steepest) + "}";
    };
    return "{\"lit\":" + std::to_string(s.lit) +
           ",\"lit_on_screen\":" + std::to_string(s.litOnScreen) +
           ",\"has_curve\":" + jsonBool(s.hasCurve) +
           ",\"enters_frame\":" + jsonBool(s.entersFrame) +
           ",\"length_in_frame\":" + jsonNumber(s.lengthInFrame) +
           ",\"missed_length\":" + jsonNumber(s.missedLength) +
           ",\"point_missed\":" + jsonBool(s.pointMissed) +
           ",\"leaves_frame\":" + jsonBool(s.leavesFrame) +
           ",\"missed\":" + jsonArray(s.missed, part) + "}";
}

// Serves texts whose emptiness means that something is absent: a stop message, the program's
// verdict or the verdict over the typed decimals.
std::string jsonOptionalText(const std::string& text) {
    return text.empty() ? std::string("null") : jsonString(text);
}

}  // namespace

std::string explainText(const PassAnalysis& pass) {
    std::string out = "Pass " + std::to_string(pass.number) + ": \"" + pass.line + "\"\n";
    // An interrupted pass may still have its coefficients and more, so the report goes on after
    // this line.
    if (!pass.traced)
        out += "  The run stopped during this pass" +
               (pass.stopMessage.empty() ? std::string(".") : ": " + pass.stopMessage) + "\n";
    out += "  Coefficients:\n";
    for (const CoefficientAnalysis& c : pass.coefficients)
        out += "    " + std::string(c.name) + ": " + readingText(c) + "\n";
    // The fields used from here on rest on six finite stored coefficients. analysePass returns
    // early without them, and printing the defaults would describe a conic that was not entered.
    if (!pass.finite) return out + "\n";
    out += "  The program said: " +
           (pass.programVerdict.empty() ? std::string("nothing (it did not get there)")
                                        : "\"" + pass.programVerdict + "\"") +
           "\n";
    out += "  Exact arithmetic says: \"" + pass.verdictOverStored + "\" over the stored singles";
    if (!pass.verdictOverTyped.empty())
        out += ", \"" + pass.verdictOverTyped + "\" over the typed decimals";
    out += ".\n";
    determinantText(out, pass.det2);
    determinantText(out, pass.det3);
    out += "  The conic: " + std::string(kindName(pass.kind)) + "\n";
    geometryText(out, pass.geometry);
    scanText(out, pass.scan);
    for (const std::string& why : pass.why) out += "  " + why + "\n";
    return out + "\n";
}

std::string explainJson(const PassAnalysis& pass) {
    std::string out =
        "{\"pass\":" + std::to_string(pass.number) + ",\"traced\":" + jsonBool(pass.traced) +
        ",\"stop\":" + jsonOptionalText(pass.stopMessage) + ",\"line\":" + jsonString(pass.line) +
        ",\"coefficients\":" + jsonArray(pass.coefficients, jsonCoefficient) +
        ",\"finite\":" + jsonBool(pass.finite);
    // The object is closed early, so a reader must look at "finite" before asking for the verdict
    // or a later key.
    if (!pass.finite) return out + "}\n";
    // Wraps kindKey so that the kind of the stored values and the optional kind of the typed
    // decimals are written alike.
    const auto kind = [](ConicKind k) { return jsonString(kindKey(k)); };
    out += ",\"verdict\":{\"program\":" + jsonOptionalText(pass.programVerdict) +
           ",\"exact_over_stored\":" + jsonString(pass.verdictOverStored) +
           ",\"exact_over_typed\":" + jsonOptionalText(pass.verdictOverTyped) + "}";
    out += ",\"det2\":" + jsonDeterminant(pass.det2) + ",\"det3\":" + jsonDeterminant(pass.det3);
    out += ",\"kind\":" + kind(pass.kind) + ",\"kind_name\":" + jsonString(kindName(pass.kind)) +
           ",\"kind_of_typed\":" + jsonOptional(pass.kindOfTyped, kind);
    out += ",\"geometry\":" + jsonGeometry(pass.geometry) + ",\"scan\":" + jsonScan(pass.scan) +
           ",\"why\":" + jsonStrings(pass.why) + "}\n";
    return out;
}

}  // namespace zerlo::explain
