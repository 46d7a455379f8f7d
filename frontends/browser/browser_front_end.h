// The browser front-end: the program in a web page, built to WebAssembly. The picture is
// drawn on the page's canvas, keys come from the page's keyboard events (browser_keys.h);
// the page's script (page/zerlo-page.js) starts runs and shows how they end.
#pragma once

#include "frontends/common/front_end.h"

namespace zerlo {

extern const FrontEndEntry browserEntry;

}  // namespace zerlo
