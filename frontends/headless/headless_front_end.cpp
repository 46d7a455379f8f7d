/*
 * Defines the entry for running without a display; its factory hands over the type-ahead keys and
 * reports no error.
 */
#include "frontends/headless/headless_front_end.h"

namespace zerlo {

const FrontEndEntry headlessEntry{
    "headless",
    "no display at all; keys come from --type or --keys",
    nullptr,
    [](const FrontEndOptions& options, std::string&) -> std::unique_ptr<FrontEnd> {
        return std::make_unique<HeadlessFrontEnd>(options.typeAhead);
    },
    "",
    true,
};

}  // namespace zerlo
