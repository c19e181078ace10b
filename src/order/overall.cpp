#include "calc/number.h"
#include "order/order.h"

namespace drivolan {
namespace {

// The product gear x final drive, in the order of operations that its two
// notations call for.
Num product(const std::string &gear, const std::string &finalDrive, char separator) {
    const bool toothGear = IsToothForm(gear);
    const bool toothFinal = IsToothForm(finalDrive);
    if (toothGear && toothFinal) {
        const auto [g1, g2] = ToothCounts(gear, separator);
        const auto [f1, f2] = ToothCounts(finalDrive, separator);
        return Divide(Divide(f1, f2) * g1, g2);
    }
    if (toothGear) {
        const auto [g1, g2] = ToothCounts(gear, separator);
        return Divide(g1, g2) * ReadNumber(finalDrive, separator);
    }
    if (toothFinal) {
        const Num g = ReadNumber(gear, separator);
        const auto [f1, f2] = ToothCounts(finalDrive, separator);
        return Divide(g * f1, f2);
    }
    const Num g = ReadNumber(gear, separator);
    return ReadNumber(finalDrive, separator) * g;
}

} // namespace

void TotalGearboxRatios(int num, GearString &table, char separator) {
    for (int k = 0; k <= 6; ++k) {
        for (int row = 1; row <= num; ++row) {
            std::string &target = table.at(12 + k, row);
            target.clear();
            const std::string &gear = table.at(2 + k, row);
            if (gear.empty())
                continue;
            const Num y = Divide(1, product(gear, table.at(9, row), separator));
            AssignScaledText(target, RoundInt(y * 100000), 5, separator);
        }
    }
}

} // namespace drivolan
