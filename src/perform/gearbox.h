// The comparison library's gearboxes (catalogue rows and the user's own, with
// ratios as texts) as gearboxes of the model, shared by drivolan-cli and the
// window's Performance page.
#pragma once

#include <string>

#include "compare/gearbox.h"
#include "perform/rank.h"

namespace drivolan::perform {

// The value of a ratio text (tooth counts "39/11" or a decimal "3.545");
// throws InputError for a text that is not a ratio above zero.
double RatioOf(const std::string &text);

// The model's gearbox of a comparison gearbox: its gears that exist, first
// first, and its final drive, named as the gearbox. Throws InputError.
GearSet FromGearbox(const Gearbox &box);

// One of the user's own gearboxes as a candidate of a ranking, of the family
// of the index it was made from. Throws InputError.
Candidate OwnCandidate(const Gearbox &box);

} // namespace drivolan::perform
