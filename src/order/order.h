// Ordering: the overall ratio of every gear of every row of a working copy,
// and the ordering of its rows by one of 15 keys in either direction.
#pragma once

#include <string>
#include <string_view>

#include "stores/stores.h"

namespace drivolan {

inline constexpr int kSortKeyCount = 15;

// The caption of each sort key, as shown beside its choice.
inline constexpr std::string_view kSortCaptions[kSortKeyCount] = {
    "Equal Ratios",    "Model, Index",    "1-st Gear Ratio", "1-st Gear Speed", "2-nd Gear Ratio",
    "2-nd Gear Speed", "3-rd Gear Ratio", "3-rd Gear Speed", "4-th Gear Ratio", "4-th Gear Speed",
    "5-th Gear Ratio", "5-th Gear Speed", "6-st Gear Ratio", "6-st Gear Speed", "Final Gear Ratio"};

// The table column whose cells give each sort key.
inline constexpr int kSortColumns[kSortKeyCount] = {0, 1,  3, 13, 4, 14, 5, 15,
                                                    6, 16, 7, 17, 8, 18, 9};

// Fills columns 12 to 18 of rows 1 to num with the overall ratio of the gear in
// columns 2 to 8 (1 / (gear x final drive), five decimals).
void TotalGearboxRatios(int num, GearString &table, char separator);

// The key text of a cell: the quotient of a tooth-count cell as a number text,
// any other cell unchanged.
std::string KeyText(const std::string &cell, char separator);

// Orders rows 1 to num by sort key col, ascending for da 0 and descending for
// da 1; the order is that of an exchange sort of adjacent rows with strict
// comparisons, so rows with equal keys keep their order.
void SortGearbox(int num, int col, int da, GearString &table, char separator);

} // namespace drivolan
