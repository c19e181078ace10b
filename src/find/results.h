// The finder's results as a table of texts, the same for the command line and
// the window: which columns a query shows, the text and the sort value of each
// cell, and the full record of one gearbox.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "find/search.h"

namespace drivolan::find {

struct Column {
    enum Kind {
        kIndex,
        kGroup,
        kGears,
        kRatio,         // a gear's ratio, three decimals
        kFinal,         // the final drive, three decimals
        kOverall,       // a gear's overall ratio, two decimals
        kFigureError,   // the error of a given figure, per cent
        kPredicted,     // the speed at a measured engine speed, in the query's unit
        kMeasuredError, // the error of that speed against the measured one, per cent
        kWorst,         // the largest error, per cent
        kScore,         // the combined misfit of the readings
        kLikelihood,    // the relative likelihood among the candidates, per cent
        kListed,        // the tables that list the gearbox
        kRelation,      // how a relative is related
        kDifference,    // a nearest relative's largest difference, per cent
    };
    Kind kind = kIndex;
    int gear = 0; // kRatio, kOverall
    int item = 0; // the figure or measurement of the query
    std::string header;
};

// The columns of a query's results: index, group, gears (with measurements
// the likelihood and the score), the ratios and the final drive, then for
// each figure and measurement its figures and errors, the worst error
// (without measurements), and the listing tables.
std::vector<Column> ResultColumns(const Query &query);
// The columns of a list of relatives: index, group, gears, relation,
// difference, the ratios and the final drive, the listing tables.
std::vector<Column> RelativeColumns();

// What a cell shows for a figure too large to be written; the readers bound
// what a query gives, so that no result should ever show it.
inline constexpr std::string_view kUnwritableCell = "out of range";

// The text of one cell. Numbers are written as the grid writes them: ratios
// with three decimals, overall ratios with two, speeds as the speed columns;
// errors with two decimals and a sign; a score with two decimals, a
// likelihood with one. A candidate of several gearboxes shows all their keys,
// and where they differ (group, ratios, tables) each value once, in the
// order of their keys. Never throws NumberError: a figure that cannot be
// written shows kUnwritableCell.
std::string CellText(const Match &match, const Column &column, const Query &query, char separator);
// The value by which a column sorts numerically; nothing for a text column or
// an empty cell.
std::optional<Num> CellValue(const Match &match, const Column &column);

// A signed per-cent figure with two decimals: "+0.52", "-1.3", "0".
std::string ErrorText(Num percent, char separator);
// "195/55 R15".
std::string TyreText(const Listing &listing);
// The tables that list a gearbox: "JB3 A, X48, X53"; a listing with other
// ratios is marked "(other ratios)"; "own gearbox" for one of the user's.
std::string ListedText(const IndexedGearbox &box);
// The full record of a gearbox, several lines: family, gears, lubricant
// capacity, the tooth counts, ratios and overall ratios of every gear and the
// final drive, and every table that lists it with its group and tyre.
std::string RecordText(const IndexedGearbox &box, char separator);
// How a query's measurements read: "5th: 110 km/h at 2900 rpm, overall ratio 3.99".
// Never throws NumberError, as CellText.
std::string MeasurementText(const Measurement &m, int unit, char separator);
std::string_view UnitName(int unit);

} // namespace drivolan::find
