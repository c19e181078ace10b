// The vehicle, specific-version and sport-version tables against the family
// tables: most rows repeat the family row of their index, the rest are given
// whole and must hold exactly their own texts.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "catalogue/notation.h"
#include "catalogue_fixture.h"

namespace drivolan::testing {
namespace {

// Checks the catalogue tables from X40 onwards in two complementary ways. A parameterised test
// compares each row listed in kWholeRows, text by text, with the filled catalogue. A second test
// walks every row of those tables, looks up the family row of the same index and requires that a
// row either repeats it or is listed, never both. The list therefore drives both tests, and
// changing a vehicle row can mean editing the list and the totals at the end.
struct WholeRow {
    TableKey table;
    int row;
    // Texts by column from 0, with the index in column 1. Blanks belong to the text, as in " JB2
    // 004" and "31/9 ".
    Row want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WholeRow; a failure then shows table and row instead of raw bytes.
void PrintTo(const WholeRow &w, std::ostream *os) {
    *os << keyName(w.table) << " row " << w.row;
}

// The rows that differ from their family row or belong to a family without a
// table (PK1, PK6, PK7).
const WholeRow kWholeRows[] = {
    {TableKey::X40,
     11,
     {"", "JB1 011", "", "41/11", "39/19", "33/25", "29/30", "27/34", "", "58/15", ""}},
    {TableKey::X40,
     12,
     {"", "JB1 013", "", "41/11", "39/19", "33/25", "29/30", "27/34", "", "56/17", ""}},
    {TableKey::X48,
     3,
     {"", " JB2 004", "", "41/11", "43/21", "37/28", "28/31", "", "", "56/17", ""}},
    {TableKey::X48,
     27,
     {"", "UN1 013", "", "37/11", "35/17", "29/21", "28/27", "32/39", "", "31/9 ", ""}},
    {TableKey::X48,
     28,
     {"", "UN7 000", "", "37/11", "35/17", "29/21", "28/27", "32/39", "", "31/9 ", ""}},
    {TableKey::X48,
     29,
     {"", "UN7 001", "", "37/11", "35/17", "29/21", "28/27", "32/39", "", "37/9 ", ""}},
    {TableKey::X48,
     30,
     {"", "UN7 002", "", "37/11", "35/17", "29/21", "28/27", "32/39", "", "35/9 ", ""}},
    {TableKey::X53,
     7,
     {"", "JB1 023", "", "43/11", "43/21", "37/28", "29/30", "31/39", "", "58/15", ""}},
    {TableKey::X53,
     8,
     {"", "JB1 025", "", "43/11", "43/21", "37/28", "29/30", "31/39", "", "61/15", ""}},
    {TableKey::X57,
     7,
     {"", "JB1 046", "", "41/11", "43/21", "37/28", "29/30", "31/39", "", "59/14", ""}},
    {TableKey::XA0,
     14,
     {"", "JB1 166", "", "41/11", "43/21", "37/28", "29/30", "31/41", "", "56/15", ""}},
    {TableKey::XA0,
     15,
     {"", "JB1 167", "", "41/11", "43/21", "37/28", "29/30", "31/41", "", "56/15", ""}},
    {TableKey::X56,
     9,
     {"", "PK1 015", "", "43/11", "42/19", "43/29", "43/39", "35/39", "", "79/23", ""}},
    {TableKey::X56,
     10,
     {"", "PK1 017", "", "43/11", "42/19", "43/29", "43/39", "35/39", "", "79/23", ""}},
    {TableKey::XG0,
     4,
     {"", "PK6 001", "", "43/11", "40/19", "43/31", "40/41", "31/41", "30/47", "64/19", ""}},
    {TableKey::X54,
     1,
     {"", "PK1 000", "", "43/11", "42/19", "43/31", "40/41", "31/41", "", "77/23", ""}},
    {TableKey::X54,
     2,
     {"", "PK1 001", "", "43/11", "42/19", "43/29", "43/39", "35/39", "", "74/21", ""}},
    {TableKey::X54,
     3,
     {"", "PK1 002", "", "43/11", "42/19", "43/29", "43/39", "35/39", "", "74/21", ""}},
    {TableKey::X54,
     4,
     {"", "PK1 003", "", "43/11", "42/19", "43/29", "43/39", "35/39", "", "79/23", ""}},
    {TableKey::X54,
     5,
     {"", "PK1 004", "", "43/11", "42/19", "43/29", "43/39", "35/39", "", "79/23", ""}},
    {TableKey::X54,
     6,
     {"", "PK1 007", "", "43/11", "42/19", "43/31", "40/41", "31/41", "", "79/23", ""}},
    {TableKey::X54,
     7,
     {"", "PK7 000", "", "43/11", "42/19", "43/29", "43/39", "35/39", "", "74/21", ""}},
    {TableKey::EF0H,
     1,
     {"", "JC5 049", "", "37/11", "41/22", "39/28", "34/31", "31/37", "", "61/15", ""}},
    {TableKey::CB1A,
     1,
     {"", "PK6 012", "", "43/11", "40/19", "43/29", "43/39", "35/39", "31/41", "64/17", ""}},
};

class VehicleWholeRow : public ::testing::TestWithParam<WholeRow> {};

TEST_P(VehicleWholeRow, HoldsItsOwnTexts) {
    EXPECT_EQ(rowOf(table(filledCatalogue(), GetParam().table), GetParam().row), GetParam().want);
}

// The suffix is built from table and row because GoogleTest needs unique test names; listing the
// same pair twice would repeat one.
INSTANTIATE_TEST_SUITE_P(GivenWhole, VehicleWholeRow, ::testing::ValuesIn(kWholeRows),
                         [](const auto &info) {
                             return keyName(info.param.table) + "_row" +
                                    std::to_string(info.param.row);
                         });

// The family table with this code, or none (PK1, PK6, PK7 have no table).
const GearString *familyTable(std::string_view code) {
    // Relies on the family tables standing before X40 in TableKey and on the catalogue being
    // indexed by the key's value.
    for (int k = 0; k < static_cast<int>(TableKey::X40); ++k)
        if (catalogue::tableCode(static_cast<TableKey>(k)) == code)
            return &filledCatalogue()[k];
    return nullptr;
}

// The first family row with this index (for JB3 010: the row of group A).
int familyRow(const GearString &family, const std::string &index) {
    for (int r = 1; r <= rowCount(family); ++r)
        if (family.at(1, r) == index)
            return r;
    // Rows are searched from 1, so 0 is free to mean "not found".
    return 0;
}

TEST(VehicleRows, RepeatTheirFamilyRowUnlessGivenWhole) {
    std::set<std::pair<TableKey, int>> givenWhole;
    for (const WholeRow &w : kWholeRows)
        givenWhole.insert({w.table, w.row});
    int repeat = 0;
    int differ = 0;
    int noFamily = 0;
    for (int k = static_cast<int>(TableKey::X40); k < kTableCount; ++k) {
        const auto key = static_cast<TableKey>(k);
        const GearString &vehicle = filledCatalogue()[k];
        for (int r = 1; r <= rowCount(vehicle); ++r) {
            std::string index = vehicle.at(1, r);
            // Some vehicle indexes carry a leading blank. It is removed from this copy only, so
            // that " JB2 004" gives the code "JB2" and can match the family's spelling.
            if (index.starts_with(' '))
                index.erase(0, 1);
            const GearString *family = familyTable(std::string_view(index).substr(0, 3));
            const int source = family != nullptr ? familyRow(*family, index) : 0;
            bool same = source != 0;
            // Column 1 is left out because the index may differ by its blank. With no source row,
            // same starts false and the loop never runs, which also keeps a null family from being
            // dereferenced.
            for (int c = 2; same && c <= 10; ++c)
                same = vehicle.at(c, r) == family->at(c, source);
            // Passes when exactly one of the two holds: an unlisted row that differs fails, and so
            // does a listed row that merely repeats its family. X54 row 1, "PK1 000", finds no
            // family, so same is false, it is listed, and noFamily grows by one.
            EXPECT_NE(same, givenWhole.contains({key, r})) << keyName(key) << " row " << r;
            (same ? repeat : source != 0 ? differ : noFamily) += 1;
        }
    }
    // The totals catch what the check per row cannot, such as empty tables that would skip the
    // loop. The last two sum to 24, the length of kWholeRows.
    EXPECT_EQ(repeat, 146);
    EXPECT_EQ(differ, 13);
    EXPECT_EQ(noFamily, 11);
}

} // namespace
} // namespace drivolan::testing
