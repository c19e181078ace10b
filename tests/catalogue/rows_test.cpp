// Single rows of the catalogue, whole: the first rows, the rows out of numeric
// order, duplicate indexes, rows without ratios and the peculiar texts.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace drivolan::testing {
namespace {

// Compares chosen rows of the filled catalogue, text for text, with rows written out here. Each
// entry of kRows becomes one test of the CatalogueRow suite, which picks a table by its key, reads
// one row through rowOf and compares all its columns at once. A separate test walks the whole PK4
// table, so that the two rows with a different first gear, also listed in kRows, are shown to be
// the only ones.
struct RowCase {
    // Ends up in the test's name, so it must be unique within kRows and hold only letters, digits
    // and underscores; GoogleTest rejects the parameter names otherwise.
    const char *name;
    TableKey table;
    // Counted from 1, like the loops over rowCount: the first row of JB0 is 1, not 0.
    int row;
    // Columns 0 to 10 in order: group, index, the empty reverse column, the gears in 3 to 8, the
    // final drive in 9 and an empty column 10. A four-speed row therefore has empty texts in 7 and
    // 8.
    Row want;
};

// GoogleTest finds this overload through the namespace of RowCase, so it must stay beside the
// type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const RowCase &c, std::ostream *os) {
    *os << c.name;
}

// The position is part of each expectation: JR5 102 stands at row 43, before JR5 009 at 44, so
// sorting a table by index would fail here. An index may also occur twice, as JB3 010 does at row
// 8 for group A and row 9 for group C. Blanks inside the quotes count, as in " A ", "34/9 " and "
// JB0 009".
const RowCase kRows[] = {
    // Families with group letters.
    {"JB0_first",
     TableKey::JB0,
     1,
     {" A ", "JB0 000", "", "39/11", "33/16", "33/25", "28/31", "", "", "58/15", ""}},
    {"JB0_020_after_038",
     TableKey::JB0,
     28,
     {" C ", "JB0 020", "", "41/11", "43/21", "37/28", "28/31", "", "", "59/19", ""}},
    {"JB1_first",
     TableKey::JB1,
     1,
     {" A ", "JB1 001", "", "39/11", "33/16", "33/25", "28/31", "25/33", "", "59/14", ""}},
    {"JB1_168_group_O",
     TableKey::JB1,
     97,
     {" O ", "JB1 168", "", "41/11", "43/21", "37/28", "29/30", "31/41", "", "56/15", ""}},
    {"JB1_169_group_O",
     TableKey::JB1,
     98,
     {" O ", "JB1 169", "", "41/11", "43/21", "37/28", "29/30", "31/41", "", "56/15", ""}},
    {"JB1_last_993",
     TableKey::JB1,
     182,
     {" K ", "JB1 993", "", "41/11", "43/21", "39/28", "35/34", "32/39", "", "63/14", ""}},
    {"JB3_010_group_A",
     TableKey::JB3,
     8,
     {" A ", "JB3 010", "", "41/11", "39/19", "33/25", "29/30", "27/34", "", "57/16", ""}},
    {"JB3_010_group_C",
     TableKey::JB3,
     9,
     {" C ", "JB3 010", "", "41/11", "43/21", "37/28", "29/30", "31/39", "", "57/16", ""}},
    {"JB3_012_group_A",
     TableKey::JB3,
     11,
     {" A ", "JB3 012", "", "41/11", "39/19", "33/25", "29/30", "27/34", "", "57/16", ""}},
    {"JB3_012_group_C",
     TableKey::JB3,
     12,
     {" C ", "JB3 012", "", "41/11", "43/21", "37/28", "29/30", "31/39", "", "57/16", ""}},
    {"JB3_020_group_B",
     TableKey::JB3,
     17,
     {" B ", "JB3 020", "", "34/11", "35/19", "33/25", "29/30", "25/33", "", "61/15", ""}},
    {"JB3_020_group_D",
     TableKey::JB3,
     18,
     {" D ", "JB3 020", "", "41/11", "41/22", "37/28", "29/30", "31/41", "", "61/15", ""}},
    {"JB3_142_final_drive_only",
     TableKey::JB3,
     71,
     {" S ", "JB3 142", "", "", "", "", "", "", "", "59/15", ""}},
    {"JB5_JBx_009",
     TableKey::JB5,
     10,
     {" A ", "JBx 009", "", "41/11", "39/19", "33/25", "29/30", "27/34", "", "61/15", ""}},
    {"JC5_056_index_only", TableKey::JC5, 61, {"", "JC5 056", "", "", "", "", "", "", "", "", ""}},
    {"JC5_061_index_only", TableKey::JC5, 62, {"", "JC5 061", "", "", "", "", "", "", "", "", ""}},
    {"JC5_077_index_only", TableKey::JC5, 63, {"", "JC5 077", "", "", "", "", "", "", "", "", ""}},
    {"JC5_082_no_group",
     TableKey::JC5,
     64,
     {"", "JC5 082", "", "41/11", "43/21", "39/28", "34/31", "33/37", "", "58/15", ""}},
    {"JC5_223_no_group",
     TableKey::JC5,
     67,
     {"", "JC5 223", "", "41/11", "43/21", "37/28", "34/35", "31/41", "", "56/17", ""}},
    {"JC5_227_index_only", TableKey::JC5, 68, {"", "JC5 227", "", "", "", "", "", "", "", "", ""}},
    // Families without group letters.
    {"JA3_only_row",
     TableKey::JA3,
     1,
     {"", "JA3 001", "", "41/11", "43/21", "39/28", "35/34", "32/39", "", "61/14", ""}},
    {"JA5_only_row",
     TableKey::JA5,
     1,
     {"", "JA5 001", "", "41/11", "43/21", "37/28", "34/35", "31/41", "", "55/16", ""}},
    {"JH3_156_index_only", TableKey::JH3, 38, {"", "JH3 156", "", "", "", "", "", "", "", "", ""}},
    {"JH3_342_index_only", TableKey::JH3, 66, {"", "JH3 342", "", "", "", "", "", "", "", "", ""}},
    {"JH3_last_005",
     TableKey::JH3,
     67,
     {"", "JH3 005", "", "37/11", "41/22", "37/28", "35/34", "32/39", "", "59/14", ""}},
    {"JR5_102",
     TableKey::JR5,
     43,
     {"", "JR5 102", "", "41/11", "43/21", "37/28", "34/35", "31/41", "", "56/15", ""}},
    {"JR5_009",
     TableKey::JR5,
     44,
     {"", "JR5 009", "", "37/11", "41/22", "37/28", "35/34", "32/39", "", "61/15", ""}},
    {"JR5_last_012",
     TableKey::JR5,
     45,
     {"", "JR5 012", "", "41/11", "43/21", "37/28", "34/35", "31/41", "", "55/16", ""}},
    {"NG7_final_drive_with_blank",
     TableKey::NG7,
     1,
     {"", "NG7 000", "", "45/11", "37/17", "31/22", "33/34", "29/37", "", "34/9 ", ""}},
    {"NG9_final_drive_31_10",
     TableKey::NG9,
     4,
     {"", "NG9 003", "", "45/11", "37/17", "31/22", "33/34", "29/37", "", "31/10", ""}},
    {"UN1_final_drive_four_characters",
     TableKey::UN1,
     1,
     {"", "UN1 000", "", "37/11", "35/17", "29/21", "28/27", "32/39", "", "35/9", ""}},
    {"UN5_016_index_only", TableKey::UN5, 14, {"", "UN5 016", "", "", "", "", "", "", "", "", ""}},
    {"ND0_first",
     TableKey::ND0,
     1,
     {"", "ND0 000", "", "41/13", "35/18", "39/28", "38/36", "34/42", "33/49", "57/14", ""}},
    {"PK4_018",
     TableKey::PK4,
     15,
     {"", "PK4 018", "", "40/13", "37/19", "43/31", "39/38", "31/38", "31/46", "67/17", ""}},
    {"PK4_019",
     TableKey::PK4,
     16,
     {"", "PK4 019", "", "40/13", "37/19", "43/31", "39/38", "31/38", "31/46", "67/17", ""}},
    {"TL4_022",
     TableKey::TL4,
     15,
     {"", "TL4 022", "", "41/11", "37/19", "41/31", "39/40", "29/38", "30/47", "59/15", ""}},
    {"TL4_023_index_only", TableKey::TL4, 16, {"", "TL4 023", "", "", "", "", "", "", "", "", ""}},
    {"TL4_024",
     TableKey::TL4,
     17,
     {"", "TL4 024", "", "35/11", "37/19", "43/29", "41/34", "34/35", "30/37", "69/16", ""}},
    // Vehicle tables.
    {"X40_first_with_leading_blank",
     TableKey::X40,
     1,
     {"", " JB0 009", "", "41/11", "39/19", "33/25", "28/31", "", "", "59/19", ""}},
    {"X40_JB1_011_in_full",
     TableKey::X40,
     11,
     {"", "JB1 011", "", "41/11", "39/19", "33/25", "29/30", "27/34", "", "58/15", ""}},
    {"X48_JB3_010_of_group_A",
     TableKey::X48,
     5,
     {"", "JB3 010", "", "41/11", "39/19", "33/25", "29/30", "27/34", "", "57/16", ""}},
};

class CatalogueRow : public ::testing::TestWithParam<RowCase> {};

// One comparison covers the whole row, so a correct text in the wrong column fails just as a wrong
// text does.
TEST_P(CatalogueRow, HoldsItsTexts) {
    EXPECT_EQ(rowOf(table(filledCatalogue(), GetParam().table), GetParam().row), GetParam().want);
}

// The generator turns each entry's name into the end of the test name, giving for example
// Quoted/CatalogueRow.HoldsItsTexts/JB0_first, which can be used in a filter.
INSTANTIATE_TEST_SUITE_P(Quoted, CatalogueRow, ::testing::ValuesIn(kRows),
                         [](const auto &info) { return std::string(info.param.name); });

// Compares two truth values, so it works in both directions: rows 15 and 16 must not have 43/11 in
// column 3, and every other row must have it.
TEST(CatalogueRows, OnlyPk4Rows018And019LeaveFirstGear43Over11) {
    const GearString &pk4 = table(filledCatalogue(), TableKey::PK4);
    // Rows run from 1 up to and including rowCount. That PK4 has 20 of them is checked by the
    // TableShape suite.
    for (int r = 1; r <= rowCount(pk4); ++r)
        EXPECT_EQ(pk4.at(3, r) == "43/11", r != 15 && r != 16) << "row " << r;
}

} // namespace
} // namespace drivolan::testing
