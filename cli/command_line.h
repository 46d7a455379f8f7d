// The command line of the zerlo program.
#pragma once

namespace zerlo {

// Parses the options, runs the program in the chosen front-end and returns the process
// exit status.
int runCommandLine(int argc, char** argv);

}  // namespace zerlo
