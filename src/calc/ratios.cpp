/*
 * Fills columns 2 to 9 of the grid from the view, one row lower, in the form that mode selects. An
 * empty ratio clears its grid cell and may set the view's column 9, which later columns of that
 * row and Calculate then read.
 */
#include "calc/columns.h"

namespace drivolan {

void GearRatios(ViewBuffer &view, Grid &grid, int mode, char separator) {
    for (int r = 1; r <= 255; ++r) {
        for (int c = 2; c <= 9; ++c) {
            const std::string &cell = view.at(c, r);
            std::string &out = grid.at(c, r + 1);
            if (IsEmptyRatio(cell)) {
                // The default reads as 1 over 1 in ToothCounts, so multiplying by it leaves a
                // gear's ratio unchanged.
                const std::string &finalDrive = view.at(9, r);
                if (IsEmptyRatio(finalDrive) || finalDrive == "0")
                    view.at(9, r) = " 1/1 ";
                out.clear();
                continue;
            }
            const bool tooth = IsToothForm(cell);
            if (mode == kGearNumber || (!tooth && (mode == kGearRatio || c == 9))) {
                out = cell;
            } else if (mode == kGearRatio || (mode == kAbsoluteRatio && c == 9)) {
                // Only tooth cells arrive here: 35/12 gives 2916.67, rounded to 2917 and written
                // as 2.917.
                const auto [first, second] = ToothCounts(cell, separator);
                AssignScaledText(out, RoundInt(Divide(first, second) * 1000), 3, separator);
            } else if (mode == kAbsoluteRatio && tooth) {
                const auto [g1, g2] = ToothCounts(cell, separator);
                const auto [f1, f2] = ToothCounts(view.at(9, r), separator);
                const Num x = Divide(Divide(g1, g2) * f1, f2);
                AssignScaledText(out, RoundInt(x * 100), 2, separator);
            } else if (mode == kAbsoluteRatio) {
                out = NumberText(ReadNumber(cell, separator) * ReadNumber(view.at(9, r), separator),
                                 separator);
            }
        }
    }
}

} // namespace drivolan
