// Overall ratios and row ordering.
#include <gtest/gtest.h>

#include "calc/number.h"
#include "order/order.h"

namespace drivolan {
namespace {

// The columns from 12 on receive the overall values of the gears ten columns to the left, as 1 /
// (gear * column 9). Row 1: 39/11 * 58/15 = 13.7091, whose reciprocal is 0.07294. Column 2 is
// empty there, so column 12 stays empty.
TEST(TotalGearboxRatios, WritesFiveDecimalsAndClearsStaleCells) {
    GearString table;
    table.at(3, 1) = "39/11";
    table.at(4, 1) = "37/9";
    table.at(9, 1) = "58/15";
    table.at(3, 2) = "39/11";
    table.at(9, 2) = "34/9 ";
    // Row 3 has neither gear nor final drive, so its old result is blanked; row 4 lies past the
    // count of 3 and must keep its text.
    table.at(13, 3) = "stale";
    table.at(13, 4) = "beyond";
    TotalGearboxRatios(3, table, '.');
    EXPECT_EQ(table.at(13, 1), "0.07294");
    EXPECT_EQ(table.at(14, 1), "0.06291");
    EXPECT_EQ(table.at(13, 2), "0.07466");
    EXPECT_EQ(table.at(12, 1), "");
    EXPECT_EQ(table.at(13, 3), "");
    EXPECT_EQ(table.at(13, 4), "beyond");
}

TEST(TotalGearboxRatios, AGearWithoutFinalDriveFails) {
    GearString table;
    table.at(3, 1) = "39/11";
    EXPECT_THROW(TotalGearboxRatios(1, table, '.'), NumberError);
}

// A quotient is written to 15 significant digits, and a space after it does no harm. Text without
// a slash comes back as it is, spaces included.
TEST(KeyText, IsTheQuotientOfTheToothCounts) {
    EXPECT_EQ(KeyText("39/11", '.'), "3.54545454545455");
    EXPECT_EQ(KeyText("33/16", '.'), "2.0625");
    EXPECT_EQ(KeyText("34/9 ", '.'), "3.77777777777778");
    EXPECT_EQ(KeyText(" A ", '.'), " A ");
    EXPECT_EQ(KeyText("10.5", '.'), "10.5");
}

// A table whose key column holds the given cells, with the row number in column 1.
GearString keyed(int column, const std::vector<std::string> &cells) {
    GearString table;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The key is written before the row number, so a key in column 1 would be overwritten; the
        // index test fills its own table for that reason.
        table.at(column, static_cast<int>(i) + 1) = cells[i];
        table.at(1, static_cast<int>(i) + 1) = std::to_string(i + 1);
    }
    return table;
}

// Column 1 travels with its row, so reading it downwards after a sort shows where each row went.
std::vector<std::string> rowOrder(const GearString &table, int rows) {
    std::vector<std::string> out;
    for (int r = 1; r <= rows; ++r)
        out.push_back(table.at(1, r));
    return out;
}

struct SortCase {
    const char *name;
    // `col` is a position in kSortColumns, with -1 for no key; `da` is 0 for ascending and 1 for
    // descending, and 2 leaves the rows alone.
    int col, da;
    std::vector<std::string> cells;
    std::vector<std::string> want; // row numbers in their new order
};

class SortGearboxOrders : public testing::TestWithParam<SortCase> {};

TEST_P(SortGearboxOrders, ByKeyText) {
    const SortCase &c = GetParam();
    // A `col` of -1 can't index kSortColumns, so the cells then go to column 3.
    GearString table = keyed(c.col < 0 ? 3 : kSortColumns[c.col], c.cells);
    SortGearbox(static_cast<int>(c.cells.size()), c.col, c.da, table, '.');
    EXPECT_EQ(rowOrder(table, static_cast<int>(c.cells.size())), c.want);
}

using S = std::vector<std::string>;
// Keys compare as text: "10.5" comes before "9.75" because '1' is below '9', and 39/11 becomes
// "3.545...", which is below "3.6". Equal keys keep their order in a descending sort too.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortGearboxOrders,
    testing::Values(
        SortCase{"FirstGearAscending", 2, 0, S{"41/11", "39/11"}, S{"2", "1"}},
        SortCase{"FirstGearDescending", 2, 1, S{"39/11", "41/11"}, S{"2", "1"}},
        SortCase{"EqualKeysKeepTheirOrder", 2, 1, S{"39/11", "39/11", "41/11"}, S{"3", "1", "2"}},
        SortCase{"TextsNotNumbers", 14, 0, S{"9.75", "10.5"}, S{"2", "1"}},
        SortCase{"ToothAgainstDecimal", 14, 0, S{"3.6", "39/11"}, S{"2", "1"}},
        SortCase{"EmptyFirstAscending", 12, 0, S{"39/11", "", "33/16"}, S{"2", "3", "1"}},
        SortCase{"EmptyLastDescending", 12, 1, S{"", "39/11", "33/16"}, S{"2", "3", "1"}},
        SortCase{"GroupsAfterNoGroup", 0, 0, S{" B ", " A ", "", " A "}, S{"3", "2", "4", "1"}},
        SortCase{"NoKeyLeavesTheOrder", -1, 0, S{"b", "a"}, S{"1", "2"}},
        SortCase{"NoDirectionLeavesTheOrder", 2, 2, S{"41/11", "39/11"}, S{"1", "2"}}),
    [](const auto &info) { return info.param.name; });

TEST(SortGearbox, IndexKeysCompareByCharacterCode) {
    GearString table;
    // A space has a lower code than any letter, and '5' a lower one than 'x', which puts " JB0
    // 009" first and "JBx 009" last.
    const S indexes{"JBx 009", "JB5 010", " JB0 009", "JB5 001"};
    for (std::size_t i = 0; i < indexes.size(); ++i)
        table.at(1, static_cast<int>(i) + 1) = indexes[i];
    SortGearbox(4, 1, 0, table, '.');
    EXPECT_EQ(rowOrder(table, 4), (S{" JB0 009", "JB5 001", "JB5 010", "JBx 009"}));
}

} // namespace
} // namespace drivolan
