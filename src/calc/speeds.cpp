/*
 * Turns two tyre sizes, an engine speed and the ratios into speed texts per gear, with the
 * difference between the tyres. Calculate rounds each speed to whole tenths of km/h first, and
 * other units are converted from those tenths. It tests the grid for empty gears but reads the
 * ratios from the view, so GearRatios must have filled both beforehand.
 */
#include "calc/columns.h"

namespace drivolan {

std::string TyreEcho(const TyreTexts &tyre) {
    std::string echo;
    echo.reserve(tyre.width.size() + tyre.profile.size() + tyre.wheel.size() + 6);
    echo += tyre.width;
    echo += " / ";
    echo += tyre.profile;
    echo += " / ";
    echo += tyre.wheel;
    return echo;
}

void TiresAndRPM(Grid &grid, const std::string &rpm, const TyreTexts &tyreA) {
    const std::string echo = TyreEcho(tyreA);
    for (int row = 2; row <= 256; ++row) {
        grid.at(32, row) = rpm;
        grid.at(33, row) = echo;
    }
}

// Result in centimetres: 195, 65 and 15 give 25.35 + 38.1 = 63.45 across, then about 193.9 around.
// Narrowing to double at both steps affects the last bits, so keep it.
double RollingCircumference(const TyreTexts &tyre, char separator) {
    const Num profile = ReadNumber(tyre.profile, separator);
    const Num width = ReadNumber(tyre.width, separator);
    const Num wheel = ReadNumber(tyre.wheel, separator);
    const double diameter =
        static_cast<double>(((profile * width) / 1000) * 2 + wheel * kCentimetresPerInch);
    return static_cast<double>(Divide(kPi * static_cast<Num>(diameter), kRollingFactor));
}

Num OverallReduction(const std::string &gear, const std::string &finalDrive, char separator) {
    if (IsToothForm(gear)) {
        const auto [g1, g2] = ToothCounts(gear, separator);
        const auto [f1, f2] = ToothCounts(finalDrive, separator);
        // Both quotients are rounded before the product, unlike in GearRatios, so the last bits
        // can differ.
        return Divide(g1, g2) * Divide(f1, f2);
    }
    return ReadNumber(gear, separator) * ReadNumber(finalDrive, separator);
}

// With C in centimetres, n = 3000, R = 10 and C = 200 give 0.6 km a minute, hence 360 tenths of
// km/h. A zero R throws.
std::int64_t SpeedTenths(Num n, Num R, Num C) {
    return RoundInt(((Divide(n, R) * C) / 100000) * 10 * 60);
}

void AssignSpeedText(std::string &out, Num tenths, int unit, char separator) {
    const Num s = tenths;
    switch (unit) {
    case kKmh:
        AssignUnitsText(out, tenths, 1, separator);
        break;
    case kMs:
        // Tenths of km/h over 36 are metres per second: 360 gives 10.
        AssignScaledText(out, RoundInt((s / 36) * 100), 2, separator);
        break;
    case kMph:
        AssignScaledText(out, RoundInt(s / kKilometresPerMile), 1, separator);
        break;
    default:
        out.clear();
        break;
    }
}

std::string SpeedText(Num tenths, int unit, char separator) {
    std::string text;
    AssignSpeedText(text, tenths, unit, separator);
    return text;
}

void Calculate(Grid &grid, const ViewBuffer &view, const TyreTexts &tyreA, const TyreTexts &tyreB,
               const std::string &rpm, int unit, char separator) {
    // Both tyres are read before the loop, so an unreadable size throws while the grid is still
    // untouched.
    const Num circumferenceA = RollingCircumference(tyreA, separator);
    const Num circumferenceB = RollingCircumference(tyreB, separator);
    const std::string echo = TyreEcho(tyreA);
    // The engine speed is read at the first gear that has a ratio.
    bool haveRpm = false;
    Num n = 0;
    // A cell's three texts are all converted before any is written, so that a
    // failure converting B or the difference leaves A's cell as it was. The
    // finished texts are swapped in, and the cells' old storage is reused for
    // the next conversion.
    std::string textA, textB, textD;
    for (int r = 1; r <= 255; ++r) {
        const int row = r + 1;
        for (int c = 2; c <= 8; ++c) {
            const int k = c - 2;
            // Three columns per gear: 11 to 13 for the first, 29 to 31 for the last.
            std::string &a = grid.at(11 + 3 * k, row);
            std::string &b = grid.at(12 + 3 * k, row);
            std::string &d = grid.at(13 + 3 * k, row);
            if (grid.at(c, row).empty()) {
                a.clear();
                b.clear();
                d.clear();
                continue;
            }
            std::int64_t sa = 0;
            std::int64_t sb = 0;
            // Without an engine speed both speeds stay 0, so the difference is blank.
            if (!rpm.empty()) {
                if (!haveRpm) {
                    n = ReadNumber(rpm, separator);
                    haveRpm = true;
                }
                const Num R = OverallReduction(view.at(c, r), view.at(9, r), separator);
                sa = SpeedTenths(n, R, circumferenceA);
                sb = SpeedTenths(n, R, circumferenceB);
            }
            AssignSpeedText(textA, static_cast<Num>(sa), unit, separator);
            AssignSpeedText(textB, static_cast<Num>(sb), unit, separator);
            // Texts are compared because different tenths can look alike: 360 and 361 both give
            // 22.4 mph.
            if (textA == textB) {
                textD.clear();
            } else {
                // The difference is converted from the difference in tenths,
                // not from the two texts; extended precision holds it exactly.
                AssignSpeedText(textD, static_cast<Num>(sb) - static_cast<Num>(sa), unit,
                                separator);
                // A negative difference already carries its minus sign.
                if (sb > sa)
                    textD.insert(0, 1, '+');
            }
            a.swap(textA);
            b.swap(textB);
            d.swap(textD);
        }
        grid.at(32, row) = rpm;
        grid.at(33, row) = echo;
    }
}

} // namespace drivolan
