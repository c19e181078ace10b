// The entries of the entry list and the four categories that group them. Each
// entry binds a list text to the table it loads and the arguments of the load.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "catalogue/catalogue.h"

namespace drivolan {

struct Entry {
    std::string_view listEntry; // the text of the entry list that selects it
    int T;                      // 1 gearbox family, 2 vehicle model, 3 specific or sport version
    std::string_view GIndex;    // the label shown in grid cell (0, 0) and in the model label
    int W, P, D;                // default tyre: width, profile, wheel
    int N;                      // rows of the table
    std::string_view GCapacity; // lubricant capacity in litres, shown for families only
    TableKey table;
};

// All 41 entries in the order of the dispatch, which is also category order.
extern const std::array<Entry, kTableCount> kEntries;

struct Category {
    std::string_view text;
    std::span<const Entry> entries; // the items of the entry list, in order
    std::string_view defaultEntry;
};

extern const std::array<Category, 4> kCategories;

} // namespace drivolan
