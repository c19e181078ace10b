// The interface of the chart picture module: drivolan-cli loads it with dlopen
// and the window's build makes it. Both sides are compiled with the same
// version text; drivolan-cli calls nothing in a module whose text differs,
// since a module of another build may lay out a Chart differently.
#pragma once

#include <string>

#include "core/chart.h"
#include "core/chart_module_version.h"

namespace drivolan {

inline constexpr const char *kChartModuleFile = "drivolan_chart_png.so";

// const char *drivolan_chart_module_version(): the module's version text.
inline constexpr const char *kChartModuleVersionSymbol = "drivolan_chart_module_version";
using ChartModuleVersion = const char *();

// bool drivolan_write_chart_png(const Chart *, const std::string *path,
// std::string *error): writes the PNG picture to the file `path` (the
// system's bytes); on failure false and the reason in `error`.
inline constexpr const char *kChartModuleWriteSymbol = "drivolan_write_chart_png";
using ChartModuleWrite = bool(const Chart *, const std::string *, std::string *);

// The version text of this build: the project's version, a digest of the
// interface's headers, the compiler and the sanitizers.
inline constexpr const char *kChartModuleVersion =
    DRIVOLAN_CHART_MODULE_VERSION " " __VERSION__
#ifdef __SANITIZE_ADDRESS__
                                  " address-sanitizer"
#endif
    ;

} // namespace drivolan
