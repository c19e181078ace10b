// The JSON reader of the files in the user's data folder, shared by the file
// of own gearboxes and those of the performance page's engines and cars.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace drivolan {

// The document of a file's text, read iteratively: lists and objects nested
// at most kMaxGearboxFileDepth deep, no member named twice in one object, no
// number beyond a double's range. Throws StoreError "WHERE: not valid JSON:
// ..." naming the place.
nlohmann::ordered_json ParseUserJson(std::string_view text, const std::string &where);

} // namespace drivolan
