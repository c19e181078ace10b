/*
 * Turns the text tables of the catalogue into gearboxes with ready-computed ratios and answers
 * lookups by key. The constructor walks the tables row by row: a family row becomes a gearbox, and
 * a row of another table is compared by its tooth counts and attached as a listing, or founds a
 * gearbox when its key is still unknown. Positions and key ranks are assigned only once the vector
 * is complete. The lookup by key does not use the gearboxes; it reads the tables again on first
 * use. A user's own gearbox takes the same computing path without entering the index.
 */
#include "core/gearbox_index.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "catalogue/notation.h"
#include "core/entries.h"

namespace drivolan {
namespace {

const Entry &entryOf(TableKey table) {
    for (const Entry &entry : kEntries)
        if (entry.table == table)
            return entry;
    return kEntries.front(); // every table has an entry
}

// The counts of a ratio cell as the grid reads them; a decimal cell is its
// value over one. Two cells give the same ratio when their counts are equal.
using Counts = std::pair<Num, Num>;
Counts countsOf(const std::string &cell) {
    if (IsToothForm(cell))
        return ToothCounts(cell, '.');
    return {ReadNumber(cell, '.'), 1};
}

// The ratio cells of one row: 1st to 6th gear and the final drive.
struct RowCells {
    std::array<std::string, kMaxGears + 1> cells;
    std::array<Counts, kMaxGears + 1> counts{};
};

// Columns 3 to 8 hold the gears and column 9 the final drive, so i = 6 reads column 9. An empty
// cell keeps the counts {0, 0}; test the cell text before using its counts.
RowCells readRow(const GearString &table, int row) {
    RowCells r;
    for (int i = 0; i <= kMaxGears; ++i) {
        r.cells[i] = table.at(3 + i, row);
        if (!r.cells[i].empty())
            r.counts[i] = countsOf(r.cells[i]);
    }
    return r;
}

// Both rows must have the same cells filled. A row without a final drive therefore does not match
// one that spells out 1/1, although makeGearbox computes both with 1.
bool sameRatios(const RowCells &a, const RowCells &b) {
    for (int i = 0; i <= kMaxGears; ++i)
        if (a.cells[i].empty() != b.cells[i].empty() ||
            (!a.cells[i].empty() && a.counts[i] != b.counts[i]))
            return false;
    return true;
}

// Strips spaces only. "  JB3 " has first = 2 and last = 4, so 3 characters are kept; a text of
// spaces alone gives an empty string.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string_view::npos ? std::string()
                                           : std::string(text.substr(first, last - first + 1));
}

std::string decimals(Num x, int k) {
    return NumberText(RoundDec(x, k), '.');
}

IndexedGearbox makeGearbox(const RowCells &row, std::string key, std::string group) {
    IndexedGearbox box;
    box.key = std::move(key);
    box.normalized = ComparableKey(box.key);
    box.family = box.key.substr(0, std::min<std::size_t>(3, box.key.size()));
    box.group = std::move(group);
    const std::string &finalCell = row.cells[kMaxGears];
    box.hasFinal = !finalCell.empty();
    box.finalCell = finalCell;
    // A missing final drive counts as 1, as the grid substitutes " 1/1 ".
    const Counts f = box.hasFinal ? row.counts[kMaxGears] : Counts{1, 1};
    box.finalRatio = Divide(f.first, f.second);
    // Stops at the first empty gear cell: with 1st, 2nd and 4th filled, gears ends as 2 and the
    // 4th is dropped.
    for (int g = 0; g < kMaxGears && !row.cells[g].empty(); ++g) {
        const auto [g1, g2] = row.counts[g];
        box.cells[g] = row.cells[g];
        box.ratio[g] = Divide(g1, g2);
        // Multiplies by f1 before dividing by f2, while the reduction below multiplies by the
        // quotient. With 40/10 and 30/10 both give 12, but other counts may round differently, so
        // neither should be derived from the other.
        box.absolute[g] = Divide(box.ratio[g] * f.first, f.second);
        box.reduction[g] = box.ratio[g] * box.finalRatio;
        box.logReduction[g] = std::log(static_cast<double>(box.reduction[g]));
        box.gears = g + 1;
    }
    return box;
}

// Leaves differs and cells at their defaults; the constructor fills them in, as only it knows
// which gearbox the row is compared with.
Listing makeListing(TableKey table, std::string group, int row) {
    const Entry &entry = entryOf(table);
    Listing listing;
    listing.table = table;
    listing.code = catalogue::tableCode(table);
    listing.entry = entry.listEntry;
    listing.group = std::move(group);
    listing.row = row;
    listing.width = entry.W;
    listing.profile = entry.P;
    listing.wheel = entry.D;
    listing.family = entry.T == 1;
    return listing;
}

// Gears are separated by a blank and the final drive by a slash between blanks: 11/37, 22/41 and a
// final 9/34 give "11/37 22/41 / 9/34".
std::string joinedCells(const RowCells &row) {
    std::string text;
    for (int i = 0; i <= kMaxGears; ++i) {
        if (row.cells[i].empty())
            continue;
        if (!text.empty())
            text += i == kMaxGears ? " / " : " ";
        text += trimmed(row.cells[i]);
    }
    return text;
}

} // namespace

IndexedGearbox OwnIndexedGearbox(std::string name, const std::array<std::string, kMaxGears> &gears,
                                 const std::string &finalDrive) {
    RowCells row;
    // Blank cells are cleared because makeGearbox recognises a missing gear only by an empty
    // string. Cells after a gap are still parsed, so a bad one is reported even though its gear
    // would be dropped.
    for (int i = 0; i <= kMaxGears; ++i) {
        row.cells[i] = i < kMaxGears ? gears[i] : finalDrive;
        if (!trimmed(row.cells[i]).empty())
            row.counts[i] = countsOf(row.cells[i]);
        else
            row.cells[i].clear();
    }
    IndexedGearbox box = makeGearbox(row, std::move(name), {});
    // makeGearbox took the first three characters of the name as the family, which means nothing
    // for a name chosen by the user.
    box.family.clear();
    box.inFamilyTable = false;
    box.own = true;
    return box;
}

// The range test comes before the cast, since a negative i would turn into a huge index.
std::string IndexedGearbox::ratioText(int i) const {
    return i >= 0 && i < gears ? decimals(ratio[static_cast<std::size_t>(i)], 3) : std::string();
}

std::string IndexedGearbox::absoluteText(int i) const {
    return i >= 0 && i < gears ? decimals(absolute[static_cast<std::size_t>(i)], 2) : std::string();
}

// finalRatio is 1 when there is no final drive, so hasFinal has to decide whether a text is shown.
std::string IndexedGearbox::finalText() const {
    return hasFinal ? decimals(finalRatio, 3) : std::string();
}

// Counts gears from 1, unlike ratioText and absoluteText, which count from 0.
std::string_view GearName(int gear) {
    static constexpr std::string_view names[] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};
    return gear >= 1 && gear <= kMaxGears ? names[gear - 1] : std::string_view();
}

std::string WithSeparator(std::string text, char separator) {
    if (separator != '.')
        std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// Keeps a reference to the tables, which must outlive the index because rowsOf reads them later.
GearboxIndex::GearboxIndex(const GearTables &tables) : tables_(tables) {
    // Family rows by their normalized key, for the listings of the vehicle tables.
    std::map<std::string, std::vector<std::size_t>> byKey;
    // Runs parallel to gearboxes_: position i means the same gearbox in both, so every push to one
    // needs a push to the other.
    std::vector<RowCells> rowsOf; // the cells of each gearbox's own row
    std::size_t rows = 0;
    for (const Entry &entry : kEntries)
        rows += static_cast<std::size_t>(entry.N);
    gearboxes_.reserve(rows);
    rowsOf.reserve(rows);
    // A listing can join only gearboxes made earlier in this loop, so a family table has to come
    // before the tables that list its gearboxes.
    for (int t = 0; t < kTableCount; ++t) {
        const auto key = static_cast<TableKey>(t);
        const Entry &entry = entryOf(key);
        const GearString &table = tables[t];
        if (entry.T == 1)
            families_.emplace_back(catalogue::tableCode(key));
        for (int r = 1; r <= entry.N; ++r) {
            const std::string index = trimmed(table.at(1, r));
            if (index.empty())
                continue;
            RowCells row = readRow(table, r);
            const std::string group = trimmed(table.at(0, r));
            std::vector<std::size_t> &same = byKey[ComparableKey(index)];
            if (entry.T == 1) {
                IndexedGearbox box = makeGearbox(row, index, group);
                box.capacity = entry.GCapacity;
                box.listings.push_back(makeListing(key, group, r));
                // The size before the push is the position the new gearbox is about to get.
                same.push_back(gearboxes_.size());
                gearboxes_.push_back(std::move(box));
                rowsOf.push_back(std::move(row));
                continue;
            }
            // A listing joins the gearboxes of its index with the same ratios;
            // when none has them, every gearbox of the index, marked as differing.
            std::vector<std::size_t> matching;
            for (const std::size_t i : same)
                if (sameRatios(rowsOf[i], row))
                    matching.push_back(i);
            // Taken before a new gearbox is added to matching, so it is also true for an unknown
            // key; the inFamilyTable test below keeps that case unmarked.
            const bool differs = matching.empty();
            if (same.empty()) {
                IndexedGearbox box = makeGearbox(row, index, {});
                box.inFamilyTable = false;
                same.push_back(gearboxes_.size());
                matching.push_back(gearboxes_.size());
                gearboxes_.push_back(std::move(box));
                rowsOf.push_back(row);
                const std::string &family = gearboxes_.back().family;
                if (std::find(families_.begin(), families_.end(), family) == families_.end())
                    families_.push_back(family);
            } else if (differs) {
                // If a family holds the key at positions 4 and 9 and the row fits neither, both
                // receive the listing.
                matching = same;
            }
            for (const std::size_t i : matching) {
                Listing listing = makeListing(key, group, r);
                if (differs && gearboxes_[i].inFamilyTable) {
                    listing.differs = true;
                    listing.cells = joinedCells(row);
                }
                gearboxes_[i].listings.push_back(std::move(listing));
            }
        }
    }
    std::vector<IndexedGearbox *> byName;
    for (std::size_t i = 0; i < gearboxes_.size(); ++i) {
        gearboxes_[i].order = static_cast<int>(i);
        byName.push_back(&gearboxes_[i]);
    }
    // Sorts pointers, so the gearboxes keep their positions, and stably, so equal keys rank in
    // index order: "JB3 010", "JB1 001", "JB3 010" get the ranks 1, 0, 2.
    std::stable_sort(
        byName.begin(), byName.end(),
        [](const IndexedGearbox *a, const IndexedGearbox *b) { return a->key < b->key; });
    for (std::size_t i = 0; i < byName.size(); ++i)
        byName[i]->keyRank = static_cast<int>(i);
}

// call_once lets several threads make the first lookup together. The map does not change
// afterwards, so returned references stay valid as long as the index.
const std::vector<GearboxIndex::Row> &GearboxIndex::rowsOf(std::string_view key) const {
    static const std::vector<Row> none;
    std::call_once(rowsBuilt_, [this] {
        const GearTables &tables = tables_;
        // The rows by key, in the order of a lookup.
        for (const bool families : {true, false})
            for (const Entry &entry : kEntries) {
                if ((entry.T == 1) != families)
                    continue;
                const GearString &table = tables[static_cast<int>(entry.table)];
                for (int r = 1; r <= entry.N; ++r)
                    if (std::string key = ComparableKey(table.at(1, r)); !key.empty())
                        rows_[std::move(key)].push_back({entry.table, r, trimmed(table.at(0, r))});
            }
    });
    const auto it = rows_.find(key);
    return it == rows_.end() ? none : it->second;
}

const GearboxIndex &GearboxIndex::BuiltIn() {
    static const GearboxIndex index(BuiltInCatalogue());
    return index;
}

} // namespace drivolan
