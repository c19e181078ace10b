/*
 * Turns what the user typed into checked query values, and scans the gearbox index for the entries
 * that fit them. The readers fill a Query piece by piece, and PrepareMeasurements then derives
 * tenths and reductions from readings, unit and circumference, so those must be set first. Search
 * hands a query with measurements to Identify and otherwise filters the index itself, with
 * NamedByIndex and MeetsFigures as its tests. FindRelatives starts from one gearbox instead of a
 * query. Results hold pointers into the index, which must therefore outlive them.
 */
#include "find/search.h"
#include "catalogue/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "catalogue/names.h"
#include "core/chart.h"
#include "find/identify.h"

namespace drivolan::find {
namespace {

using text::Lower;
using text::Quoted;
using text::Trim;

// A number by the grid's rules, or nothing.
std::optional<Num> number(std::string_view text, char separator) {
    // Only NumberError becomes an empty result, so that each reader can word its own message;
    // other exceptions pass through.
    try {
        return ReadNumber(text, separator);
    } catch (const NumberError &) {
        return std::nullopt;
    }
}

Num percentError(Num value, Num given) {
    // The given figure is the base, so the order of arguments matters: 4 against a given 5 is -20,
    // while 5 against a given 4 is +25. The base must not be zero.
    return Divide(value - given, given) * 100;
}

} // namespace

Num Query::effectiveTolerance() const {
    return tolerance ? *tolerance : kDefaultRatioTolerance;
}

Num ReadRatio(std::string_view text, char separator) {
    const std::string_view t = Trim(text);
    // The example written with the decimal separator in force.
    const std::string decimal = std::string("3") + separator + "727";
    if (t.empty())
        throw QueryError("a ratio is needed: a decimal such as " + decimal +
                         " or tooth counts such as 41/11");
    const std::string bad = NotARatioMessage(t, separator);
    // Tooth counts: each count read as a whole text, so "41/11" gives the
    // grid's 41 and 11, and a count of any length is read whole.
    std::optional<Num> value;
    RatioWriting writing;
    try {
        writing = ReadRatioWriting(t, separator);
    } catch (const GrammarError &) {
        throw QueryError(bad);
    }
    if (writing.teeth) {
        const auto first = number(writing.first, separator);
        const auto second = number(writing.second, separator);
        if (!first || !second)
            throw QueryError(bad);
        // Tested before the division, so that a zero count gets its own message; "41/11" goes on
        // to give about 3.727.
        if (*second == 0)
            throw QueryError(Quoted(t) + " divides by zero teeth");
        value = Divide(*first, *second);
    } else {
        value = number(writing.first, separator);
    }
    if (!value)
        throw QueryError(bad);
    if (!(*value > 0))
        throw QueryError("a ratio is above zero, not " + Quoted(t));
    // Both bounds are accepted. Zero and negative values were refused above with a plainer
    // message.
    if (*value < kMinRatio || *value > kMaxRatio)
        throw QueryError(Quoted(t) + " is not a plausible ratio: give one from 0" + separator +
                         "01 to 1000");
    return *value;
}

int ReadGear(std::string_view text) {
    try {
        return ReadGearName(text, false);
    } catch (const GrammarError &e) {
        throw QueryError(e.message());
    }
}

Figure ReadFigure(std::string_view text, Figure::Kind gearKind, char separator) {
    GearAssignment assignment;
    try {
        assignment = ReadGearAssignment(text, gearKind == Figure::kGear);
    } catch (const GrammarError &e) {
        throw QueryError(e.message());
    }
    Figure figure;
    figure.kind = gearKind;
    // A final drive overrides the kind asked for and leaves the gear at 0; MeetsFigures relies on
    // this, as it tests for kFinal before it uses the gear as an array index.
    if (assignment.gear == kFinalDriveGear)
        figure.kind = Figure::kFinal;
    else
        figure.gear = assignment.gear;
    figure.text = std::move(assignment.ratio);
    figure.value = ReadRatio(figure.text, separator);
    return figure;
}

Num ReadPositive(std::string_view text, std::string_view what, char separator) {
    const std::string_view t = Trim(text);
    const auto value = number(t, separator);
    if (!value)
        throw QueryError(Quoted(t) + " is not a number (" + std::string(what) + ")");
    if (!(*value > 0))
        throw QueryError("the " + std::string(what) + " must be above zero, not " + Quoted(t));
    return *value;
}

Num ReadRoadSpeed(std::string_view text, int unit, char separator) {
    const Num speed = ReadPositive(text, "road speed", separator);
    // The bounds are kept in tenths of a km/h, so one pair serves every unit. The converted value
    // is only for the test: the caller gets the speed back in its own unit, and
    // PrepareMeasurements converts it again.
    const Num tenths = speed * TenthsPerUnit(unit);
    if (tenths < kMinRoadSpeedTenths || tenths > kMaxRoadSpeedTenths)
        throw QueryError("the road speed must be from 1 to 500 km/h (about 0.28 to 139 m/s, 0.63 "
                         "to 311 mph), not " +
                         Quoted(Trim(text)));
    return speed;
}

Num ReadEngineSpeed(std::string_view text, char separator) {
    const Num rpm = ReadPositive(text, "engine speed", separator);
    if (rpm < kMinEngineSpeed || rpm > kMaxEngineSpeed)
        throw QueryError("the engine speed must be from 100 to 20000 rpm, not " +
                         Quoted(Trim(text)));
    return rpm;
}

Measurement ReadMeasurement(std::string_view text, char separator, int unit) {
    const std::size_t equals = text.find('=');
    const std::size_t at = text.find('@');
    // An "@" before the "=" is refused because the length of the speed text is at - equals - 1,
    // which would wrap round. In "5=110@2900" the marks are at 1 and 5, so three characters,
    // "110", are the speed.
    if (equals == std::string_view::npos || at == std::string_view::npos || at < equals)
        throw QueryError(Quoted(text) +
                         ": write GEAR=SPEED@RPM, such as 5=110@2900 for 110 at 2900 rpm in 5th");
    Measurement m;
    m.gear = ReadGear(text.substr(0, equals));
    m.speedText = std::string(Trim(text.substr(equals + 1, at - equals - 1)));
    m.rpmText = std::string(Trim(text.substr(at + 1)));
    m.speed = ReadRoadSpeed(m.speedText, unit, separator);
    m.rpm = ReadEngineSpeed(m.rpmText, separator);
    return m;
}

double ReadTyre(std::string_view text, char separator) {
    const std::string_view t = Trim(text);
    const std::string bad = Quoted(t) + " is not a tyre size: write it as 195/50 R15";
    TyreSize size;
    try {
        size = ReadTyreSize(t);
    } catch (const GrammarError &e) {
        throw QueryError(e.message());
    }
    const std::string &width = size.width, &profile = size.profile, &wheel = size.wheel;
    // Each part must be a positive number before RollingCircumference gets the texts, so that the
    // message can name the part at fault.
    for (const auto &[part, what] :
         {std::pair{&width, "tyre width"}, std::pair{&profile, "tyre profile"},
          std::pair{&wheel, "rim diameter"}}) {
        const auto value = number(*part, separator);
        if (!value)
            throw QueryError(bad);
        if (!(*value > 0))
            throw QueryError("the " + std::string(what) + " must be above zero in " + Quoted(t));
    }
    return RollingCircumference(TyreTexts{width, profile, wheel}, separator);
}

int ReadUnit(std::string_view text) {
    const std::string t = Lower(Trim(text));
    if (t == "km/h" || t == "kmh" || t == "kph")
        return kKmh;
    if (t == "m/s" || t == "ms")
        return kMs;
    if (t == "mph")
        return kMph;
    throw QueryError(Quoted(Trim(text)) + " is not a unit of speed: km/h, m/s or mph");
}

Num ReadTolerance(std::string_view text, char separator) {
    const std::string_view t = Trim(text);
    const auto value = number(t, separator);
    if (!value)
        throw QueryError(Quoted(t) + " is not a tolerance: give per cent, such as 1 or 2.5");
    if (*value < 0)
        throw QueryError("a tolerance is 0 % or more, not " + Quoted(t));
    if (*value > kMaxTolerance)
        throw QueryError("a tolerance is at most 100 %, not " + Quoted(t));
    return *value;
}

int ReadGearCount(std::string_view text) {
    const std::string_view t = Trim(text);
    // The test takes exactly one digit, so it holds only while kMaxGears is at most 9. "10" and an
    // empty text fail on their length.
    if (t.size() == 1 && t[0] >= '1' && t[0] <= '0' + kMaxGears)
        return t[0] - '0';
    throw QueryError(Quoted(t) + " is not a number of gears: give 1 to 6");
}

std::string ReadFamily(std::string_view text, const GearboxIndex &index) {
    // The text is compared, and returned, in the form that ComparableKey gives. Search later
    // compares it with a gearbox's family by plain equality, so the caller should store this
    // result and not the typed text.
    const std::string code = ComparableKey(text);
    const auto &families = index.families();
    if (std::find(families.begin(), families.end(), code) != families.end())
        return code;
    std::string known;
    for (const std::string &family : families)
        known += (known.empty() ? "" : ", ") + family;
    throw QueryError(Quoted(Trim(text)) + " is not a gearbox family; the families are " + known);
}

void PrepareMeasurements(Query &query) {
    const Num circumference = query.circumference;
    for (Measurement &m : query.measurements) {
        // Both derived fields go stale if the speed, the unit, the engine speed or the
        // circumference changes; run this again after such a change.
        m.tenths = m.speed * TenthsPerUnit(query.unit);
        // The speed columns' arithmetic solved for the overall reduction.
        m.reduction = Divide((((m.rpm * circumference) / 100000) * 10) * 60, m.tenths);
    }
}

Num PredictedTenths(const IndexedGearbox &box, int gear, Num rpm, double circumference) {
    const Num c = circumference;
    // The gear counts from 1 and must be one the gearbox has, as nothing is checked here. At 2900
    // rpm, a reduction of 2.9 and 180 cm the steps give 1000, 180000, 1.8, 18 and 1080 tenths, or
    // 108 km/h. Keep the order of the steps, since another could round differently.
    return (((Divide(rpm, box.reduction[gear - 1]) * c) / 100000) * 10) * 60;
}

bool NamedByIndex(const IndexedGearbox &box, const IndexName &name) {
    if (!name.group.empty())
        return box.normalized == name.key && box.group == name.group;
    // An empty key is the start of every key, so without a group it lets every gearbox through.
    return box.normalized.starts_with(name.key);
}

// The caller provides room for one error per figure. After a false result the array is only partly
// written; a query without figures is met by every gearbox.
bool MeetsFigures(const IndexedGearbox &box, const Query &query, Num *errors) {
    const Num tolerance = query.effectiveTolerance();
    std::size_t n = 0;
    for (const Figure &f : query.figures) {
        Num value = 0;
        if (f.kind == Figure::kFinal) {
            if (!box.hasFinal)
                return false;
            value = box.finalRatio;
        } else {
            // The gear count is checked before the arrays are read, so a figure for 6th gear rules
            // out a five-speed gearbox.
            if (box.gears < f.gear || !box.hasFinal)
                return false;
            value = f.kind == Figure::kGear ? box.ratio[f.gear - 1] : box.absolute[f.gear - 1];
        }
        errors[n] = percentError(value, f.value);
        // The limit itself passes, and a tolerance of 0 asks for an exact match. A given 4 against
        // 3.9 is -2.5 per cent: refused at 1, accepted at 3. The sign is kept in the array and
        // dropped only for the test.
        if (!(Abs(errors[n++]) <= tolerance))
            return false;
    }
    return true;
}

std::vector<Match> Search(const GearboxIndex &index, const Query &query) {
    std::vector<Match> matches;
    if (query.empty())
        return matches;
    if (!query.measurements.empty())
        return Identify(index, query);
    const IndexName named = ReadIndexName(query.index);
    // Room for a ratio and an overall ratio per gear and one final drive. A query that repeats
    // figures can need more, and then the vector below takes over. One buffer serves the whole
    // scan.
    Num errors[2 * kMaxGears + 1];
    std::vector<Num> heapErrors;
    Num *err = errors;
    if (query.figures.size() > std::size(errors)) {
        heapErrors.resize(query.figures.size());
        err = heapErrors.data();
    }
    for (const IndexedGearbox &box : index.gearboxes()) {
        if (!NamedByIndex(box, named))
            continue;
        if (!query.family.empty() && box.family != query.family)
            continue;
        if (query.gears != 0 && box.gears != query.gears)
            continue;
        if (!MeetsFigures(box, query, err))
            continue;
        Match match;
        match.box = &box;
        // Copied only after every figure has passed, when each slot holds this gearbox's error and
        // none is left from an earlier one.
        match.errors.assign(err, err + query.figures.size());
        for (const Num e : match.errors)
            match.worst = std::max(match.worst, Abs(e));
        matches.push_back(std::move(match));
    }
    // Without figures each worst error keeps its starting value, so the list comes out in key
    // order.
    std::sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) {
        if (a.worst != b.worst)
            return a.worst < b.worst;
        return a.box->keyRank < b.box->keyRank;
    });
    return matches;
}

Relatives FindRelatives(const GearboxIndex &index, const IndexedGearbox &box,
                        std::size_t nearestCount) {
    Relatives out;
    out.box = &box;
    const auto sameSet = [&box](const IndexedGearbox &other) {
        if (other.gears != box.gears)
            return false;
        for (int g = 0; g < box.gears; ++g)
            if (other.ratio[g] != box.ratio[g])
                return false;
        return true;
    };
    for (const IndexedGearbox &other : index.gearboxes()) {
        if (&other == &box)
            continue;
        // Ratios are compared exactly. Without the test for gears, two gearboxes with none would
        // count as the same set, because the loop would find no difference.
        const bool gearsEqual = box.gears > 0 && sameSet(other);
        const bool finalEqual =
            box.hasFinal && other.hasFinal && other.finalRatio == box.finalRatio;
        // A gearbox with both the same gears and the same final drive goes in neither list, but
        // can still be among the nearest, at distance 0.
        if (gearsEqual && !finalEqual)
            out.sameGears.push_back(&other);
        if (finalEqual && !gearsEqual)
            out.sameFinal.push_back(&other);
        if (box.gears > 0 && box.hasFinal && other.hasFinal && other.gears == box.gears) {
            Num distance = 0;
            // The gear that differs most decides: differences of -2, +3 and 1 per cent give a
            // distance of 3.
            for (int g = 0; g < box.gears; ++g)
                distance =
                    std::max(distance, Abs(percentError(other.absolute[g], box.absolute[g])));
            out.nearest.push_back({&other, distance});
        }
    }
    const auto byKey = [](const IndexedGearbox *a, const IndexedGearbox *b) {
        return a->keyRank < b->keyRank;
    };
    std::sort(out.sameGears.begin(), out.sameGears.end(), byKey);
    std::sort(out.sameFinal.begin(), out.sameFinal.end(), byKey);
    const auto byDistance = [](const Relative &a, const Relative &b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.box->keyRank < b.box->keyRank;
    };
    // Capped at the number found, so that the sort below cannot run past the end. Only the first
    // entries are put in order; the rest are dropped unsorted.
    const std::size_t keep = std::min(nearestCount, out.nearest.size());
    std::partial_sort(out.nearest.begin(), out.nearest.begin() + static_cast<std::ptrdiff_t>(keep),
                      out.nearest.end(), byDistance);
    out.nearest.resize(keep);
    return out;
}

} // namespace drivolan::find
