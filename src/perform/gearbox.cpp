#include "perform/gearbox.h"

namespace drivolan::perform {

double RatioOf(const std::string &text) {
    if (!IsRatioText(text))
        throw InputError("'" + text +
                         "' is not a ratio above zero (a number such as 3.545 or "
                         "tooth counts such as 39/11)");
    return static_cast<double>(RatioValue(text));
}

GearSet FromGearbox(const Gearbox &box) {
    GearSet set;
    set.name = box.name;
    for (const std::string &ratio : box.gears)
        if (!ratio.empty())
            set.ratios.push_back(RatioOf(ratio));
    set.finalDrive = RatioOf(box.finalDrive);
    return set;
}

Candidate OwnCandidate(const Gearbox &box) {
    Candidate c;
    c.box = FromGearbox(box);
    c.own = true;
    c.family = NormalKey(box.base).substr(0, 3);
    return c;
}

} // namespace drivolan::perform
