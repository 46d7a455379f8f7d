#include "cli/command_line.h"

namespace zerlo {

int runCommandLine(int, char**) { return 0; }

}  // namespace zerlo
