// The built-in catalogue as one index of gearboxes: the finder searches it,
// and every lookup of an index by its key (the comparison, an own gearbox made
// from an index, the command line) goes through it.
//
// The family tables are the ground truth: each family row is one gearbox of
// the index, with its ratios read once from its cells by the grid's number
// rules. The vehicle, specific and sport tables only list gearboxes: each of
// their rows joins the family row of the same index (and the same ratios,
// where a family holds an index twice) as a listing. An index that no family
// table holds (a few vehicle rows name such families) becomes a gearbox of
// its own, read from the first vehicle row that names it.
//
// The index of the built-in catalogue is built once from the shared tables.
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "calc/number.h"
#include "catalogue/catalogue.h"

namespace drivolan {

inline constexpr int kMaxGears = 6;

// One table that lists a gearbox.
struct Listing {
    TableKey table;
    std::string_view code;                 // the table's key: "JB3", "X48"
    std::string_view entry;                // its list entry: "X48 - RENAULT 21"
    std::string group;                     // the group letter in that table, without blanks
    int row = 0;                           // the row of the table (1 for the first)
    int width = 0, profile = 0, wheel = 0; // the entry's default tyre
    bool family = false;                   // the family's own table
    // The row holds other ratios than the family row; `cells` are its own.
    bool differs = false;
    std::string cells;
};

struct IndexedGearbox {
    std::string key;        // "JB3 010", without the leading blank of some vehicle tables
    std::string normalized; // the key in capitals without blanks or hyphens: "JB3010"
    std::string family;     // the family code: "JB3"
    std::string group;      // the group letter, without blanks; may be empty
    bool inFamilyTable = true;
    bool own = false; // one of the user's own gearboxes: no table lists it
    int order = 0;    // position in the index: table order, then stored row order
    int keyRank = 0;  // position in the order of keys (ties in index order)
    int gears = 0;    // forward gears with a ratio
    bool hasFinal = false;
    std::array<std::string, kMaxGears> cells; // the tooth counts as stored
    std::string finalCell;
    std::array<Num, kMaxGears> ratio{};     // g1 / g2
    Num finalRatio = 0;                     // f1 / f2
    std::array<Num, kMaxGears> absolute{};  // ((g1 / g2) x f1) / f2, as the absolute ratio column
    std::array<Num, kMaxGears> reduction{}; // (g1 / g2) x (f1 / f2), as the speed columns
    std::array<double, kMaxGears> logReduction{}; // ln of the reduction, for scoring readings
    // The grid's texts with a full stop, written when shown: the ratio of gear
    // i (0 for 1st) to three decimals, its absolute ratio to two, the final
    // drive to three; empty where there is no such gear or final drive.
    std::string ratioText(int i) const;
    std::string absoluteText(int i) const;
    std::string finalText() const;
    std::string_view capacity; // the family's lubricant capacity; empty without a family table
    std::vector<Listing> listings;
};

class GearboxIndex {
public:
    explicit GearboxIndex(const GearTables &tables);
    // The index of the built-in catalogue, built on first use.
    static const GearboxIndex &BuiltIn();

    const std::vector<IndexedGearbox> &gearboxes() const { return gearboxes_; }
    // The family codes in table order, then those without a table.
    const std::vector<std::string> &families() const { return families_; }

    // A row of a table that holds an index.
    struct Row {
        TableKey table;
        int row = 0;
        std::string group; // without blanks
    };
    // The rows whose index is `key` (ComparableKey form), in the order a
    // lookup by key takes them: the family tables first, then the others,
    // each in the order of the entries and then of their rows.
    const std::vector<Row> &rowsOf(std::string_view key) const;

private:
    std::vector<IndexedGearbox> gearboxes_;
    std::vector<std::string> families_;
    // Built on the first lookup by key: the finder alone never needs it.
    const GearTables &tables_;
    mutable std::once_flag rowsBuilt_;
    mutable std::map<std::string, std::vector<Row>, std::less<>> rows_;
};

// One of the user's own gearboxes for the finder, by its name and its ratio
// cells (tooth counts as the catalogue writes them, or decimals); a blank cell
// ends the gears. Throws NumberError for a cell that is not a ratio.
IndexedGearbox OwnIndexedGearbox(std::string name, const std::array<std::string, kMaxGears> &gears,
                                 const std::string &finalDrive);

// The ordinal name of a forward gear: "1st", "2nd", "3rd", "4th" ...
std::string_view GearName(int gear);

// A number text of the index (written with a full stop) with another separator.
std::string WithSeparator(std::string text, char separator);

} // namespace drivolan
