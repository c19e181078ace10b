// The Find Gearbox and Compare Gearboxes pages as JSON objects, one member a
// control under its name, as Dump writes the catalogue page.
#pragma once

#include <nlohmann/json.hpp>

#include "app/window.h"

namespace drivolan {

nlohmann::ordered_json DumpFind(const Window &window);
nlohmann::ordered_json DumpCompare(const Window &window);

} // namespace drivolan
