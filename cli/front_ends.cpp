#include "cli/front_ends.h"

#include "built_front_ends.h"

namespace zerlo {
namespace {

constexpr const FrontEndEntry* table[] = {ZERLO_BUILT_FRONT_ENDS};

}  // namespace

std::span<const FrontEndEntry* const> frontEnds() { return table; }

const FrontEndEntry* findFrontEnd(std::string_view name) {
    for (const FrontEndEntry* entry : table) {
        if (entry->name == name) return entry;
    }
    return nullptr;
}

}  // namespace zerlo
