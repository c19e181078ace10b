// `drivolan-cli gearbox`: the user's own gearboxes in the data folder's file.
//   gearbox list                       the gearboxes, one a line
//   gearbox add NAME --from INDEX [--gear N=RATIO]... [--final RATIO]
//   gearbox add NAME --ratios R1 R2 ... --final RATIO
//   gearbox remove NAME
//   gearbox export [FILE]              the file's text, to FILE or standard output
//   gearbox import FILE                adds the gearboxes of another file
// Every subcommand takes --data-dir DIR.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace drivolan {

struct GearboxOptions {
    std::string action; // list, add, remove, export, import
    std::string dataDir;
    std::string name;
    std::string from;
    std::vector<std::string> gears; // "N=RATIO"
    std::vector<std::string> ratios;
    std::string finalDrive;
    std::string file;
};

// Adds the `gearbox` subcommand and its subcommands to `app`, filling `options`.
CLI::App *AddGearboxCommand(CLI::App &app, GearboxOptions &options);

int RunGearbox(const GearboxOptions &options, std::ostream &out, std::ostream &err);

} // namespace drivolan
