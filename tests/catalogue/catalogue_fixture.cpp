/*
 * Builds one filled catalogue on first use and shares it read-only between callers, and turns
 * table rows, row counts and keys into plain values that a test can compare.
 */
#include "catalogue_fixture.h"

#include <memory>

#include "catalogue/notation.h"

namespace drivolan::testing {

const GearTables &filledCatalogue() {
    static const std::unique_ptr<const GearTables> tables = [] {
        auto t = std::make_unique<GearTables>();
        Gearbox_Data(*t);
        Vehicle_Gearbox_Data(*t);
        Specific_Vehicle_Gearbox_Data(*t);
        Sport_Vehicle_Gearbox_Data(*t);
        return t;
    }();
    return *tables;
}

Row rowOf(const GearString &table, int row) {
    Row r;
    for (int c = 0; c < 11; ++c)
        r[c] = table.at(c, row);
    return r;
}

int rowCount(const GearString &table) {
    int n = 0;
    // The bound is tested first, so a full table is never read past row kRows.
    while (n < GearString::kRows && !table.at(1, n + 1).empty())
        ++n;
    return n;
}

std::string keyName(TableKey key) {
    return std::string(catalogue::tableCode(key));
}

} // namespace drivolan::testing
