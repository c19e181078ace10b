// The chart picture module, loaded only for `chart --format png`, so that the
// other commands start without loading Qt.
#pragma once

#include <string>

#include "core/chart_module.h"

namespace drivolan {

// Loads the module at `path` and checks that it comes from this build. Returns
// its write function, or nothing with the reason in `error`. The module stays
// loaded: Qt keeps state until the process ends.
ChartModuleWrite *LoadChartModule(const std::string &path, std::string &error);

// Writes the chart's picture with the module beside the program; returns an
// error message, or nothing when the file is written.
Problem WriteChartPicture(const Chart &chart, const std::string &path);

} // namespace drivolan
