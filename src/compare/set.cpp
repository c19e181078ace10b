/*
 * Keeps an ordered list of distinct gearboxes, each with a colour, and turns that list into
 * gearbox data. items_ and colours_ run in parallel, so add, remove and move change both alike.
 * ResolveSet looks each item up afresh, among the user's own gearboxes or in the catalogue; the
 * set itself holds no ratios.
 */
#include "compare/set.h"

#include <algorithm>

namespace drivolan {

bool ComparisonSet::contains(const SetItem &item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

bool ComparisonSet::add(SetItem item) {
    // Normalised before the checks, so that another spelling of a key is found to be a duplicate;
    // an own name is compared exactly.
    if (!item.own)
        item.name = NormalKey(item.name);
    if (item.name.empty() || full() || contains(item))
        return false;
    int colour = 0;
    // With colours 0, 1 and 3 in use the new item gets 2. At most seven items are here by now, so
    // the result stays within 0 to 7.
    while (std::find(colours_.begin(), colours_.end(), colour) != colours_.end())
        ++colour;
    items_.push_back(std::move(item));
    colours_.push_back(colour);
    return true;
}

void ComparisonSet::remove(std::size_t i) {
    if (i < items_.size()) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        colours_.erase(colours_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool ComparisonSet::move(std::size_t i, int by) {
    if (i >= items_.size() || (by < 0 && i == 0) || (by > 0 && i + 1 >= items_.size()) || by == 0)
        return false;
    const std::size_t other = by < 0 ? i - 1 : i + 1;
    std::swap(items_[i], items_[other]);
    std::swap(colours_[i], colours_[other]);
    return true;
}

const Gearbox *FindOwn(const std::vector<Gearbox> &own, std::string_view name) {
    const auto it =
        std::find_if(own.begin(), own.end(), [&](const Gearbox &box) { return box.name == name; });
    return it == own.end() ? nullptr : &*it;
}

std::vector<Gearbox> ResolveSet(const ComparisonSet &set, const std::vector<Gearbox> &own,
                                std::vector<std::string> *missing,
                                std::vector<std::size_t> *found) {
    std::vector<Gearbox> boxes;
    for (std::size_t i = 0; i < set.items().size(); ++i) {
        const SetItem &item = set.items()[i];
        std::optional<Gearbox> box;
        if (item.own) {
            if (const Gearbox *ownBox = FindOwn(own, item.name))
                box = *ownBox;
        } else {
            box = FindCatalogueGearbox(item.name, item.table, item.group);
        }
        if (box) {
            boxes.push_back(std::move(*box));
            // With the second of three items not found, this list gets 0 and 2.
            if (found)
                found->push_back(i);
        } else if (missing) {
            missing->push_back(item.name);
        }
    }
    return boxes;
}

} // namespace drivolan
