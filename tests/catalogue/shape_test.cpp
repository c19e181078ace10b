// The form of every table after the fill: row counts, the empty rest of the
// table, and the form of every group, index and ratio text.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "catalogue_fixture.h"

namespace drivolan::testing {
namespace {

// Checks the form of all tables rather than their exact contents. Each entry of kTables runs
// through the four TableShape tests, which compare the row count, require the unused cells to be
// empty, and check the spelling of groups, indexes and ratios and the unbroken run of gears.
// isFamily decides which rules for groups and indexes apply. Two further tests look across the
// tables, one adding up the rows and the other collecting the ratios with a one-digit second
// count.
struct TableCase {
    TableKey key;
    int rows;
    int gears; // forward gears of every row with ratios; 0 for the mixed vehicle tables
};

void PrintTo(const TableCase &c, std::ostream *os) {
    *os << keyName(c.key);
}

// Each key may stand here only once, because keyName makes the test names from it, and the number
// of entries must equal kTableCount.
const TableCase kTables[] = {
    {TableKey::JB0, 31, 4},  {TableKey::JB2, 5, 4},  {TableKey::JB4, 9, 4},
    {TableKey::JA3, 1, 5},   {TableKey::JA5, 1, 5},  {TableKey::JB1, 182, 5},
    {TableKey::JB3, 111, 5}, {TableKey::JB5, 12, 5}, {TableKey::JC5, 68, 5},
    {TableKey::JC7, 6, 5},   {TableKey::JH1, 16, 5}, {TableKey::JH3, 67, 5},
    {TableKey::JR5, 45, 5},  {TableKey::NG7, 7, 5},  {TableKey::NG9, 9, 5},
    {TableKey::UN1, 11, 5},  {TableKey::UN5, 14, 5}, {TableKey::UN7, 3, 5},
    {TableKey::ND0, 11, 6},  {TableKey::ND4, 3, 6},  {TableKey::PA0, 14, 6},
    {TableKey::PF6, 26, 6},  {TableKey::PK4, 20, 6}, {TableKey::TL4, 42, 6},
    {TableKey::TL8, 3, 6},   {TableKey::X40, 27, 0}, {TableKey::X48, 30, 0},
    {TableKey::X53, 34, 0},  {TableKey::X57, 13, 0}, {TableKey::XA0, 35, 5},
    {TableKey::X56, 10, 5},  {TableKey::XG0, 4, 0},  {TableKey::X54, 7, 5},
    {TableKey::X53C, 1, 5},  {TableKey::XA0H, 2, 5}, {TableKey::XZ0K, 1, 6},
    {TableKey::JA0C, 1, 5},  {TableKey::JA1F, 1, 5}, {TableKey::EF0H, 1, 5},
    {TableKey::CB1A, 1, 6},  {TableKey::DZ1N, 2, 6},
};

// Relies on the order of TableKey: the family keys come before X40 and the vehicle keys from X40
// on. A family added after X40 would be checked by the vehicle rules.
bool isFamily(TableKey key) {
    return static_cast<int>(key) < static_cast<int>(TableKey::X40);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "39/11", or with a one-digit second count "34/9 " or "35/9".
bool isToothCounts(const std::string &t) {
    // The length is tested first, which keeps the reads of t[0] to t[3] within the text.
    if (t.size() < 4 || t.size() > 5 || !isDigit(t[0]) || !isDigit(t[1]) || t[2] != '/' ||
        !isDigit(t[3]))
        return false;
    // "35/9" passes by its length, "39/11" by its fifth digit and "34/9 " by its closing blank.
    return t.size() == 4 || isDigit(t[4]) || t[4] == ' ';
}

// "JB0 003": three-character family code, a blank, three digits.
bool isIndexKey(std::string_view t) {
    // Leaves the first three characters unchecked; for families the caller compares them with the
    // table's code.
    return t.size() == 7 && t[3] == ' ' && isDigit(t[4]) && isDigit(t[5]) && isDigit(t[6]);
}

class TableShape : public ::testing::TestWithParam<TableCase> {
protected:
    // The qualified name is needed because this member hides the free function of the same name.
    const GearString &table() const { return drivolan::table(filledCatalogue(), GetParam().key); }
};

TEST_P(TableShape, HoldsItsRowsAndNothingAfterThem) {
    const GearString &t = table();
    // Stops the test on a mismatch, since the loop below takes the expected count as the start of
    // the empty rest.
    ASSERT_EQ(rowCount(t), GetParam().rows);
    for (int r = GetParam().rows + 1; r <= GearString::kRows; ++r)
        for (int c = 0; c < GearString::kColumns; ++c)
            ASSERT_EQ(t.at(c, r), "") << "column " << c << " row " << r;
}

TEST_P(TableShape, LeavesReverseAndColumnsTenToTwentyEmpty) {
    const GearString &t = table();
    for (int r = 1; r <= GetParam().rows; ++r)
        for (int c : {2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
            EXPECT_EQ(t.at(c, r), "") << "column " << c << " row " << r;
}

TEST_P(TableShape, WritesGroupsAndIndexesInTheirForms) {
    const GearString &t = table();
    const std::string code = keyName(GetParam().key);
    for (int r = 1; r <= GetParam().rows; ++r) {
        const std::string &group = t.at(0, r);
        const std::string &index = t.at(1, r);
        if (isFamily(GetParam().key)) {
            EXPECT_TRUE(group.empty() || (group.size() == 3 && group[0] == ' ' && group[1] >= 'A' &&
                                          group[1] <= 'Z' && group[2] == ' '))
                << "row " << r << " group \"" << group << "\"";
            // JBx 009 stands in the JB5 table and does not start with that table's code, so it
            // needs its own exception.
            EXPECT_TRUE(index == "JBx 009" || (isIndexKey(index) && index.starts_with(code)))
                << "row " << r << " index \"" << index << "\"";
        } else {
            EXPECT_EQ(group, "") << "row " << r;
            // Only the four-speed families' indexes carry a leading blank.
            std::string_view key = index;
            // Shortens only the view; index keeps its blank for the last check. Just one blank is
            // dropped, so a second would make isIndexKey fail on the length.
            if (key.starts_with(' '))
                key.remove_prefix(1);
            const bool fourSpeed =
                key.starts_with("JB0") || key.starts_with("JB2") || key.starts_with("JB4");
            EXPECT_TRUE(isIndexKey(key)) << "row " << r << " index \"" << index << "\"";
            // Holds both ways: " JB0 009" needs its blank, and "JB1 011" must not have one.
            EXPECT_EQ(index.starts_with(' '), fourSpeed) << "row " << r << " \"" << index << "\"";
        }
    }
}

TEST_P(TableShape, FillsGearsFromFirstUpwardWithAFinalDrive) {
    const GearString &t = table();
    for (int r = 1; r <= GetParam().rows; ++r) {
        int gears = 0;
        // The limit of 6 stops the count at column 8, before the final drive in column 9.
        while (gears < 6 && !t.at(3 + gears, r).empty())
            ++gears;
        // With four gears this checks columns 7 and 8, so a gear after an empty cell is reported
        // as a gap.
        for (int c = 3 + gears; c <= 8; ++c)
            EXPECT_EQ(t.at(c, r), "") << "gap below column " << c << " in row " << r;
        for (int c = 3; c <= 9; ++c) {
            const std::string &text = t.at(c, r);
            EXPECT_TRUE(text.empty() || isToothCounts(text))
                << "column " << c << " row " << r << " \"" << text << "\"";
        }
        // Rows with only an index end here, as does JB3 142, which has a final drive but no gears.
        // Their texts have already been checked for form.
        if (gears == 0)
            continue;
        EXPECT_NE(t.at(9, r), "") << "row " << r << " has gears and no final drive";
        if (GetParam().gears != 0) {
            EXPECT_EQ(gears, GetParam().gears) << "row " << r;
        } else {
            EXPECT_TRUE(gears >= 4 && gears <= 6) << "row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTables, TableShape, ::testing::ValuesIn(kTables),
                         [](const auto &info) { return keyName(info.param.key); });

TEST(Catalogue, HoldsEightHundredEightySevenRowsInFortyOneTables) {
    // Together with the unique keys, this shows that no table is left out of the suite above.
    ASSERT_EQ(std::size(kTables), static_cast<std::size_t>(kTableCount));
    int families = 0;
    int vehicles = 0;
    // The conditional picks the variable itself, so each row count is added to one of the two
    // sums; 717 and 170 make 887.
    for (const TableCase &c : kTables)
        (isFamily(c.key) ? families : vehicles) += rowCount(table(filledCatalogue(), c.key));
    EXPECT_EQ(families, 717);
    EXPECT_EQ(vehicles, 170);
}

// Ratios whose second count has one digit end in a blank in some tables and are
// four characters long in others; the two forms must not be mixed up.
TEST(Catalogue, WritesOneDigitSecondCountsInEachTablesForm) {
    // Lists only tables that have such ratios. Since got gains a key only when a text is inserted,
    // such a ratio in another table also fails the comparison.
    const std::map<std::string, std::set<std::string>> want = {
        {"NG7", {"31/9 ", "34/9 "}},
        {"NG9", {"29/9 ", "31/9 ", "32/9 ", "34/9 "}},
        {"UN1", {"31/9", "35/9", "37/9"}},
        {"UN5", {"41/7"}},
        {"UN7", {"31/9", "35/9", "37/9"}},
        {"X48", {"29/9 ", "31/9 ", "32/9 ", "34/9 ", "35/9 ", "37/9 "}},
    };
    std::map<std::string, std::set<std::string>> got;
    for (int k = 0; k < kTableCount; ++k) {
        // The position in the catalogue equals the value of the key, which is why k can be cast
        // back to a TableKey below.
        const GearString &t = filledCatalogue()[k];
        for (int r = 1; r <= rowCount(t); ++r)
            for (int c = 3; c <= 9; ++c)
                if (const std::string &text = t.at(c, r);
                    text.size() >= 4 && (text.size() == 4 || text[4] == ' '))
                    got[keyName(static_cast<TableKey>(k))].insert(text);
    }
    EXPECT_EQ(got, want);
}

} // namespace
} // namespace drivolan::testing
