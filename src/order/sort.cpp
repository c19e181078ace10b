#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calc/number.h"
#include "order/order.h"

namespace drivolan {

std::string KeyText(const std::string &cell, char separator) {
    if (!IsToothForm(cell))
        return cell;
    const auto [first, second] = ToothCounts(cell, separator);
    return NumberText(Divide(first, second), separator);
}

void SortGearbox(int num, int col, int da, GearString &table, char separator) {
    if (num <= 1 || col < 0 || col >= kSortKeyCount || (da != 0 && da != 1))
        return;
    const int keyColumn = kSortColumns[col];
    // Each row's key text is worked out once, and only once for cells that
    // several rows share (the rows of a family repeat a few ratios). An
    // exchange sort of adjacent rows that runs num passes and exchanges only
    // on a strict comparison sorts completely and keeps rows with equal keys
    // in their order, which is exactly what a stable sort gives.
    std::vector<std::string> keyTexts;
    std::vector<std::size_t> keyOfRow(static_cast<std::size_t>(num));
    std::unordered_map<std::string_view, std::size_t> keyOfCell;
    for (int row = 1; row <= num; ++row) {
        const std::string &cell = table.at(keyColumn, row);
        const auto [found, isNew] = keyOfCell.try_emplace(cell, keyTexts.size());
        if (isNew)
            keyTexts.push_back(KeyText(cell, separator));
        keyOfRow[static_cast<std::size_t>(row - 1)] = found->second;
    }
    std::vector<int> order(static_cast<std::size_t>(num));
    std::iota(order.begin(), order.end(), 1);
    const auto key = [&](int row) -> const std::string & {
        return keyTexts[keyOfRow[static_cast<std::size_t>(row - 1)]];
    };
    if (da == 0)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(b) < key(a); });

    // Move whole rows across columns 0 to 18 into the new order.
    constexpr int kMoved = 19;
    std::vector<std::string> rows(static_cast<std::size_t>(num) * kMoved);
    for (int row = 1; row <= num; ++row)
        for (int c = 0; c < kMoved; ++c)
            rows[static_cast<std::size_t>((row - 1) * kMoved + c)] = std::move(table.at(c, row));
    for (int position = 1; position <= num; ++position) {
        const int from = order[static_cast<std::size_t>(position - 1)];
        for (int c = 0; c < kMoved; ++c)
            table.at(c, position) =
                std::move(rows[static_cast<std::size_t>((from - 1) * kMoved + c)]);
    }
}

} // namespace drivolan
