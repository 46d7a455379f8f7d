/*
 * Turns the entries that a build macro lists into one fixed table, which serves both the choice of
 * a front-end and the wording of messages.
 */
#include "cli/front_ends.h"

#include "built_front_ends.h"

namespace zerlo {
namespace {

constexpr const FrontEndEntry* table[] = {ZERLO_BUILT_FRONT_ENDS};

}  // namespace

std::span<const FrontEndEntry* const> frontEnds() { return table; }

std::string frontEndOptionList() {
    std::string list;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        if (i > 0) list += i + 1 == std::size(table) ? " and " : ", ";
        list += "--" + std::string(table[i]->name);
    }
    return list;
}

}  // namespace zerlo
