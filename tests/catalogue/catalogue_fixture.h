// Shared helpers of the catalogue tests: the catalogue as start-up fills it,
// and rows as arrays of texts for whole-row comparisons.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace drivolan::testing {

// The 41 tables after the four loaders have run once, in start-up order.
const GearTables &filledCatalogue();

// Columns 0 to 10 of one table row.
using Row = std::array<std::string, 11>;

Row rowOf(const GearString &table, int row);

// The number of rows before the first row without an index.
int rowCount(const GearString &table);

// The table's key as text ("JB0", "X53C"), for test names and messages.
std::string keyName(TableKey key);

} // namespace drivolan::testing
