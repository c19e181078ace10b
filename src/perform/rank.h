// The figures of a run as the user reads them, and the catalogue ranked by
// one of them for one engine and car.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gearbox_index.h"
#include "perform/model.h"

namespace drivolan::perform {

enum class Figure {
    k0to100,       // 0-100 km/h, s
    k0to60mph,     // 0-60 mph, s
    k0to400m,      // 0-400 m, s
    k80to120in4th, // 80-120 km/h in 4th, s
    k80to120in5th, // 80-120 km/h in 5th, s
    kTopSpeed,     // km/h
    kCruiseRpm,    // rpm at 130 km/h in top gear
};

struct FigureInfo {
    Figure figure;
    std::string_view name;  // for --by: "0-100", "top-speed", ...
    std::string_view key;   // the JSON key: "t_0_100_s", "top_speed_kmh", ...
    std::string_view label; // for people: "0-100 km/h", ...
    int decimals;           // as shown
    bool higherIsBetter;
};

// Every figure, in the order of the tables.
const std::vector<FigureInfo> &Figures();
const FigureInfo &Info(Figure figure);
// The figure of a --by name; nothing for an unknown name.
std::optional<Figure> FigureNamed(std::string_view name);

// A figure of a report in its unit (s, km/h, rpm), rounded to the decimals
// shown; absent where the car never gets there.
std::optional<double> FigureValue(const Report &report, Figure figure);
// The same unrounded.
std::optional<double> ExactValue(const Report &report, Figure figure);
// A rounded figure as text with its decimals ("10.52", "186.3", "3456").
std::string FigureText(double value, int decimals);
// "power" or "redline".
std::string_view LimitName(SpeedLimit limit);

// The figures as a page shows them in a speed unit. In mph the standing start
// is 0-60 mph and the top speed is in mph; the others are defined in km/h
// and stay so. The standing start of the other unit stands for this one's.
Figure InUnit(Figure figure, bool mph);
// FigureValue in the unit: the top speed converted (one decimal).
std::optional<double> ValueInUnit(const Report &report, Figure figure, bool mph);
// "km/h" or "mph".
std::string_view SpeedUnitName(bool mph);

// A gearbox to rank: a catalogue index or one of the user's own.
struct Candidate {
    GearSet box;        // box.name: the index key, or the own name
    std::string key;    // catalogue: the index key as stored
    std::string group;  // catalogue: the group letter where the key has several rows
    std::string family; // catalogue: the family code; own: that of the index it came from
    bool own = false;
};

// The gearbox of a catalogue index; nothing when it has no gear or no final drive.
std::optional<Candidate> FromCatalogue(const IndexedGearbox &box);

// The catalogue's gearboxes with gears and a final drive, each index once (a
// key held by two rows with other ratios gives two, named with their group
// letters), in key order; only one family (its code) or one number of gears
// when given.
std::vector<Candidate> CatalogueCandidates(const GearboxIndex &index, std::string_view family = {},
                                           int gears = 0);

// Keeps the candidates of one family and number of gears (when given).
std::vector<Candidate> Filtered(std::vector<Candidate> candidates, std::string_view family,
                                int gears);

// The threads a ranking of `runs` gearboxes uses: one per core, at most 8,
// and one without threads (a WebAssembly build without them).
std::size_t Workers(std::size_t runs);

struct Ranked {
    Candidate candidate;
    std::optional<Report> report; // absent when the model cannot take the gearbox
    std::string problem;          // why not
};

// Runs every candidate and orders them by the figure, best first; gearboxes
// without that figure, then those the model cannot take, come last. Ties keep
// the candidates' order. The runs are shared out among Workers() threads.
std::vector<Ranked> Rank(const Model &model, std::vector<Candidate> candidates, Figure by);

} // namespace drivolan::perform
