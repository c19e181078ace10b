// The comparison set: up to eight gearboxes, each named by its index key or
// by the user's own name, never by a grid row, so that it keeps the same
// gearboxes across loads, re-orders and page changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compare/gearbox.h"

namespace drivolan {

inline constexpr std::size_t kMaxCompared = 8;

struct SetItem {
    std::string name; // index key (normalised) or own name
    bool own = false;
    // A catalogue row picked from a table: the table and the row's group, so
    // that the set keeps that very row (see FindCatalogueGearbox).
    int table = -1;
    std::string group{};
    bool operator==(const SetItem &) const = default;
};

class ComparisonSet {
public:
    const std::vector<SetItem> &items() const { return items_; }
    // The colour of item i: a place from 0 to kMaxCompared - 1 in the chart's
    // palette, given when the item joins (the first free one) and kept while
    // it stays, whatever moves or leaves around it.
    int colour(std::size_t i) const { return colours_[i]; }
    bool contains(const SetItem &item) const;
    bool full() const { return items_.size() >= kMaxCompared; }
    // Adds at the end; false when it is there already or the set is full.
    bool add(SetItem item);
    void remove(std::size_t i);
    // Moves item i one place up (-1) or down (+1); false at either end.
    bool move(std::size_t i, int by);
    void clear() {
        items_.clear();
        colours_.clear();
    }

private:
    std::vector<SetItem> items_;
    std::vector<int> colours_;
};

// The gearboxes of the set: catalogue keys looked up in the built-in tables,
// own names in `own`. Items that cannot be found (an own gearbox removed
// meanwhile) are left out and named in `missing`; `found` takes the place in
// the set of each gearbox returned.
std::vector<Gearbox> ResolveSet(const ComparisonSet &set, const std::vector<Gearbox> &own,
                                std::vector<std::string> *missing = nullptr,
                                std::vector<std::size_t> *found = nullptr);

// The own gearbox of that name, or nothing.
const Gearbox *FindOwn(const std::vector<Gearbox> &own, std::string_view name);

} // namespace drivolan
