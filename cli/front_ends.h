// The front-ends of this build, in the order the automatic choice tries them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "frontends/common/front_end.h"

namespace zerlo {

std::span<const FrontEndEntry* const> frontEnds();

// Their options as a list: "--window, --terminal and --headless".
std::string frontEndOptionList();

// The entry named `name`; nullptr if this build has none.
const FrontEndEntry* findFrontEnd(std::string_view name);

}  // namespace zerlo
