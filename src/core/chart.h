// The figures of the gear chart: for chosen grid rows, the road speed of each
// forward gear against engine speed with tyres A and B, the engine speed after
// each upshift, the engine speed in the top gear at common cruising speeds and
// the spread of the ratios.
//
// Everything comes from the state the grid was computed from: the view buffer
// cells (with the " 1/1 " final drive that the ratio columns put in), the tyre
// boxes, the `rpm` box and the speed unit, through the same functions as the
// grid's speed columns. So the speed of a gear at the `rpm` value is the grid's
// text to the last digit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/number.h"
#include "core/form.h"

namespace drivolan {

// At most this many grid rows are charted.
inline constexpr int kChartMaxRows = 8;
// Engine speeds run from 0 to the top of the `rpm` list, sampled every kChartRpmStep.
inline constexpr int kChartTopRpm = 8000;
inline constexpr int kChartRpmStep = 500;
// A higher `rpm` value raises the top to the next step above it, up to this
// engine speed; the chart stops there whatever the `rpm` box says, so that its
// samples stay few.
inline constexpr int kChartMaxTopRpm = 20000;

// One engine speed on a gear's line and the road speeds there.
struct ChartPoint {
    Num rpm = 0;
    std::string rpmText;
    std::int64_t tenthsA = 0, tenthsB = 0; // tenths of a km/h
    std::string speedA, speedB;            // in the chosen unit
};

struct ChartGear {
    int gear = 0;      // 1 to 6
    Num reduction = 0; // overall reduction: gear times final drive
    // The road speeds at the `rpm` value: the grid's texts.
    ChartPoint atRpm;
    // 0, every kChartRpmStep up to the top engine speed, and the `rpm` value
    // in its place unless it lies above the top.
    std::vector<ChartPoint> points;
};

// An upshift at the `rpm` value, or at the engine speed chosen for its lower
// gear: the engine speed in the next gear at the same road speed (the same
// wheel speed), in whole rpm.
struct ChartUpshift {
    int from = 0, to = 0;
    std::int64_t rpm = 0;
    ChartPoint at; // the road speeds of the shift, in the lower gear at its engine speed
};

// The engine speed in the top gear at a cruising speed, for tyres A and B.
struct ChartCruise {
    std::string speed;     // such as "130 km/h"
    std::string unitSpeed; // the same speed in the chosen unit, such as "36.11" in m/s
    std::int64_t rpmA = 0, rpmB = 0;
};

struct ChartRow {
    int gridRow = 0;
    std::string index; // the index key as the grid shows it
    std::vector<ChartGear> gears;
    std::vector<ChartUpshift> upshifts;
    std::vector<ChartCruise> cruise;
    Num spread = 0; // first-gear ratio over top-gear ratio
    std::string spreadText;
    // The row's place in the palette of the chart's colours; -1 for its
    // place among the rows. A compared gearbox keeps its own.
    int colour = -1;
};

struct Chart {
    int unit = kKmh;
    // How the lines are drawn: each gear from standstill to the top engine
    // speed, or only from the engine speed after the upshift into it up to
    // the `rpm` value, so that each row reads as one sawtooth.
    bool shiftPlot = false;
    std::string unitName; // "km/h", "m/s" or "mph"
    char separator = '.';
    std::string rpmText;
    Num rpm = 0;
    int topRpm = kChartTopRpm;
    // The `rpm` value lies above kChartMaxTopRpm: it is not on the chart, and
    // its road speeds are only in each gear's atRpm.
    bool rpmAboveTop = false;
    std::string tyreA, tyreB; // "195/50 R15"
    // The rolling circumferences in cm, unrounded, as the speed columns use
    // them; a measured one in place of the tyre's where the user gave one
    // (SetMeasuredCircumferences).
    Num circumferenceA = 0, circumferenceB = 0;
    bool measuredA = false, measuredB = false;
    // The engine speed of the upshift out of each gear (index 0 for first
    // gear) where the user chose one; else the shift is at the `rpm` value.
    std::array<Num, 6> shiftRpm{};
    std::array<std::string, 6> shiftRpmText;
    std::vector<ChartRow> rows;
};

// The engine speeds of upshifts the user chose, out of gears 1 to 5 (index 0
// for first gear): the text typed, empty for the `rpm` value.
using ShiftSpeeds = std::array<std::string, 5>;

// Reads "GEAR=RPM" ("2=6000", "2nd=6000"): the gear shifted out of, 1 to 5,
// and the engine speed as typed. Throws NumberError naming what is wrong.
std::pair<int, std::string> ReadShiftSpeed(std::string_view text);

// The engine speed at which the chart shifts out of `gear` (1 to 6).
Num UpshiftRpm(const Chart &chart, int gear);

// Takes the chosen upshift engine speeds into a chart that has no row yet,
// raising its top engine speed to the highest of them as the `rpm` value
// would. Throws NumberError when one cannot be read or does not lie between
// 1 rpm and kChartMaxTopRpm.
void SetShiftSpeeds(Chart &chart, const ShiftSpeeds &speeds);

// Rolling circumferences measured by rolling the car one turn of the wheel,
// in hundredths of a cm (the unit of the tyre panel's figures, in which mm
// and inches are whole multiples): each given one replaces its tyre's.
struct MeasuredCircumferences {
    std::optional<Num> a, b;
    // As the user gave them, "1790 mm": the chart names them beside the tyres.
    std::string textA, textB;
};

// Takes measured circumferences into a chart that has no row yet: each
// given one replaces its tyre's and is named beside it ("195/50 R15,
// measured 1790 mm").
void SetMeasuredCircumferences(Chart &chart, const MeasuredCircumferences &measured);

// The grid rows of the table on show (2 to RowCount - 1) that hold the index
// `index` names, read as ReadIndexName reads it: any spelling of the key, and
// "JB3 020 D" for the row of group D only.
std::vector<int> FindGridRows(const TForm_Main &form, std::string_view index);

// The chart of the given grid rows, in their order: rows outside the table on
// show or without any forward gear are left out, and only the first
// kChartMaxRows rows are kept. Throws NumberError when a tyre box or the `rpm`
// box cannot be read, as the grid's speed columns would.
Chart MakeChart(const TForm_Main &form, const std::vector<int> &gridRows,
                const ShiftSpeeds &shifts = {}, const MeasuredCircumferences &measured = {});

// A chart without rows: the unit, the tyres and the engine speed of the
// boxes. Throws NumberError when a tyre box or the `rpm` box cannot be read.
Chart ChartFrame(const TForm_Main &form);

// One gear of a row to chart: its number (1 to 6) and overall reduction.
struct ChartGearInput {
    int gear = 0;
    Num reduction = 0;
};

// Appends the row of the given gears, in ascending order, to the chart;
// nothing when there is no gear or the chart holds kChartMaxRows rows.
void AddChartRow(Chart &chart, std::string index, int gridRow,
                 const std::vector<ChartGearInput> &gears);

// The engine speed at which a gear of overall reduction R turns the wheels at
// `tenths` tenths of a km/h, in whole rpm.
std::int64_t EngineSpeed(Num tenths, Num R, Num circumference);

// Tenths of a km/h in one unit of speed (10 for km/h, 36 for m/s, 16.09344 for mph).
Num TenthsPerUnit(int unit);

} // namespace drivolan
