// `drivolan-cli perform` and `drivolan-cli rank`: the performance model on
// the command line.
//   perform GEARBOX... [engine and car options] [--format text|csv|json]
//   rank [engine and car options] --by FIGURE [--family CODE] [--gears N] [--limit N]
// A GEARBOX is an index key, one of the user's own gearboxes, or the ratios
// given by --ratios R1,R2,... --final R. `--engine NAME` and `--car NAME` take
// an engine and a car the user saved (`engine add`, `car add`, or the window's
// Performance page); options given beside them win over what they hold.
//   engine add NAME [engine options] | engine list | engine remove NAME
//   car add NAME [car options]       | car list    | car remove NAME
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace drivolan {

struct PerformOptions {
    std::vector<std::string> gearboxes;
    std::string ratios, finalDrive; // --ratios 4.71,3.14,... --final 3.31
    // The engine: the torque curve, or the two peaks of the standard curve.
    std::string torque, power, peakTorque;
    std::string idle, redline, launchRpm, engineInertia;
    // The car.
    std::string mass, cda, cd, area, crr, efficiency, rho, wheelInertia, shiftTime, grip,
        drivenShare;
    std::string tyre;          // 195/50R15 unless given or held by --car
    std::string circumference; // measured, in mm: in place of the tyre's own
    std::string engine, car;   // saved names
    std::string speed = "km/h";
    std::string format = "text";
    std::string dataDir;
    // rank only
    std::string by, family, gears;
    int limit = 0; // 0: every gearbox
};

inline constexpr std::string_view kDefaultPerformTyre = "195/50R15";

// `engine ...` and `car ...`: the options of one of them.
struct ProfileOptions {
    std::string action; // list, add, remove
    std::string name;
    PerformOptions values; // the engine's or the car's options of `add`
};

// Adds the two subcommands with their options, which fill `options`.
CLI::App *AddPerformCommand(CLI::App &app, PerformOptions &options);
CLI::App *AddRankCommand(CLI::App &app, PerformOptions &options);

// Each returns 0, or 2 for input that cannot give a sound figure (the reason
// on `err`).
int RunPerform(const PerformOptions &options, std::ostream &out, std::ostream &err);
int RunRank(const PerformOptions &options, std::ostream &out, std::ostream &err);

// `engine` (car = false) and `car`: manage the saved engines and cars. Return
// 0, 2 for what cannot be done (the reason on `err`), 1 for a failed write.
CLI::App *AddProfileCommand(CLI::App &app, bool car, ProfileOptions &options);
int RunProfile(bool car, const ProfileOptions &options, std::ostream &out, std::ostream &err);

} // namespace drivolan
