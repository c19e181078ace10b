/*
 * Lays out the columns of result tables, fills their cells as text or as numbers, and writes out
 * measurements and the full record of a gearbox. A query gives the column list; a column and a
 * match then give a cell. The column's kind picks the value, its gear counts from 1, and its item
 * is a position among the query's figures or its readings. Columns and matches must therefore come
 * from the same query, since items index straight into the match's vectors. No state is kept
 * between calls.
 */
#include "find/results.h"

#include <algorithm>
#include <cmath>

namespace drivolan::find {

// A unit other than m/s and mph, even an unknown one, is named km/h.
std::string_view UnitName(int unit) {
    switch (unit) {
    case kMs:
        return "m/s";
    case kMph:
        return "mph";
    default:
        return "km/h";
    }
}

// Ratio columns run to kMaxGears whatever the gearboxes hold, so the layout does not depend on the
// matches; CellValue gives nothing for a gear that a gearbox lacks.
std::vector<Column> RelativeColumns() {
    std::vector<Column> columns = {{Column::kIndex, 0, 0, "Index"},
                                   {Column::kGroup, 0, 0, "Group"},
                                   {Column::kGears, 0, 0, "Gears"},
                                   {Column::kRelation, 0, 0, "Relation"},
                                   {Column::kDifference, 0, 0, "Difference %"}};
    for (int g = 1; g <= kMaxGears; ++g)
        columns.push_back({Column::kRatio, g, 0, std::string(GearName(g))});
    columns.push_back({Column::kFinal, 0, 0, "Final"});
    columns.push_back({Column::kListed, 0, 0, "Listed in"});
    return columns;
}

std::vector<Column> ResultColumns(const Query &query) {
    std::vector<Column> columns = {{Column::kIndex, 0, 0, "Index"},
                                   {Column::kGroup, 0, 0, "Group"},
                                   {Column::kGears, 0, 0, "Gears"}};
    // With readings, how likely each candidate is comes first.
    if (!query.measurements.empty()) {
        columns.push_back({Column::kLikelihood, 0, 0, "Likelihood %"});
        columns.push_back({Column::kScore, 0, 0, "Score"});
    }
    for (int g = 1; g <= kMaxGears; ++g)
        columns.push_back({Column::kRatio, g, 0, std::string(GearName(g))});
    columns.push_back({Column::kFinal, 0, 0, "Final"});
    // The item is the figure's place in the query and also the place of its error in match.errors,
    // which begins with the figures' errors.
    for (std::size_t i = 0; i < query.figures.size(); ++i) {
        const Figure &f = query.figures[i];
        const int item = static_cast<int>(i);
        const std::string gear(GearName(f.gear));
        switch (f.kind) {
        case Figure::kGear:
            columns.push_back({Column::kFigureError, f.gear, item, gear + " error %"});
            break;
        case Figure::kFinal:
            columns.push_back({Column::kFigureError, 0, item, "Final error %"});
            break;
        // The ratio columns show a gear's own ratio, not its product with the final drive, so an
        // overall figure brings a column for the value beside the one for its error.
        case Figure::kOverall:
            columns.push_back({Column::kOverall, f.gear, item, gear + " overall"});
            columns.push_back({Column::kFigureError, f.gear, item, gear + " overall error %"});
            break;
        }
    }
    // Items start again from 0 here. They index match.predicted directly, but match.errors only
    // after the figures' errors are skipped, which the cell functions do.
    for (std::size_t i = 0; i < query.measurements.size(); ++i) {
        const Measurement &m = query.measurements[i];
        const int item = static_cast<int>(i);
        const std::string gear(GearName(m.gear));
        columns.push_back({Column::kPredicted, m.gear, item,
                           gear + " " + std::string(UnitName(query.unit)) + " at " + m.rpmText});
        columns.push_back({Column::kMeasuredError, m.gear, item, gear + " speed error %"});
    }
    // With readings, candidates are ranked by score and the likelihood columns stand in for this
    // one.
    if (!query.figures.empty() && query.measurements.empty())
        columns.push_back({Column::kWorst, 0, 0, "Worst error %"});
    columns.push_back({Column::kListed, 0, 0, "Listed in"});
    return columns;
}

// The sign is chosen after rounding, so a tiny error gets none: 1.236 becomes 124 hundredths and
// reads "+1.24", while 0.004 becomes 0 and is written without a plus.
std::string ErrorText(Num percent, char separator) {
    const std::int64_t hundredths = RoundInt(percent * 100);
    const std::string text = ScaledText(hundredths, 2, separator);
    return hundredths > 0 ? "+" + text : text;
}

// Width 195, profile 65 and wheel 15 give "195/65 R15".
std::string TyreText(const Listing &listing) {
    return std::to_string(listing.width) + "/" + std::to_string(listing.profile) + " R" +
           std::to_string(listing.wheel);
}

// Listings are joined by ", ", and listedOnce cuts the text at that same joint; change both
// together.
std::string ListedText(const IndexedGearbox &box) {
    if (box.own)
        return "own gearbox";
    std::string text;
    for (const Listing &listing : box.listings) {
        if (!text.empty())
            text += ", ";
        text += listing.code;
        if (listing.family && !listing.group.empty())
            text += " " + listing.group;
        if (listing.differs)
            text += " (other ratios)";
    }
    return text;
}

namespace {

// The distinct texts of a cell over the gearboxes of a candidate, joined.
template <typename Text>
std::string eachOnce(const Match &match, const Text &text, std::string_view joint) {
    // A vector searched linearly keeps the texts in the order of members(), which a sorted set
    // would lose. Empty texts are dropped, so no joint stands beside a blank.
    std::vector<std::string> seen;
    for (const IndexedGearbox *box : match.members()) {
        std::string t = text(*box);
        if (!t.empty() && std::find(seen.begin(), seen.end(), t) == seen.end())
            seen.push_back(std::move(t));
    }
    std::string out;
    for (const std::string &t : seen)
        out += (out.empty() ? "" : std::string(joint)) + t;
    return out;
}

// The tables that list any gearbox of a candidate, each once.
std::string listedOnce(const Match &match) {
    std::vector<std::string> seen;
    for (const IndexedGearbox *box : match.members()) {
        const std::string text = ListedText(*box);
        // Cuts a gearbox's text back into its listings, so that overlapping lists merge: "A, B"
        // and "B, C" give "A, B, C". After the last item, start lies beyond the end of the text
        // and the loop stops.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find(", ", start);
            if (end == std::string::npos)
                end = text.size();
            std::string item = text.substr(start, end - start);
            if (std::find(seen.begin(), seen.end(), item) == seen.end())
                seen.push_back(std::move(item));
            start = end + 2;
        }
    }
    std::string out;
    for (const std::string &t : seen)
        out += (out.empty() ? "" : ", ") + t;
    return out;
}

std::string cellText(const Match &match, const Column &column, const Query &query, char separator) {
    const IndexedGearbox &box = *match.box;
    // Gearboxes that Identify puts together agree in the overall ratios of the measured gears, yet
    // their keys, gear ratios, finals and other gears may differ. Those cells join the distinct
    // texts of the members; the remaining kinds belong to the match as a whole and fall through to
    // the second switch.
    if (!match.equals.empty()) {
        switch (column.kind) {
        case Column::kIndex:
            return eachOnce(
                match, [](const IndexedGearbox &b) { return b.key; }, ", ");
        case Column::kGroup:
            return eachOnce(
                match, [](const IndexedGearbox &b) { return b.group; }, ", ");
        case Column::kGears:
            return eachOnce(
                match,
                [](const IndexedGearbox &b) {
                    return b.gears > 0 ? std::to_string(b.gears) : std::string();
                },
                " / ");
        case Column::kRatio:
            return eachOnce(
                match,
                [&](const IndexedGearbox &b) {
                    return WithSeparator(b.ratioText(column.gear - 1), separator);
                },
                " / ");
        case Column::kFinal:
            return eachOnce(
                match,
                [&](const IndexedGearbox &b) { return WithSeparator(b.finalText(), separator); },
                " / ");
        case Column::kOverall:
            return eachOnce(
                match,
                [&](const IndexedGearbox &b) {
                    return WithSeparator(b.absoluteText(column.gear - 1), separator);
                },
                " / ");
        // Whole texts may differ and still share listings, so eachOnce would repeat the shared
        // ones.
        case Column::kListed:
            return listedOnce(match);
        default:
            break;
        }
    }
    switch (column.kind) {
    case Column::kIndex:
        return box.key;
    case Column::kGroup:
        return box.group;
    case Column::kGears:
        return box.gears > 0 ? std::to_string(box.gears) : std::string();
    case Column::kRatio:
        return WithSeparator(box.ratioText(column.gear - 1), separator);
    case Column::kFinal:
        return WithSeparator(box.finalText(), separator);
    case Column::kOverall:
        return WithSeparator(box.absoluteText(column.gear - 1), separator);
    case Column::kFigureError:
        return ErrorText(match.errors[column.item], separator);
    // Predictions are held in tenths and rounded to a whole tenth before being written in the
    // query's unit.
    case Column::kPredicted:
        return SpeedText(static_cast<Num>(RoundInt(match.predicted[column.item])), query.unit,
                         separator);
    case Column::kMeasuredError:
        return ErrorText(match.errors[query.figures.size() + column.item], separator);
    case Column::kWorst:
        return ScaledText(RoundInt(match.worst * 100), 2, separator);
    case Column::kScore:
        return ScaledText(RoundInt(static_cast<Num>(match.score * 100)), 2, separator);
    // One decimal: a likelihood of 37.46 becomes 375 tenths and reads 37.5.
    case Column::kLikelihood:
        return ScaledText(RoundInt(static_cast<Num>(match.likelihood * 10)), 1, separator);
    case Column::kListed:
        return ListedText(box);
    case Column::kRelation:
        return match.relation;
    case Column::kDifference:
        return match.difference ? ScaledText(RoundInt(*match.difference * 100), 2, separator)
                                : std::string();
    }
    return {};
}

} // namespace

// A number that cannot be written costs its own cell, not the table; exceptions other than
// NumberError pass through.
std::string CellText(const Match &match, const Column &column, const Query &query, char separator) {
    try {
        return cellText(match, column, query, separator);
    } catch (const NumberError &) {
        return std::string(kUnwritableCell);
    }
}

// The unrounded number behind a cell, or nothing for kinds that are text. It is taken from
// match.box even where CellText joins the texts of several gearboxes.
std::optional<Num> CellValue(const Match &match, const Column &column) {
    const IndexedGearbox &box = *match.box;
    switch (column.kind) {
    case Column::kGears:
        return static_cast<Num>(box.gears);
    case Column::kRatio:
        if (box.gears < column.gear)
            return std::nullopt;
        return box.ratio[column.gear - 1];
    case Column::kFinal:
        if (!box.hasFinal)
            return std::nullopt;
        return box.finalRatio;
    case Column::kOverall:
        return box.absolute[column.gear - 1];
    case Column::kFigureError:
        return match.errors[column.item];
    case Column::kPredicted:
        return match.predicted[column.item];
    case Column::kMeasuredError:
        // Without the query, the number of figures is what remains of the errors after one per
        // reading. With two figures and three readings, errors holds 5 and predicted 3, so the
        // first reading's error is at 5 - 3 + 0 = 2, the place CellText uses.
        return match.errors[match.errors.size() - match.predicted.size() + column.item];
    case Column::kWorst:
        return match.worst;
    case Column::kScore:
        return static_cast<Num>(match.score);
    case Column::kLikelihood:
        return static_cast<Num>(match.likelihood);
    case Column::kDifference:
        return match.difference;
    default:
        return std::nullopt;
    }
}

// Speed and engine speed appear as typed; the reduction is computed, so it alone is guarded, and
// the rest of the line survives if it cannot be written.
std::string MeasurementText(const Measurement &m, int unit, char separator) {
    std::string reduction;
    try {
        reduction = NumberText(RoundDec(m.reduction, 2), separator);
    } catch (const NumberError &) {
        reduction = kUnwritableCell;
    }
    return std::string(GearName(m.gear)) + ": " + m.speedText + " " + std::string(UnitName(unit)) +
           " at " + m.rpmText + " rpm, overall ratio " + reduction;
}

namespace {

// Pads but does not cut: a text as wide as the column or wider is followed directly by the next
// one.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// For an empty or blank cell both searches find nothing, so the length is worked out only once a
// first character is known.
std::string trimmedCell(const std::string &cell) {
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : cell.substr(first, last - first + 1);
}

} // namespace

std::string RecordText(const IndexedGearbox &box, char separator) {
    std::string text = box.key;
    if (!box.group.empty())
        text += "  group " + box.group;
    if (box.own) {
        text += "\n  your own gearbox";
    } else {
        text += "\n  family " + box.family;
        if (!box.inFamilyTable)
            text += " (no family table; ratios as the vehicle tables list them)";
    }
    // Continues the line begun above, which is why neither branch ends with a line break.
    text += box.gears > 0 ? ", " + std::to_string(box.gears) + " gears" : ", no gear ratios";
    if (box.inFamilyTable)
        text += "\n  lubricant capacity " + std::string(box.capacity) + " l";
    text += "\n";
    // A gearbox with a final ratio but no gears still gets the table, with just the final row.
    if (box.gears > 0 || box.hasFinal) {
        text += "  " + padded("gear", 7) + padded("teeth", 7) + padded("ratio", 8) + "overall\n";
        for (int g = 1; g <= box.gears; ++g)
            text += "  " + padded(std::string(GearName(g)), 7) +
                    padded(trimmedCell(box.cells[g - 1]), 7) +
                    padded(WithSeparator(box.ratioText(g - 1), separator), 8) +
                    WithSeparator(box.absoluteText(g - 1), separator) + "\n";
        if (box.hasFinal)
            text += "  " + padded("final", 7) + padded(trimmedCell(box.finalCell), 7) +
                    WithSeparator(box.finalText(), separator) + "\n";
    }
    if (box.own)
        return text;
    text += "  listed in:\n";
    // The widest entry is found first so that the columns after it line up in the second pass.
    std::size_t width = 0;
    for (const Listing &listing : box.listings)
        width = std::max(width, listing.entry.size());
    for (const Listing &listing : box.listings) {
        std::string line = "    " + padded(std::string(listing.entry), width + 2);
        // Padded even without a group, to keep the tyres in one column. "group " takes six of the
        // nine places, so a name of up to two characters leaves a gap before the tyre.
        line += padded(listing.group.empty() ? std::string() : "group " + listing.group, 9);
        line += "tyre " + TyreText(listing);
        if (listing.differs)
            line += "  (lists other ratios: " + listing.cells + ")";
        text += line + "\n";
    }
    return text;
}

} // namespace drivolan::find
