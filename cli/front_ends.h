// The front-ends of this build, in the order the automatic choice tries them.
#pragma once

#include <span>
#include <string>

#include "frontends/common/front_end.h"

namespace zerlo {

std::span<const FrontEndEntry* const> frontEnds();

// Their options as a list: "--window, --terminal and --headless".
std::string frontEndOptionList();

}  // namespace zerlo
