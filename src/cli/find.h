// `drivolan-cli find`: the finder on the command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace drivolan {

struct FindOptions {
    std::string text;                  // an index or the start of one
    std::vector<std::string> ratios;   // "1=41/11", "final=4.067"
    std::vector<std::string> overall;  // "5=3.2"
    std::vector<std::string> measured; // "5=110@2900"
    std::string tyre;                  // "195/50R15"
    std::string circumference;         // measured, in mm: in place of the tyre's own
    std::string speed;                 // of the measured speeds; km/h when not given
    std::string tolerance, gears, family;
    // How the readings were taken: "gps" or "speedometer", per cent, rpm,
    // per cent, and whether the tyre may be worn.
    std::string speedSource, speedError, rpmStep, rpmError;
    bool tyreWear = false;
    std::string dataDir;   // the folder of the user's own gearboxes
    std::string relatives; // an index key
    std::string format = "text";
    int limit = 0; // 0: every result
    char separator = '.';
};

// Adds the subcommand with its options, which fill `options`.
CLI::App *AddFindCommand(CLI::App &app, FindOptions &options);

// Runs the finder: 0 with results, 1 when nothing matches, 2 for input that
// cannot be a query; messages go to `err`.
int RunFind(const FindOptions &options, std::ostream &out, std::ostream &err);

} // namespace drivolan
