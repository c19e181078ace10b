// The grid's visible cells as the user sees them, and as CSV: one writer for
// drivolan-cli's `show --format csv` and the window's "Save as CSV".
#pragma once

#include <string>
#include <vector>

#include "stores/stores.h"

namespace drivolan {

// The columns on show (width above 0), left to right.
std::vector<int> VisibleColumns(const Grid &grid);

// The texts of the visible columns, row by row, the two header rows included.
std::vector<std::vector<std::string>> VisibleGridRows(const Grid &grid);

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string &text);

// The visible grid as CSV, lines ended by CR LF.
std::string GridCsv(const Grid &grid);

} // namespace drivolan
