// The built-in catalogue: 41 gearbox tables compiled into the program and
// filled once, on first use. 25 gearbox family tables list the indexes of one
// family each; 16 vehicle tables list the indexes fitted to one vehicle model,
// specific version or sport version. Nothing writes a table after the fill.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "stores/stores.h"

namespace drivolan {

// The tables in the order in which they are filled.
enum class TableKey : int {
    JB0,
    JB2,
    JB4,
    JA3,
    JA5,
    JB1,
    JB3,
    JB5,
    JC5,
    JC7,
    JH1,
    JH3,
    JR5,
    NG7,
    NG9,
    UN1,
    UN5,
    UN7,
    ND0,
    ND4,
    PA0,
    PF6,
    PK4,
    TL4,
    TL8,
    X40,
    X48,
    X53,
    X57,
    XA0,
    X56,
    XG0,
    X54,
    X53C,
    XA0H,
    XZ0K,
    JA0C,
    JA1F,
    EF0H,
    CB1A,
    DZ1N,
};
inline constexpr int kTableCount = 41;

using GearTables = std::array<GearString, kTableCount>;

inline GearString &table(GearTables &tables, TableKey key) {
    return tables[static_cast<int>(key)];
}
inline const GearString &table(const GearTables &tables, TableKey key) {
    return tables[static_cast<int>(key)];
}

// The 41 built-in tables, filled on first use by the four loaders below and
// shared read-only by every window, the finder and the comparison.
const GearTables &BuiltInCatalogue();

// The four loaders, called once each by BuiltInCatalogue() in this order.
void Gearbox_Data(GearTables &tables);                  // the 25 family tables
void Vehicle_Gearbox_Data(GearTables &tables);          // X40 ... X54
void Specific_Vehicle_Gearbox_Data(GearTables &tables); // X53C ... EF0H
void Sport_Vehicle_Gearbox_Data(GearTables &tables);    // CB1A, DZ1N

// An index key, or a part of one, in the form in which every spelling of it
// compares equal: in capitals, without blanks, tabs or hyphens ("jb3-010" and
// " JB3 010" are "JB3010").
std::string ComparableKey(std::string_view text);

} // namespace drivolan
