// The environment calls of system.h on POSIX systems: Linux and WebAssembly.
#include <cstdlib>

#include "frontends/system/system.h"

extern char** environ;

namespace zerlo {

std::vector<std::string> systemEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

}  // namespace zerlo
