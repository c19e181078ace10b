// The figures of a comparison: the chart of the set, the drive figures of
// every gear of every gearbox, and the speedometer check of tyres A and B.
//
// Speeds come from the grid's own arithmetic (SpeedTenths, SpeedText, the
// unrounded rolling circumferences), so a gearbox's speed at the `rpm` value
// is the grid's text to the last digit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/columns.h"
#include "compare/gearbox.h"
#include "core/chart.h"

namespace drivolan {

// The chart of the gearboxes, named by their names, on the frame's unit,
// tyres and engine speed (ChartFrame); at most kChartMaxRows of them. Given
// `colours` (one for each gearbox), each row takes its gearbox's colour.
Chart MakeComparisonChart(Chart frame, const std::vector<Gearbox> &boxes,
                          const std::vector<int> &colours = {});

// The road speeds for the engine speed columns: 50, 90, 110 and 130 km/h, or
// 30, 55, 70 and 80 mph when the unit is mph.
std::vector<int> DefaultRoadSpeeds(int unit);

struct DriveGear {
    int gear = 0;
    std::string ratio;                    // the gear's ratio, three decimals
    std::string overall;                  // gear times final drive, two decimals
    std::string per1000A, per1000B;       // road speed at 1000 rpm, in the unit
    std::string atRpmA, atRpmB;           // road speed at the `rpm` value: the grid's texts
    std::vector<std::int64_t> rpmA, rpmB; // engine speed at each road speed
    std::string step; // the step to the next gear in per cent; empty in top gear
    std::optional<std::int64_t> afterUpshift; // engine speed after the upshift into this gear
};

struct DriveTable {
    std::string name;
    bool own = false;
    std::string finalDrive; // its value, three decimals
    std::vector<DriveGear> gears;
};

struct DriveFigures {
    std::string unitName;        // of the road speeds shown
    std::string speedUnitName;   // "km/h" or "mph": the unit of the chosen road speeds
    std::vector<int> roadSpeeds; // as chosen, in speedUnitName
    std::string rpmText;
    std::vector<DriveTable> tables;
};

// Road speeds are in mph when the frame's unit is mph, else in km/h.
DriveFigures MakeDriveFigures(const Chart &frame, const std::vector<Gearbox> &boxes,
                              const std::vector<int> &roadSpeeds);

struct SpeedoReading {
    int shown = 0;         // what the speedometer set for tyre A shows
    std::string trueSpeed; // the road speed on tyre B, one decimal
};

// The distance of the odometer check unless the user gives one.
inline constexpr int kDefaultOdometerDistance = 10000;

struct SpeedoCheck {
    std::string unitName;                            // "km/h" or "mph"
    std::string circumferenceA, circumferenceB;      // rolling circumference, "176.03 cm"
    std::int64_t difference = 0;                     // B against A in hundredths of a per cent
    std::string differenceText;                      // "+9.7 %"
    std::string distanceName;                        // "km" or "mile"
    std::int64_t revolutionsA = 0, revolutionsB = 0; // per km or per mile
    std::vector<SpeedoReading> readings;
    // The odometer set for tyre A over a distance it shows: the distance truly
    // driven on tyre B, and what it shows after that distance truly driven;
    // one decimal, in km or miles.
    int odometerShown = 0;
    std::string trueDistance, shownDistance;
    bool warning = false;
    std::string message; // the verdict against the tolerance
};

// The speedometer check of tyre B against a speedometer set for tyre A, from
// the rolling circumferences of the tyre panel in centimetres, or from those
// measured (hundredths of a cm, ReadMeasuredCircumference) where given, whose
// figures are then marked "measured". Throws NumberError when a tyre box
// cannot be read.
SpeedoCheck MakeSpeedoCheck(const TyreTexts &tyreA, const TyreTexts &tyreB, int unit,
                            Num tolerancePercent, char separator,
                            int odometerDistance = kDefaultOdometerDistance,
                            std::optional<Num> measuredA = {}, std::optional<Num> measuredB = {});

// --- A rolling circumference measured by rolling the car one turn of the wheel ---

// The length unit of the tyre panel in which a measured circumference is
// given in inches (the item "in" of cm/in/mm); in mm for the others.
inline constexpr int kLengthInches = 1, kLengthMillimetres = 2;
// The measured circumferences taken, in mm: from a small city car's tyre to
// beyond the largest passenger-car size.
inline constexpr int kMinMeasuredMm = 1000, kMaxMeasuredMm = 4000;
// The distance of the odometer check: a whole number of km or miles up to this.
inline constexpr int kMaxOdometerDistance = 1000000;

// A measured rolling circumference typed in mm, or in inches when
// `lengthUnit` is kLengthInches, as hundredths of a cm (the unit of the
// speed columns' circumferences), exactly: mm times 10, inches times 254.
// Throws NumberError naming the field's unit and range.
Num ReadMeasuredCircumference(std::string_view text, int lengthUnit, char separator);
// The unit a measured circumference is typed in: "mm" or "in".
std::string MeasuredUnitName(int lengthUnit);
// A measured circumference (hundredths of a cm, ReadMeasuredCircumference) in
// mm with a full stop, to a thousandth of a mm and without trailing zeros:
// "1790", "1790.7" (70.5 in). Read back in mm it gives the same length for one
// typed in whole or decimal mm, or in inches to two decimals.
std::string MeasuredMillimetresText(Num hundredths);
// The distance of the odometer check typed (blank for
// kDefaultOdometerDistance): a whole number from 1 to kMaxOdometerDistance.
// Throws NumberError.
int ReadOdometerDistance(std::string_view text);

} // namespace drivolan
