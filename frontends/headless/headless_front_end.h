// The headless front-end: keys from a keystroke script, no display; the picture is kept
// for a screenshot or a text dump when the run ends.
#pragma once

#include "frontends/common/front_end.h"

namespace zerlo {

// The shared bookkeeping is all it needs: the run ends when the script is used up.
class HeadlessFrontEnd : public FrontEnd {
public:
    using FrontEnd::FrontEnd;
    bool runsInRealTime() const override { return false; }
};

extern const FrontEndEntry headlessEntry;

}  // namespace zerlo
