#include "compare/set.h"

#include <algorithm>

namespace drivolan {

bool ComparisonSet::contains(const SetItem &item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

bool ComparisonSet::add(SetItem item) {
    if (!item.own)
        item.name = NormalKey(item.name);
    if (item.name.empty() || full() || contains(item))
        return false;
    items_.push_back(std::move(item));
    return true;
}

void ComparisonSet::remove(std::size_t i) {
    if (i < items_.size())
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool ComparisonSet::move(std::size_t i, int by) {
    if (i >= items_.size() || (by < 0 && i == 0) || (by > 0 && i + 1 >= items_.size()) || by == 0)
        return false;
    std::swap(items_[i], items_[by < 0 ? i - 1 : i + 1]);
    return true;
}

const Gearbox *FindOwn(const std::vector<Gearbox> &own, std::string_view name) {
    const auto it =
        std::find_if(own.begin(), own.end(), [&](const Gearbox &box) { return box.name == name; });
    return it == own.end() ? nullptr : &*it;
}

std::vector<Gearbox> ResolveSet(const ComparisonSet &set, const GearTables &tables,
                                const std::vector<Gearbox> &own,
                                std::vector<std::string> *missing) {
    std::vector<Gearbox> boxes;
    for (const SetItem &item : set.items()) {
        if (item.own) {
            if (const Gearbox *box = FindOwn(own, item.name))
                boxes.push_back(*box);
            else if (missing)
                missing->push_back(item.name);
        } else if (auto box = FindCatalogueGearbox(tables, item.name, item.table, item.group)) {
            boxes.push_back(std::move(*box));
        } else if (missing) {
            missing->push_back(item.name);
        }
    }
    return boxes;
}

} // namespace drivolan
