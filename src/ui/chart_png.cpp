// A loadable module that writes the gear chart as a PNG picture, the core's
// scene of it painted as the window paints it, without any display.
// drivolan-cli loads it only for `chart --format png`, so that its other
// commands start without Qt.
#include <QBuffer>
#include <QGuiApplication>

#include "core/chart_module.h"
#include "ui/chart_picture.h"
#include "ui/save_png.h"

#define DRIVOLAN_EXPORT extern "C" __attribute__((visibility("default")))

DRIVOLAN_EXPORT const char *drivolan_chart_module_version() {
    return drivolan::kChartModuleVersion;
}

DRIVOLAN_EXPORT bool drivolan_write_chart_png(const drivolan::Chart *chart, const std::string *path,
                                              std::string *error) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "drivolan-cli";
    char *argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    const drivolan::Problem problem = drivolan::ui::SavePng(
        drivolan::ui::ChartImage(*chart, QSize(static_cast<int>(drivolan::kChartPictureWidth),
                                               static_cast<int>(drivolan::kChartPictureHeight))),
        *path);
    *error = problem.value_or(std::string());
    return !problem;
}

// Both sides of the module's boundary declare its functions alike.
static_assert(
    std::is_same_v<decltype(drivolan_chart_module_version), drivolan::ChartModuleVersion>);
static_assert(std::is_same_v<decltype(drivolan_write_chart_png), drivolan::ChartModuleWrite>);
