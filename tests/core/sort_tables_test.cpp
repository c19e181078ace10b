// The fast row ordering against the exchange sort as it is defined, on every
// catalogue table under every key and direction.
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "core/entries.h"
#include "order/order.h"

namespace drivolan {
namespace {

// The exchange sort exactly as it is defined: num passes over adjacent rows,
// key texts worked out at each comparison, exchange on a strict comparison.
void referenceSort(int num, int col, int da, GearString &table) {
    for (int pass = 0; pass < num; ++pass)
        for (int j = 1; j < num; ++j) {
            const std::string a = KeyText(table.at(kSortColumns[col], j), '.');
            const std::string b = KeyText(table.at(kSortColumns[col], j + 1), '.');
            if (da == 0 ? a > b : a < b)
                table.swapRows(j, j + 1, 18);
        }
}

TEST(SortGearbox, EqualsTheExchangeSortOnEveryTableKeyAndDirection) {
    const GearTables &tables = BuiltInCatalogue();
    for (const Entry &entry : kEntries) {
        GearString base = table(tables, entry.table);
        TotalGearboxRatios(entry.N, base, '.');
        for (int col = 0; col < kSortKeyCount; ++col)
            for (int da = 0; da <= 1; ++da) {
                GearString fast = base;
                GearString reference = base;
                SortGearbox(entry.N, col, da, fast, '.');
                referenceSort(entry.N, col, da, reference);
                ASSERT_TRUE(fast == reference) << entry.GIndex << " key " << col << " dir " << da;
            }
    }
}

} // namespace
} // namespace drivolan
