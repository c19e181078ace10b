/*
 * Works out the figures of a chart of road speed against engine speed, for two tyres and a number
 * of gearboxes taken from the form. ChartFrame reads what all rows share: unit, tyres,
 * circumferences and engine speed. SetShiftSpeeds and SetMeasuredCircumferences then change that
 * frame, and AddChartRow computes each gearbox from it. The order matters, since a row keeps the
 * figures of the frame as it stood when the row was added. MakeChart runs these steps in order for
 * rows of the form's grid.
 */
#include "core/chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "catalogue/names.h"
#include "catalogue/text.h"

namespace drivolan {
namespace {

constexpr std::array<int, 4> kCruiseKmh = {50, 90, 110, 130};
constexpr std::array<int, 4> kCruiseMph = {30, 55, 70, 80};

std::string tyreText(const TForm_Main &form, Combo width, Combo profile, Combo wheel) {
    return form.text(width) + "/" + form.text(profile) + " R" + form.text(wheel);
}

// Both speeds are formatted from the stored tenths, so a text and the value plotted for it come
// from the same number.
ChartPoint point(Num n, std::string rpmText, Num R, Num circumferenceA, Num circumferenceB,
                 int unit, char separator) {
    ChartPoint p;
    p.rpm = n;
    p.rpmText = std::move(rpmText);
    p.tenthsA = SpeedTenths(n, R, circumferenceA);
    p.tenthsB = SpeedTenths(n, R, circumferenceB);
    p.speedA = SpeedText(static_cast<Num>(p.tenthsA), unit, separator);
    p.speedB = SpeedText(static_cast<Num>(p.tenthsB), unit, separator);
    return p;
}

} // namespace

// The road speed arithmetic run backwards, from tenths of a km/h to km per
// minute, cm per minute, wheel turns and engine turns per minute. Whole rpm,
// ties to even.
std::int64_t EngineSpeed(Num tenths, Num R, Num circumference) {
    // For 100 km/h (1000 tenths), a circumference of 200 cm and a reduction of 3: 166666.7 cm per
    // minute, 833.3 wheel turns, 2500 rpm.
    return RoundInt(Divide(((tenths / 10) / 60) * 100000, circumference) * R);
}

// How many tenths of a km/h make one of the unit: 1 m/s is 3.6 km/h, so 36, and 1 mph is 16.09344.
// Any other unit counts as km/h.
Num TenthsPerUnit(int unit) {
    switch (unit) {
    case kMs:
        return 36;
    case kMph:
        static constexpr Num kTenthsPerMile = Num{1609344} / 100000;
        return kTenthsPerMile;
    default:
        return 10;
    }
}

// Splits at the first equals sign: "2=6000" gives gear 2 and the text "6000". The speed stays text
// here because reading it needs the decimal separator, which SetShiftSpeeds takes from the chart.
std::pair<int, std::string> ReadShiftSpeed(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw GrammarError(text::Quoted(text::Trim(text)) +
                           ": write GEAR=RPM, the gear shifted out of and the engine speed of "
                           "the upshift, such as 2=6000");
    const int gear = ReadGearName(text.substr(0, equals), false);
    if (gear == 6)
        throw GrammarError(text::Quoted(text::Trim(text)) +
                           ": there is no upshift out of 6th gear");
    return {gear, std::string(text::Trim(text.substr(equals + 1)))};
}

// The engine speed at which a gear is left: the one chosen for it, or the chart's own where the
// stored value is 0, meaning none was chosen. A gear of 0 wraps to a huge index, fails the bounds
// test and also gets the chart's own.
Num UpshiftRpm(const Chart &chart, int gear) {
    const std::size_t k = static_cast<std::size_t>(gear - 1);
    return k < chart.shiftRpm.size() && chart.shiftRpm[k] > 0 ? chart.shiftRpm[k] : chart.rpm;
}

// Each slot is cleared before it is read, so a second call replaces the earlier choices. The top
// of the engine speed axis is only raised, so it does not shrink back. When a speed is refused,
// the gears before it have already been set.
void SetShiftSpeeds(Chart &chart, const ShiftSpeeds &speeds) {
    for (std::size_t k = 0; k < speeds.size(); ++k) {
        chart.shiftRpm[k] = 0;
        chart.shiftRpmText[k].clear();
        if (speeds[k].empty())
            continue;
        const Num rpm = ReadNumber(speeds[k], chart.separator);
        if (!(rpm >= 1 && rpm <= kChartMaxTopRpm))
            throw NumberError("the upshift out of gear " + std::to_string(k + 1) + " at " +
                              speeds[k] + " rpm: give an engine speed from 1 to " +
                              std::to_string(kChartMaxTopRpm) + " rpm");
        chart.shiftRpm[k] = rpm;
        chart.shiftRpmText[k] = speeds[k];
        // Rounded up to a whole step, because the curves are drawn in steps and end at topRpm:
        // with a step of 500, 7200 would give 7500.
        if (rpm > chart.topRpm)
            chart.topRpm = static_cast<int>(Ceil(rpm / kChartRpmStep)) * kChartRpmStep;
    }
}

// Returns the matching grid rows from top to bottom, as several can answer to one name; the result
// is empty when none does. The row numbers are those MakeChart expects.
std::vector<int> FindGridRows(const TForm_Main &form, std::string_view index) {
    const IndexName name = ReadIndexName(index);
    std::vector<int> rows;
    for (int row = 2; row < form.G.RowCount && row < Grid::kRows; ++row)
        if (NamesRow(name, form.G.at(1, row), form.G.at(0, row)))
            rows.push_back(row);
    return rows;
}

Chart ChartFrame(const TForm_Main &form) {
    const char separator = form.DecimalSeparator;
    Chart chart;
    chart.separator = separator;
    chart.unit = form.itemIndex(Radio::km_h_m_s);
    static constexpr std::array<const char *, 3> kUnitNames = {"km/h", "m/s", "mph"};
    // A unit index outside the three names gives an empty name instead of reading past the array.
    chart.unitName = chart.unit >= 0 && chart.unit < 3 ? kUnitNames[chart.unit] : "";
    chart.tyreA = tyreText(form, Combo::Width, Combo::Profile, Combo::Wheel);
    chart.tyreB = tyreText(form, Combo::Width_2, Combo::Profile_2, Combo::Wheel_2);
    // The circumferences are kept as doubles, as the speed columns keep them.
    chart.circumferenceA = RollingCircumference(
        {form.text(Combo::Width), form.text(Combo::Profile), form.text(Combo::Wheel)}, separator);
    chart.circumferenceB = RollingCircumference(
        {form.text(Combo::Width_2), form.text(Combo::Profile_2), form.text(Combo::Wheel_2)},
        separator);
    chart.rpmText = form.text(Combo::rpm);
    // An empty `rpm` box gives speeds of 0, as in the grid.
    chart.rpm = chart.rpmText.empty() ? 0 : ReadNumber(chart.rpmText, separator);
    // An engine speed beyond the largest axis caps the axis and sets the flag. One between the
    // usual top and that limit stretches the axis to the next whole step, and a lower one leaves
    // the default top.
    if (chart.rpm > kChartMaxTopRpm) {
        chart.topRpm = kChartMaxTopRpm;
        chart.rpmAboveTop = true;
    } else if (chart.rpm > kChartTopRpm) {
        chart.topRpm = static_cast<int>(Ceil(chart.rpm / kChartRpmStep)) * kChartRpmStep;
    }
    return chart;
}

// Expects the gears from lowest to highest: neighbours are paired for the upshifts and the last is
// taken as top gear. A row without gears, or one beyond the limit, is dropped silently; the code
// below relies on at least one gear.
void AddChartRow(Chart &chart, std::string index, int gridRow,
                 const std::vector<ChartGearInput> &gears) {
    if (gears.empty() || static_cast<int>(chart.rows.size()) == kChartMaxRows)
        return;
    const char separator = chart.separator;
    // Cruising speeds in mph for mph, in km/h for km/h and for m/s, since
    // speed limits are given in km/h where the metric units are used.
    const bool mph = chart.unit == kMph;
    const std::array<int, 4> &cruiseSpeeds = mph ? kCruiseMph : kCruiseKmh;

    ChartRow out;
    out.gridRow = gridRow;
    out.index = std::move(index);
    for (const ChartGearInput &input : gears) {
        ChartGear gear;
        gear.gear = input.gear;
        gear.reduction = input.reduction;
        const auto at = [&](Num n, std::string text) {
            return point(n, std::move(text), gear.reduction, chart.circumferenceA,
                         chart.circumferenceB, chart.unit, separator);
        };
        gear.atRpm = at(chart.rpm, chart.rpmText);
        bool placed = false;
        for (int n = 0; n <= chart.topRpm; n += kChartRpmStep) {
            // Slips the chart's own engine speed into the curve in its place: with a step of 500,
            // 5250 would go between 5000 and 5500. One that falls on a step is not added twice,
            // and one above topRpm is left off the curve but kept in atRpm.
            if (!placed && chart.rpm <= n) {
                placed = true;
                if (chart.rpm < n)
                    gear.points.push_back(gear.atRpm);
            }
            gear.points.push_back(at(n, NumberText(n, separator)));
        }
        out.gears.push_back(std::move(gear));
    }
    // Pairs neighbours in the list, not gear numbers, so a box without a 4th shifts from 3rd to
    // 5th. A single gear gives no upshift.
    for (std::size_t k = 0; k + 1 < out.gears.size(); ++k) {
        const ChartGear &lower = out.gears[k];
        const ChartGear &upper = out.gears[k + 1];
        const std::size_t chosen = static_cast<std::size_t>(lower.gear - 1);
        const bool chosenHere = chosen < chart.shiftRpm.size() && chart.shiftRpm[chosen] > 0;
        const Num rpm = UpshiftRpm(chart, lower.gear);
        // The road speed is the same before and after the shift, so engine speed falls with the
        // reduction: 6000 rpm at 12 becomes 4000 at 8.
        out.upshifts.push_back(
            {lower.gear, upper.gear, RoundInt(Divide(rpm, lower.reduction) * upper.reduction),
             chosenHere ? point(rpm, chart.shiftRpmText[chosen], lower.reduction,
                                chart.circumferenceA, chart.circumferenceB, chart.unit, separator)
                        : lower.atRpm});
    }
    const ChartGear &top = out.gears.back();
    for (const int speed : cruiseSpeeds) {
        // The speed text uses rounded tenths, the engine speeds the exact value: 55 mph is
        // 885.1392 tenths, shown from 885.
        const Num tenths = static_cast<Num>(speed) * (mph ? TenthsPerUnit(kMph) : 10);
        out.cruise.push_back({std::to_string(speed) + (mph ? " mph" : " km/h"),
                              SpeedText(static_cast<Num>(RoundInt(tenths)), chart.unit, separator),
                              EngineSpeed(tenths, top.reduction, chart.circumferenceA),
                              EngineSpeed(tenths, top.reduction, chart.circumferenceB)});
    }
    out.spread = Divide(out.gears.front().reduction, top.reduction);
    out.spreadText = ScaledText(RoundInt(out.spread * 100), 2, separator);
    chart.rows.push_back(std::move(out));
}

// The measured values are hundredths of a centimetre, so 17603 becomes 176.03 cm. A tyre without a
// measurement keeps the circumference worked out from its size. The label is appended to, so a
// second call would add its text again.
void SetMeasuredCircumferences(Chart &chart, const MeasuredCircumferences &measured) {
    if (measured.a) {
        chart.circumferenceA = Divide(*measured.a, 100);
        chart.measuredA = true;
        chart.tyreA += ", measured " + measured.textA;
    }
    if (measured.b) {
        chart.circumferenceB = Divide(*measured.b, 100);
        chart.measuredB = true;
        chart.tyreB += ", measured " + measured.textB;
    }
}

Chart MakeChart(const TForm_Main &form, const std::vector<int> &gridRows, const ShiftSpeeds &shifts,
                const MeasuredCircumferences &measured) {
    const char separator = form.DecimalSeparator;
    Chart chart = ChartFrame(form);
    SetShiftSpeeds(chart, shifts);
    SetMeasuredCircumferences(chart, measured);
    for (const int row : gridRows) {
        if (static_cast<int>(chart.rows.size()) == kChartMaxRows)
            break;
        // Row numbers outside the grid are skipped, not reported.
        if (row < 2 || row >= form.G.RowCount || row >= Grid::kRows)
            continue;
        // Gear_View holds the same gearbox one row higher than G.
        const int r = row - 1;
        std::vector<ChartGearInput> gears;
        for (int c = 3; c <= 8; ++c) {
            // Columns 3 to 8 are gears 1 to 6. A gear whose cell in G is empty is left out, and a
            // row with none adds nothing to the chart.
            if (form.G.at(c, row).empty())
                continue;
            gears.push_back({c - 2, OverallReduction(form.Gear_View.at(c, r),
                                                     form.Gear_View.at(9, r), separator)});
        }
        AddChartRow(chart, form.G.at(1, row), row, gears);
    }
    return chart;
}

} // namespace drivolan
