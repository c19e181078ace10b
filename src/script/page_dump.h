// The Find Gearbox, Compare Gearboxes and Performance pages as JSON objects,
// one member a control under its name, as Dump writes the catalogue page.
#pragma once

#include <nlohmann/json.hpp>

#include "app/window.h"

namespace drivolan {

nlohmann::ordered_json DumpFind(const Window &window);
// `withGroups` names a row of the catalogue with its group where its index
// stands in two groups, as the window's page shows it (the replay's `dump
// compare` names them without).
nlohmann::ordered_json DumpCompare(const Window &window, bool withGroups = false);
// The tyres part of the Compare page: the odometer over a distance and the
// sizes within the tolerance of tyre A (ShowTyres).
nlohmann::ordered_json DumpTyres(const Window &window);
// The Performance page's state as its session writes it (the fields by their
// controls' names, their messages, the figures of the comparison set, the
// ranking's first rows, the saved engines and cars), then what the page
// shows beside it: the items of "Rank by", "More", the figures table and the
// ranking's table as texts, the ranking's chosen rows.
nlohmann::ordered_json DumpPerform(const Window &window);

} // namespace drivolan
