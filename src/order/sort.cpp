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

    // Move whole rows across columns 0 to 18 into the new order. Only the
    // rows that change place move: the rows they replace are exactly the rows
    // that move, so each is held aside (slot) until its new place is written.
    std::vector<int> moving;
    std::vector<std::size_t> slot(static_cast<std::size_t>(num) + 1);
    for (int position = 1; position <= num; ++position) {
        if (order[static_cast<std::size_t>(position - 1)] != position) {
            slot[static_cast<std::size_t>(position)] = moving.size();
            moving.push_back(position);
        }
    }
    constexpr int kMoved = 19;
    std::vector<std::string> held(moving.size());
    for (int c = 0; c < kMoved; ++c) {
        for (std::size_t i = 0; i < moving.size(); ++i)
            held[i] = std::move(table.at(c, moving[i]));
        for (const int position : moving) {
            const int from = order[static_cast<std::size_t>(position - 1)];
            table.at(c, position) = std::move(held[slot[static_cast<std::size_t>(from)]]);
        }
    }
}

} // namespace drivolan
