// The whole state of the window as one JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/form.h"

namespace drivolan {

nlohmann::ordered_json Dump(const TForm_Main &form);

// The same without the grid's cells and the view buffer ("G" and
// "Gear_View"): every control, for a front end that reads the cells itself.
nlohmann::ordered_json DumpControls(const TForm_Main &form);

// One line of JSON; bytes that are not UTF-8 are replaced, never refused.
std::string DumpLine(const nlohmann::ordered_json &value);

// "#RRGGBB"
std::string ColorText(Rgb color);

} // namespace drivolan
