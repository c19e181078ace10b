// The command line of drivolan-cli: its subcommands and options, parsed with
// CLI11, and the run of the chosen command.
#pragma once

#include <iosfwd>

namespace drivolan {

// Parses the arguments and runs the command, writing to `out` and `err`.
// Returns the exit status: 0 success, 1 a handler error, 2 a usage or script
// error. Writing errors on `out` are the caller's to report.
int RunCommandLine(int argc, char **argv, std::ostream &out, std::ostream &err);

} // namespace drivolan
