// The calculation steps that fill the grid from the view buffer and the boxes:
// the ratio columns, the echo and road-speed columns and the tyre geometry.
// Each works on the stores it is given and reads its inputs as texts at the
// moment of use; a text that is not a number throws NumberError, leaving what
// was written before in place.
#pragma once

#include <array>
#include <string>

#include "calc/number.h"
#include "stores/stores.h"

namespace drivolan {

// The three texts of one tyre size.
struct TyreTexts {
    const std::string &width;
    const std::string &profile;
    const std::string &wheel;
};

// Ratio display modes (items of the ratio radio group).
enum RatioMode { kGearRatio = 0, kGearNumber = 1, kAbsoluteRatio = 2 };
// Speed units (items of the speed radio group).
enum SpeedUnit { kKmh = 0, kMs = 1, kMph = 2 };

// Grid columns 2 to 9 from the view buffer; puts " 1/1 " into the view buffer
// where a row's final drive is missing.
void GearRatios(ViewBuffer &view, Grid &grid, int mode, char separator);

// The text of the hidden tyre echo column: width, profile and wheel joined by " / ".
std::string TyreEcho(const TyreTexts &tyre);

// Grid columns 32 and 33 of rows 2 to 256.
void TiresAndRPM(Grid &grid, const std::string &rpm, const TyreTexts &tyreA);

// Tenths of a km/h of the road speed for a gear with overall reduction R, from
// the engine speed n and the rolling circumference C in cm.
std::int64_t SpeedTenths(Num n, Num R, Num C);

// The overall reduction of a gear cell with its final drive.
Num OverallReduction(const std::string &gear, const std::string &finalDrive, char separator);

// The rolling circumference in cm of a tyre, kept as a double.
double RollingCircumference(const TyreTexts &tyre, char separator);

// A speed of S tenths of a km/h (a whole number) as text in the given unit.
std::string SpeedText(Num tenths, int unit, char separator);
// SpeedText written into `out`, reusing its storage.
void AssignSpeedText(std::string &out, Num tenths, int unit, char separator);

// Grid columns 11 to 31 (and 32, 33) from the view buffer, the grid's ratio
// columns, the tyres and the engine speed.
void Calculate(Grid &grid, const ViewBuffer &view, const TyreTexts &tyreA, const TyreTexts &tyreB,
               const std::string &rpm, int unit, char separator);

// The 21 tyre geometry fields, in the order wheel diameter, profile height,
// tyre diameter, circumference, rolling radius, tyre height, rolling
// circumference; each as A, B and B minus A.
enum TyreFigure {
    kWheelDiameter,
    kProfileHeight,
    kTireDiameter,
    kCircumference,
    kRollingRadius,
    kTireHeight,
    kRollingCircumference,
    kTyreFigureCount
};
struct TyreFields {
    std::array<std::string, kTyreFigureCount> a, b, diff;
};

// The seven figures of one tyre in whole hundredths of a centimetre, each
// step from the whole number of the step before, as the tyre panel works
// them out in centimetres.
std::array<double, kTyreFigureCount> TyreFiguresCm(const TyreTexts &tyre, char separator);

// The tyre panel for the length unit item (0 cm, 1 in, 2 mm); nothing happens
// for any other item.
void TiresSize(TyreFields &fields, const TyreTexts &tyreA, const TyreTexts &tyreB, int lengthUnit,
               char separator);

} // namespace drivolan
