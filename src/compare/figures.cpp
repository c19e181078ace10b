/*
 * Works out the figures for comparing gearboxes and tyres: a chart with one row per gearbox,
 * tables of speeds and engine speeds per gear, and a check of the speedometer and odometer after a
 * change of tyre. Gearboxes pass through ChartGears, which yields the reductions that both chart
 * and tables start from. Circumferences are held in hundredths of a cm throughout, and results are
 * rounded to whole units just before they are written as text. Arithmetic that fails for a gearbox
 * is thrown again with that gearbox's name.
 */
#include "compare/figures.h"

#include <charconv>
#include <cstdlib>

namespace drivolan {
namespace {

// The road speed in tenths of a km/h of a whole speed in km/h or mph.
Num roadTenths(int speed, bool mph) {
    // 50 km/h gives 500 tenths; a speed in mph is converted to km/h by its factor.
    return static_cast<Num>(speed) * (mph ? TenthsPerUnit(kMph) : 10);
}

// The overall ratio as the grid's absolute-ratio column works it out for
// tooth counts; gear times final drive otherwise.
std::string overallText(const std::string &gear, const std::string &finalDrive, Num reduction,
                        char separator) {
    // Both texts must be tooth counts. With 41 and 11 teeth in the gear and 37 and 9 in the final
    // drive, 41 / 11 * 37 / 9 is 15.3232, which rounds to 1532 hundredths, or 15.32. The texts are
    // read with '.', whatever separator the result is written with.
    if (IsToothForm(gear) && IsToothForm(finalDrive)) {
        const auto [g1, g2] = ToothCounts(gear, '.');
        const auto [f1, f2] = ToothCounts(finalDrive, '.');
        return ScaledText(RoundInt(Divide(Divide(g1, g2) * f1, f2) * 100), 2, separator);
    }
    return ScaledText(RoundInt(reduction * 100), 2, separator);
}

// Only the plus is added here, and zero gets no sign: 125 with two decimals gives +1.25.
std::string signedText(std::int64_t n, int decimals, char separator) {
    return (n > 0 ? "+" : "") + ScaledText(n, decimals, separator);
}

// The failure of a gearbox's figures, naming the gearbox: a set may hold
// eight of them, and the bare arithmetic message would not say which.
NumberError failureOf(const Gearbox &box, const NumberError &e) {
    return NumberError("the figures of \"" + box.name + "\" cannot be computed: " + e.message());
}

} // namespace

// `frame` is taken by value, so the caller's chart stays as it was and can serve again.
Chart MakeComparisonChart(Chart frame, const std::vector<Gearbox> &boxes,
                          const std::vector<int> &colours) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::size_t rows = frame.rows.size();
        try {
            AddChartRow(frame, boxes[i].name, 0, ChartGears(boxes[i]));
        } catch (const NumberError &e) {
            throw failureOf(boxes[i], e);
        }
        // The row count shows whether AddChartRow added a row. Without that test, a gearbox that
        // added none would recolour the row of the one before it. A gearbox beyond the end of
        // `colours` keeps the colour its row already has.
        if (frame.rows.size() > rows && i < colours.size())
            frame.rows.back().colour = colours[i];
    }
    return frame;
}

// Any unit other than mph gets the km/h speeds.
std::vector<int> DefaultRoadSpeeds(int unit) {
    if (unit == kMph)
        return {30, 55, 70, 80};
    return {50, 90, 110, 130};
}

// Builds one table per gearbox, with each speed worked out for both of the frame's tyres. One
// gearbox that fails ends the whole call, so no partial set is returned.
DriveFigures MakeDriveFigures(const Chart &frame, const std::vector<Gearbox> &boxes,
                              const std::vector<int> &roadSpeeds) {
    const char separator = frame.separator;
    // Road speeds are whole km/h or mph, and any unit but mph falls back to km/h. Speeds at a
    // given rpm follow frame.unit instead, which is why there are two unit names.
    const bool mph = frame.unit == kMph;
    DriveFigures figures;
    figures.unitName = frame.unitName;
    figures.speedUnitName = mph ? "mph" : "km/h";
    figures.roadSpeeds = roadSpeeds;
    figures.rpmText = frame.rpmText;
    const Num rpm = frame.rpm;
    const auto speed = [&](Num n, Num R, Num C) {
        return SpeedText(static_cast<Num>(SpeedTenths(n, R, C)), frame.unit, separator);
    };
    for (const Gearbox &box : boxes) {
        DriveTable table;
        try {
            table.name = box.name;
            table.own = box.own;
            table.finalDrive =
                ScaledText(RoundInt(RatioValue(box.finalDrive) * 1000), 3, separator);
            const std::vector<ChartGearInput> gears = ChartGears(box);
            for (std::size_t k = 0; k < gears.size(); ++k) {
                const ChartGearInput &in = gears[k];
                // in.gear counts from 1 and picks the text cell, while k is only the place in the
                // list. The code does not rely on the two agreeing.
                const std::string &cell = box.gears[static_cast<std::size_t>(in.gear - 1)];
                const Num R = in.reduction;
                DriveGear gear;
                gear.gear = in.gear;
                gear.ratio = ScaledText(RoundInt(RatioValue(cell) * 1000), 3, separator);
                gear.overall = overallText(cell, box.finalDrive, R, separator);
                gear.per1000A = speed(1000, R, frame.circumferenceA);
                gear.per1000B = speed(1000, R, frame.circumferenceB);
                gear.atRpmA = speed(rpm, R, frame.circumferenceA);
                gear.atRpmB = speed(rpm, R, frame.circumferenceB);
                for (const int road : roadSpeeds) {
                    gear.rpmA.push_back(
                        EngineSpeed(roadTenths(road, mph), R, frame.circumferenceA));
                    gear.rpmB.push_back(
                        EngineSpeed(roadTenths(road, mph), R, frame.circumferenceB));
                }
                // The last gear in the list has no next one, so its step stays unset. Reductions
                // of 3.5 and 2.0 give 1.75, hence 750 tenths: 75 per cent.
                if (k + 1 < gears.size()) {
                    // How much shorter this gear is than the next: tenths of a per cent.
                    const Num ratio = Divide(R, gears[k + 1].reduction);
                    gear.step = ScaledText(RoundInt((ratio - 1) * 1000), 1, separator);
                }
                // Road speed stays the same across the shift, so engine speed changes with the
                // reduction: shifting at 6000 rpm from a reduction of 4 to one of 3 leaves 4500
                // rpm. The first gear in the list has no shift into it.
                if (k > 0)
                    gear.afterUpshift = RoundInt(
                        Divide(UpshiftRpm(frame, gears[k - 1].gear), gears[k - 1].reduction) * R);
                table.gears.push_back(std::move(gear));
            }
        } catch (const NumberError &e) {
            throw failureOf(box, e);
        }
        figures.tables.push_back(std::move(table));
    }
    return figures;
}

// Compares tyre B with tyre A, the one the speedometer is set for. A measured circumference, in
// hundredths of a cm, replaces the tyre's own in every figure below.
SpeedoCheck MakeSpeedoCheck(const TyreTexts &tyreA, const TyreTexts &tyreB, int unit,
                            Num tolerancePercent, char separator, int odometerDistance,
                            std::optional<Num> measuredA, std::optional<Num> measuredB) {
    const bool mph = unit == kMph;
    SpeedoCheck check;
    check.unitName = mph ? "mph" : "km/h";
    check.distanceName = mph ? "mile" : "km";
    // The tyre boxes are read even where a measured circumference stands in,
    // so that a tyre that cannot be read is reported all the same.
    const Num nominalA = TyreFiguresCm(tyreA, separator)[kRollingCircumference];
    const Num nominalB = TyreFiguresCm(tyreB, separator)[kRollingCircumference];
    const Num a = measuredA.value_or(nominalA);
    const Num b = measuredB.value_or(nominalB);
    // The tyre panel's figures are whole hundredths; a measured one in inches may not be.
    check.circumferenceA =
        ScaledText(measuredA ? RoundInt(a) : static_cast<std::int64_t>(a), 2, separator) +
        (measuredA ? " cm measured" : " cm");
    check.circumferenceB =
        ScaledText(measuredB ? RoundInt(b) : static_cast<std::int64_t>(b), 2, separator) +
        (measuredB ? " cm measured" : " cm");
    // In hundredths of a per cent, positive when B is larger: 18000 and 18360 give 200, which is 2
    // per cent.
    check.difference = RoundInt(Divide(b - a, a) * 10000);
    check.differenceText = signedText(check.difference, 2, separator) + " %";
    // A km is 10^7 hundredths of a cm, a mile 16093440.
    const Num distance = mph ? 16093440 : 10000000;
    // A circumference of 18000 turns 555.56 times in a km, rounded to 556.
    check.revolutionsA = RoundInt(Divide(distance, a));
    check.revolutionsB = RoundInt(Divide(distance, b));
    // The true speed grows with B's circumference: with 18000 and 18360, a shown 50 is 500 tenths
    // * 1.02 = 510, or 51 km/h.
    for (const int shown : mph ? std::vector<int>{30, 55, 80} : std::vector<int>{50, 90, 130})
        check.readings.push_back(
            {shown,
             ScaledText(RoundInt(Divide(static_cast<Num>(shown) * 10 * b, a)), 1, separator)});
    // Each turn of the wheel counts as tyre A's circumference and drives tyre B's.
    check.odometerShown = odometerDistance;
    // In tenths. For 100 km and the same two tyres, trueDistance is the road covered when the
    // odometer counts 100 (102 km), and shownDistance is what it counts over a true 100 (980
    // tenths, 98 km).
    const Num shown = static_cast<Num>(odometerDistance) * 10;
    check.trueDistance = ScaledText(RoundInt(Divide(shown * b, a)), 1, separator);
    check.shownDistance = ScaledText(RoundInt(Divide(shown * a, b)), 1, separator);
    const std::int64_t tolerance = RoundInt(tolerancePercent * 100);
    // Both sides are whole hundredths of a per cent, and the limit itself is still within: at 3
    // per cent, 300 passes and 301 warns.
    check.warning = std::llabs(check.difference) > tolerance;
    const std::string limit = NumberText(tolerancePercent, separator) + " %";
    // Tests the rounded difference, so tyres less than half a hundredth of a per cent apart count
    // as equal. A larger tyre B covers more road per turn than is counted, hence \"low\" for a
    // positive difference.
    if (check.difference == 0)
        check.message =
            "Tyres A and B roll the same distance per turn: the speedometer reads true.";
    else if (check.warning)
        check.message = "Tyre B differs from tyre A by " + check.differenceText + ", more than " +
                        limit + ": a speedometer set for tyre A reads " +
                        (check.difference > 0 ? "low" : "high") + " on tyre B.";
    else
        check.message =
            "Tyre B differs from tyre A by " + check.differenceText + ", within " + limit + ".";
    return check;
}

// Returns hundredths of a cm. Text that is no number and a number out of range get the same
// message, which states the range in the user's unit.
Num ReadMeasuredCircumference(std::string_view text, int lengthUnit, char separator) {
    const bool inches = lengthUnit == kLengthInches;
    const std::string unit = MeasuredUnitName(lengthUnit);
    // 1 mm is 10 hundredths of a cm, 1 in 254.
    const Num perUnit = inches ? 254 : 10;
    const auto refuse = [&]() -> NumberError {
        // The range in inches to two decimals, inside the range in mm.
        const auto bound = [&](int mm, bool up) {
            if (!inches)
                return std::to_string(mm);
            const Num hundredths = Divide(static_cast<Num>(mm) * 1000, 254);
            // Bounds in inches are rounded inwards, so that a bound typed back is accepted. 1000
            // mm is 39.370079 in: as a lower bound it becomes 39.38, as an upper one 39.37.
            std::int64_t h = RoundInt(hundredths);
            if (up && static_cast<Num>(h) < hundredths)
                ++h;
            if (!up && static_cast<Num>(h) > hundredths)
                --h;
            return ScaledText(h, 2, separator);
        };
        const std::string low = bound(kMinMeasuredMm, true), high = bound(kMaxMeasuredMm, false);
        return NumberError("'" + std::string(text) +
                           "' is not a measured rolling circumference: give a length in " + unit +
                           " from " + low + " to " + high);
    };
    Num value = 0;
    try {
        value = ReadNumber(text, separator);
    } catch (const NumberError &) {
        throw refuse();
    }
    const Num hundredths = value * perUnit;
    // Written as a negated range test, so a value that compares false with both bounds is refused
    // too.
    if (!(hundredths >= static_cast<Num>(kMinMeasuredMm) * 10 &&
          hundredths <= static_cast<Num>(kMaxMeasuredMm) * 10))
        throw refuse();
    return hundredths;
}

std::string MeasuredUnitName(int lengthUnit) {
    return lengthUnit == kLengthInches ? "in" : "mm";
}

// Writes '.' whatever separator is in use. 18005 becomes 1800500 thousandths, which is 1800.5 mm.
std::string MeasuredMillimetresText(Num hundredths) {
    // A hundredth of a cm is 100 thousandths of a mm; the general form writes
    // no trailing zero.
    return ScaledText(RoundInt(hundredths * 100), 3, '.');
}

// Text that is empty or holds only blanks and tabs gives the default distance; anything else must
// be a whole number in range, or NumberError is thrown.
int ReadOdometerDistance(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return kDefaultOdometerDistance;
    const std::string_view t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    int distance = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), distance);
    // from_chars stops at the first character that does not fit, so the end test refuses \"100km\"
    // and \"12.5\". A number too large for an int comes back as an error and is refused as well.
    if (error != std::errc() || end != t.data() + t.size() || distance < 1 ||
        distance > kMaxOdometerDistance)
        throw NumberError("'" + std::string(text) +
                          "' is not a distance for the odometer check: give a whole number from "
                          "1 to " +
                          std::to_string(kMaxOdometerDistance));
    return distance;
}

} // namespace drivolan
