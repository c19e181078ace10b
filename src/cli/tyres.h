// `drivolan-cli tyres`: the tyre sizes within a tolerance of one size.
#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace drivolan {

struct TyresOptions {
    std::string size;            // "195/50R15"
    std::string tolerance = "3"; // per cent
    int rim = 0, width = 0;      // 0: any
    std::string speed = "km/h";  // of the speeds shown: km/h or mph
    std::string format = "text"; // text, csv or json
    std::string separatorText;   // the decimal separator asked for, if any
    char separator = '.';
};

CLI::App *AddTyresCommand(CLI::App &app, TyresOptions &options);

// 0 with the list (which may be empty), 2 for a size or tolerance that cannot
// be read; messages go to `err`.
int RunTyres(const TyresOptions &options, std::ostream &out, std::ostream &err);

} // namespace drivolan
