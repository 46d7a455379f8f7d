// The command line of the zerlo program.
#pragma once

namespace zerlo {

struct FrontEndEntry;

// Parses the options, runs the program in the chosen front-end and returns the process
// exit status. `frontEnd`, when given, is the front-end of a command line that names none
// (the windowed program's window); else the automatic choice picks one.
int runCommandLine(int argc, char** argv, const FrontEndEntry* frontEnd = nullptr);

}  // namespace zerlo
