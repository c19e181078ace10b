// A loadable module that writes the gear chart as a PNG picture, drawn as the
// window draws it, without any display. drivolan-cli loads it only for
// `chart --format png`, so that its other commands start without Qt.
#include <QGuiApplication>

#include "ui/chart_picture.h"

extern "C" __attribute__((visibility("default"))) bool
drivolan_write_chart_png(const drivolan::Chart *chart, const char *path) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "drivolan-cli";
    char *argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    return drivolan::ui::ChartImage(*chart, QSize(1100, 640)).save(QString::fromUtf8(path), "PNG");
}
