// Pictures compared with reference pictures kept in tests/golden, as decoded pixels.
//
// ZERLO_REBASELINE=1 in the environment writes the references anew from the pictures
// the tests make (after a deliberate change; look at them before committing). A picture
// that differs leaves NAME-actual.png and NAME-diff.png (differing pixels in red over a
// dimmed copy) in the test's working folder.
#pragma once

#include <string>

#include "machine/display/surface.h"

namespace zerlo::testing {

// "" when the picture matches the reference NAME.png, else what differs.
std::string compareWithGolden(const std::string& name, const Surface& picture);

}  // namespace zerlo::testing
