// The golden cases in tests/golden: whole runs and the references they are compared with.
//
// A case is the keystroke script NAME.keys (as `zerlo --keys` reads it) and, when the run
// needs environment entries, NAME.env beside it (one "NAME=value" entry a line). Its
// references are NAME.png, the run's last picture, compared as decoded pixels, and
// NAME.txt, the text rows of that picture as `zerlo --text` writes them. Adding a case is
// adding its files and rebaselining.
//
// ZERLO_REBASELINE=1 in the environment writes the references that differ anew from what
// the tests make (after a deliberate change; look at them before committing). A picture
// that differs leaves NAME-actual.png and NAME-diff.png (differing pixels in red over a
// dimmed copy) in the test's working folder, a text NAME-actual.txt.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "machine/display/surface.h"

namespace zerlo::testing {

struct GoldenCase {
    std::string name;
    std::string script;
    std::vector<std::string> environment;
};

// A case shows as its name in the tests' output.
void PrintTo(const GoldenCase& golden, std::ostream* out);

// The cases of tests/golden, in the order of their names.
std::vector<GoldenCase> goldenCases();

// "" when the picture matches the reference NAME.png, else what differs.
std::string compareWithGolden(const std::string& name, const Surface& picture);

// "" when the text is the reference NAME.txt, else what differs.
std::string compareWithGoldenText(const std::string& name, const std::string& text);

// The reference text NAME.txt as stored.
std::string goldenText(const std::string& name);

}  // namespace zerlo::testing
