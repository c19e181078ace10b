// The four catalogue loaders. Each table is written in the source in a compact
// notation (the data files) and parsed straight into its table at start-up.
//
// A family table has three lists:
//   sets  one gear set a line: its name, then the ratios of 1st to top gear.
//         Names are group letters ("A 39/11 33/16 33/25 28/31"), or numbers
//         1, 2, 3 ... in order of first use in a family without groups.
//   rows  the rows in stored order, separated by commas. "003 A 59/14" is the
//         row " A ", "JB0 003", then the gears of set A and the final drive
//         59/14; a numbered set leaves the group column empty.
//         "056 (index only)" is a row that holds only its index.
//         "106 (in full below)" takes the next line of the full list.
//   full  a row given whole, one a line: its row number, group letter or "-",
//         index in quotes, the gears and the final drive, "-" for an empty cell:
//         64 P "JB3 106" 34/11 41/22 37/28 29/30 31/42 61/15
//
// A vehicle table lists family indexes in stored order: "JB1 029" repeats the
// JB1 row of that index (group column empty), "JB3 010 (the row of group A)"
// picks one of two rows with the same index, and "JB1 011 (in full below)"
// takes the next line of its full list: row number, index in quotes, six gears
// and the final drive. Indexes of JB0, JB2 and JB4 are stored with one leading
// blank in vehicle tables (" JB0 009").
//
// A text in quotes is taken as it stands, blanks included: "34/9 " is a final
// drive of five characters, "JBx 009" an index that breaks the usual form.
//
// The data is compiled in, so a fault in it is a build fault: the loaders stop
// the program with a message naming the table and the entry.
#include "catalogue/catalogue.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "catalogue/data.h"

namespace drivolan {
namespace {

using catalogue::FamilyBlock;
using catalogue::VehicleBlock;

[[noreturn]] void rejectData(const std::string &message) {
    std::fprintf(stderr, "drivolan: fault in the built-in catalogue: %s\n", message.c_str());
    std::abort();
}

void fillFamilies(GearTables &tables, std::span<const FamilyBlock> blocks) {
    for (const FamilyBlock &block : blocks)
        try {
            catalogue::fillFamily(table(tables, block.key), block);
        } catch (const catalogue::CatalogueFault &e) {
            rejectData(e.message());
        }
}

void fillVehicles(GearTables &tables, std::span<const VehicleBlock> blocks) {
    for (const VehicleBlock &block : blocks)
        try {
            catalogue::fillVehicle(tables, block);
        } catch (const catalogue::CatalogueFault &e) {
            rejectData(e.message());
        }
}

} // namespace

void Gearbox_Data(GearTables &tables) {
    using namespace catalogue;
    const std::span<const FamilyBlock> other(kOtherFiveSpeedFamilies);
    // In table order: JB0 JB2 JB4, JA3 JA5, JB1 ... JC7, JH1 ... UN7, ND0 ... TL8.
    fillFamilies(tables, kFourSpeedFamilies);
    fillFamilies(tables, other.subspan(0, 2));
    fillFamilies(tables, kFiveSpeedJbJcFamilies);
    fillFamilies(tables, other.subspan(2));
    fillFamilies(tables, kSixSpeedFamilies);
}

void Vehicle_Gearbox_Data(GearTables &tables) {
    fillVehicles(tables, catalogue::kVehicleModels);
}

void Specific_Vehicle_Gearbox_Data(GearTables &tables) {
    fillVehicles(tables, catalogue::kSpecificVersions);
}

void Sport_Vehicle_Gearbox_Data(GearTables &tables) {
    fillVehicles(tables, catalogue::kSportVersions);
}

const GearTables &BuiltInCatalogue() {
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

std::string ComparableKey(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '-')
            continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace drivolan
