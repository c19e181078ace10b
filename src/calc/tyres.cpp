/*
 * Works out seven figures for a tyre from the texts of its size, and sets two tyres side by side
 * with their differences. tyreFigures reads the texts and rounds every figure to whole units, and
 * each step in the chain from diameter to circumference to rolling values starts from the rounded
 * result before it. TiresSize picks the unit, fills both columns of the fields, and then takes the
 * differences between the rounded figures.
 */
#include "calc/columns.h"

namespace drivolan {
namespace {

// The seven figures of one tyre, each a whole number of length units kept as a double.
using Figures = std::array<double, kTyreFigureCount>;

double whole(Num x) {
    return static_cast<double>(RoundInt(x));
}

Figures tyreFigures(const TyreTexts &tyre, Num scale, char separator) {
    const Num profile = ReadNumber(tyre.profile, separator);
    const Num width = ReadNumber(tyre.width, separator);
    const Num wheel = ReadNumber(tyre.wheel, separator);
    Figures f{};
    // Width in millimetres times profile in percent, over 1000, is one sidewall in centimetres:
    // 195 and 50 give 9.75. Two sidewalls and a 15 inch wheel make 57.6 cm, so at scale 100 td is
    // 5760.
    const double td =
        whole(((((profile * width) / 1000) * 2) + wheel * kCentimetresPerInch) * scale);
    const double ci = whole(kPi * td);
    const double rc = whole(ci / kRollingFactor);
    const double rd = whole(rc / kPi);
    f[kTireDiameter] = td;
    f[kCircumference] = ci;
    f[kRollingCircumference] = rc;
    f[kRollingRadius] = whole(rd / Num{2});
    f[kProfileHeight] = whole(((profile * width) / 1000) * scale);
    f[kWheelDiameter] = whole((wheel * scale) * kCentimetresPerInch);
    // td and rd are both diameters, so half their sum is a plain radius plus a rolling radius.
    f[kTireHeight] = whole((static_cast<Num>(td) + rd) / 2);
    return f;
}

void writeFigures(std::array<std::string, kTyreFigureCount> &out, const Figures &f, int decimals,
                  const std::string &suffix, char separator) {
    for (int i = 0; i < kTyreFigureCount; ++i)
        out[i] = UnitsText(f[i], decimals, separator) + suffix;
}

std::string difference(double a, double b, bool plus, int decimals, const std::string &suffix,
                       char separator) {
    const std::string text =
        UnitsText(static_cast<Num>(b) - static_cast<Num>(a), decimals, separator) + suffix;
    return plus ? "+" + text : text;
}

} // namespace

std::array<double, kTyreFigureCount> TyreFiguresCm(const TyreTexts &tyre, char separator) {
    return tyreFigures(tyre, 100, separator);
}

void TiresSize(TyreFields &fields, const TyreTexts &tyreA, const TyreTexts &tyreB, int lengthUnit,
               char separator) {
    // Scale from centimetres to whole units, decimals of the unit shown, suffix.
    struct Unit {
        Num scale;
        int decimals;
        const char *suffix;
    };
    // Centimetres and millimetres share the scale 100: one unit is a tenth of a millimetre, and
    // just the number of decimals differs.
    static constexpr Unit units[] = {
        {100, 2, " cm."}, {static_cast<Num>(39.37007874015748), 2, " in."}, {100, 1, " mm."}};
    // An unknown unit leaves the fields as they were.
    if (lengthUnit < 0 || lengthUnit > 2)
        return;
    const Unit &unit = units[lengthUnit];
    const std::string suffix = unit.suffix;

    const Figures a = tyreFigures(tyreA, unit.scale, separator);
    writeFigures(fields.a, a, unit.decimals, suffix, separator);
    const Figures b = tyreFigures(tyreB, unit.scale, separator);
    writeFigures(fields.b, b, unit.decimals, suffix, separator);

    // Wheel diameter and profile height: empty when the two texts are equal.
    for (const int i : {kWheelDiameter, kProfileHeight}) {
        fields.diff[i] = fields.a[i] == fields.b[i] ? std::string()
                                                    : difference(a[i], b[i], b[i] > a[i],
                                                                 unit.decimals, suffix, separator);
    }
    // The other five follow the sign of the tyre diameter difference.
    const Num sign = static_cast<Num>(b[kTireDiameter]) - static_cast<Num>(a[kTireDiameter]);
    for (const int i :
         {kTireDiameter, kCircumference, kRollingRadius, kTireHeight, kRollingCircumference}) {
        // All five figures are derived from the rounded diameter alone, so equal diameters leave
        // no difference in any of them.
        fields.diff[i] = sign == 0
                             ? std::string()
                             : difference(a[i], b[i], sign > 0, unit.decimals, suffix, separator);
    }
}

} // namespace drivolan
