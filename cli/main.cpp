/*
 * Hands the arguments on and exits with the status it gets back.
 */
#include "cli/command_line.h"

int main(int argc, char** argv) { return zerlo::runCommandLine(argc, argv); }
