// The searches of the finder over the gearbox index:
//   lookup        every gearbox whose key starts with a text in any spelling
//                 ("jb3010", "JB3-010", " JB3 01", "JB3");
//   ratios        gear ratios, the final drive or overall ratios (gear times
//                 final drive), each within a tolerance in per cent;
//   measurements  road speed and engine speed pairs on a tyre: the speed that
//                 each gearbox gives at the measured engine speed, by the
//                 grid's own speed arithmetic, scored against all readings
//                 together with their uncertainty (find/identify.h);
//   relatives     the gearboxes that share the gear set or the final drive of
//                 one gearbox, and the nearest by overall ratios.
// A query may combine an index text, figures and measurements: a gearbox must
// meet all of them. Results come best first (smallest worst error, or with
// measurements the most likely), ties in key order.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calc/columns.h"
#include "catalogue/names.h"
#include "core/gearbox_index.h"
#include "find/uncertainty.h"
#include "stores/message_error.h"

namespace drivolan::find {

// Input that cannot be a query, with a message that says why.
class QueryError : public MessageError {
public:
    using MessageError::MessageError;
};

// A given ratio: of a gear, of the final drive, or a gear's overall ratio.
struct Figure {
    enum Kind { kGear, kFinal, kOverall };
    Kind kind = kGear;
    int gear = 0; // 1 to 6; 0 for the final drive
    Num value = 0;
    std::string text; // as given
};

// A road speed in the query's unit and the engine speed read at it.
struct Measurement {
    int gear = 0;
    Num speed = 0;
    Num rpm = 0;
    std::string speedText, rpmText;
    Num tenths = 0;    // the speed in tenths of a km/h, the grid's base
    Num reduction = 0; // the overall reduction that the pair gives on the tyre
};

inline constexpr Num kDefaultRatioTolerance = 1;

// The bounds of what a query may give. Beyond them a figure is no gearbox and
// a reading no road measurement, and the errors they would give could not be
// written as cells: a ratio from 0.01 to 1000, a road speed from 1 to 500
// km/h, an engine speed from 100 to 20000 rpm, a tolerance up to 100 %.
inline constexpr Num kMinRatio = Num{1} / 100;
inline constexpr Num kMaxRatio = 1000;
inline constexpr Num kMinRoadSpeedTenths = 10; // tenths of a km/h
inline constexpr Num kMaxRoadSpeedTenths = 5000;
inline constexpr Num kMinEngineSpeed = 100;
inline constexpr Num kMaxEngineSpeed = 20000;
inline constexpr Num kMaxTolerance = 100;

struct Query {
    // A key or the start of one, any spelling, or a whole key with the group
    // letter of its row ("JB3 020 D"); empty for all.
    std::string index;
    std::vector<Figure> figures;
    std::vector<Measurement> measurements;
    double circumference = 0;     // rolling circumference in cm of the tyre of the measurements
    std::string tyre;             // the tyre as given
    int unit = kKmh;              // of the measured speeds
    std::optional<Num> tolerance; // per cent, of the ratios given
    int gears = 0;                // forward gears; 0 for any
    std::string family;           // family code in capitals; empty for any
    Uncertainty uncertainty;      // of the measurements

    bool empty() const {
        return index.empty() && figures.empty() && measurements.empty() && gears == 0 &&
               family.empty();
    }
    // 1 % unless given.
    Num effectiveTolerance() const;
};

struct Match {
    const IndexedGearbox *box = nullptr;
    // Signed errors in per cent: one per figure, then one per measurement.
    std::vector<Num> errors;
    // The speed the gearbox gives at each measured engine speed, in tenths of
    // a km/h before rounding.
    std::vector<Num> predicted;
    Num worst = 0; // the largest magnitude of the errors
    // With measurements: the combined misfit of the readings, the relative
    // likelihood in per cent, the common factor fitted (a logarithm) and the
    // gearboxes that the readings cannot tell from this one, in key order.
    double score = 0;
    double likelihood = 0;
    double factor = 0;
    std::vector<const IndexedGearbox *> equals;
    // Among the relatives of a gearbox: how it is related ("same gears",
    // "same final drive", "nearest") and, for the nearest, the largest
    // difference of an overall ratio in per cent.
    std::string relation;
    std::optional<Num> difference;

    // This gearbox and its equals.
    std::vector<const IndexedGearbox *> members() const {
        std::vector<const IndexedGearbox *> all{box};
        all.insert(all.end(), equals.begin(), equals.end());
        return all;
    }
};

// --- Reading the input ---------------------------------------------------------
// Each throws QueryError with a message for the user.

// A ratio as a decimal ("3.727") or tooth counts ("41/11"); from 0.01 to 1000.
Num ReadRatio(std::string_view text, char separator);
// A gear number 1 to 6, also written "5th"; `what` names it in messages.
int ReadGear(std::string_view text);
// "1=41/11", "final=4.067" (or "f=4.067"); the overall form: "5=3.2".
Figure ReadFigure(std::string_view text, Figure::Kind gearKind, char separator);
// "5=110@2900": gear, speed in `unit` and engine speed.
Measurement ReadMeasurement(std::string_view text, char separator, int unit = kKmh);
// A number above zero; `what` names it in messages.
Num ReadPositive(std::string_view text, std::string_view what, char separator);
// A road speed in `unit`, from 1 to 500 km/h.
Num ReadRoadSpeed(std::string_view text, int unit, char separator);
// An engine speed in rpm, from 100 to 20000.
Num ReadEngineSpeed(std::string_view text, char separator);
// "195/50 R15", "195/50R15" or "195/50/15": the rolling circumference in cm,
// computed as the speed columns compute it.
double ReadTyre(std::string_view text, char separator);
// "km/h", "m/s" or "mph" (also "kmh", "kph", "ms").
int ReadUnit(std::string_view text);
// A tolerance in per cent, from 0 to 100.
Num ReadTolerance(std::string_view text, char separator);
// A number of gears, 1 to 6.
int ReadGearCount(std::string_view text);
// A family code that the index holds, in any case.
std::string ReadFamily(std::string_view text, const GearboxIndex &index);

// Fills the overall reductions of the measurements from the tyre.
void PrepareMeasurements(Query &query);

// --- Searching -------------------------------------------------------------------

// Every gearbox that meets the query, best first; nothing for an empty query.
// With measurements, the candidates of Identify (find/identify.h).
std::vector<Match> Search(const GearboxIndex &index, const Query &query);

// Whether a gearbox has every figure of the query within its tolerance; the
// error of each figure goes to `errors` until the first that fails.
bool MeetsFigures(const IndexedGearbox &box, const Query &query, Num *errors);

// True when the gearbox is one that the index field names, read by
// ReadIndexName: its key starts with the text, or it is the key and group named.
bool NamedByIndex(const IndexedGearbox &box, const IndexName &name);

// The tenths of a km/h that a gearbox gives in `gear` at `rpm` on a tyre of
// rolling circumference `circumference`, before the grid rounds them.
Num PredictedTenths(const IndexedGearbox &box, int gear, Num rpm, double circumference);

struct Relative {
    const IndexedGearbox *box = nullptr;
    Num distance = 0; // the largest difference of an overall ratio, in per cent
};

struct Relatives {
    const IndexedGearbox *box = nullptr;
    std::vector<const IndexedGearbox *> sameGears; // the same gear set, another final drive
    std::vector<const IndexedGearbox *> sameFinal; // the same final drive, other gears
    std::vector<Relative> nearest;                 // the same number of gears, nearest first
};

// The relatives of a gearbox; `nearest` keeps the first `nearestCount`.
Relatives FindRelatives(const GearboxIndex &index, const IndexedGearbox &box,
                        std::size_t nearestCount);

} // namespace drivolan::find
