// drivolan-cli: the headless window on the command line.
//   list                 the categories and their entries
//   show ENTRY [options] one entry's results as text, CSV or JSON
//   chart GEARBOX...     the gear chart of indexes of any families and own gearboxes
//   chart ENTRY INDEX... the gear chart of some rows of one entry
//   gearbox ...          the user's own gearboxes (cli/gearbox.h)
//   replay [FILE]        a script of user actions, with JSON dumps of the state
//   find [TEXT] [options] gearboxes by index, ratios or measured speeds (cli/find.cpp)
//   perform GEARBOX...   acceleration, shift points and top speed for an engine and car
//   rank --by FIGURE     the catalogue ranked by one of those figures (cli/perform.h)
//
// Every command's output is checked: when it cannot be written the program
// says why and exits with status 1. A closed pipe ends it quietly.
#include <cerrno>
#include <ostream>
#include <system_error>
#include <unistd.h>

#include "cli/command_line.h"
#include "script/streams.h"

int main(int argc, char **argv) {
    drivolan::ReserveStandardDescriptors();
    drivolan::DescriptorOutput output(STDOUT_FILENO);
    drivolan::DiagnosticOutput diagnostics(STDERR_FILENO);
    std::ostream out(&output);
    std::ostream err(&diagnostics);
    const int status = drivolan::RunCommandLine(argc, argv, out, err);
    out.flush();
    if (!output.error())
        return status;
    if (output.error() != EPIPE)
        err << "drivolan-cli: cannot write the output: "
            << std::generic_category().message(output.error()) << std::endl;
    return 1;
}
