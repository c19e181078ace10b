// drivolan: the desktop window. `--screenshot FILE.png [--replay FILE]
// [--select-rows INDEX,...]` saves a picture of the window after the replay's
// actions and the selection of grid rows instead of running it; `--compare
// NAME,...` fills the comparison first. `--data-dir DIR` keeps the user's own
// gearboxes in DIR. --help and --version work without a display.
#include <QApplication>
#include <QCommandLineParser>

#include <cstdlib>
#include <iostream>

#include "core/locale.h"
#include "ui/compare_page.h"
#include "ui/main_window.h"
#include "ui/screenshot.h"

namespace {

bool isSet(const char *variable) {
    const char *value = std::getenv(variable);
    return value && *value;
}

// The options, read by `app`; --help and --version print and exit here.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                  QStringLiteral("Save a picture of the window and exit."),
                                  QStringLiteral("FILE.png")};
    QCommandLineOption replay{QStringLiteral("replay"),
                              QStringLiteral("Perform the actions of FILE first."),
                              QStringLiteral("FILE")};
    QCommandLineOption selectRows{
        QStringLiteral("select-rows"),
        QStringLiteral("Select the grid rows of these index keys, separated by commas."),
        QStringLiteral("INDEX,...")};
    QCommandLineOption compare{
        QStringLiteral("compare"),
        QStringLiteral("Put these index keys and own gearboxes, separated by commas, in the "
                       "comparison."),
        QStringLiteral("NAME,...")};
    QCommandLineOption dataDir{
        QStringLiteral("data-dir"),
        QStringLiteral("Keep your own gearboxes in DIR (default: $XDG_DATA_HOME/drivolan)."),
        QStringLiteral("DIR")};

    explicit Options(const QCoreApplication &app) {
        parser.setApplicationDescription(QStringLiteral("Manual gearbox catalogue and calculator"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(screenshot);
        parser.addOption(replay);
        parser.addOption(selectRows);
        parser.addOption(compare);
        parser.addOption(dataDir);
        parser.process(app);
    }
};

void name(QCoreApplication &app) {
    app.setApplicationName(QStringLiteral("Drivolan"));
    app.setApplicationVersion(QStringLiteral("v20120808"));
}

} // namespace

int main(int argc, char *argv[]) {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        // The options are still read, so --help and --version need no display.
        QCoreApplication app(argc, argv);
        name(app);
        const Options options(app);
        std::cerr << "drivolan: no display found; run it under xvfb-run: xvfb-run -a drivolan\n";
        return 1;
    }
    QApplication app(argc, argv);
    name(app);
    QApplication::setDesktopFileName(QStringLiteral("org.drivolan.drivolan"));
    const Options options(app);
    const QCommandLineParser &parser = options.parser;
    if ((parser.isSet(options.replay) || parser.isSet(options.selectRows) ||
         parser.isSet(options.compare)) &&
        !parser.isSet(options.screenshot)) {
        std::cerr << "drivolan: --replay, --select-rows and --compare go with --screenshot\n";
        return 2;
    }

    drivolan::ui::MainWindow window(drivolan::LocaleDecimalSeparator(), nullptr,
                                    parser.value(options.dataDir).toStdString());
    // A picture shows the whole window whatever the screen.
    if (parser.isSet(options.screenshot))
        window.resize(drivolan::ui::MainWindow::kDesignSize);
    window.show();
    std::vector<drivolan::SetItem> items;
    for (const QString &name :
         parser.value(options.compare).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::string text = name.trimmed().toStdString();
        const bool own = !drivolan::FindCatalogueGearbox(window.form().Gear_Tables(), text) &&
                         window.comparePage()->store().find(text);
        items.push_back({text, own});
    }
    if (!items.empty())
        window.comparePage()->add(items);
    if (parser.isSet(options.screenshot))
        return drivolan::ui::TakeScreenshot(
            window, parser.value(options.screenshot), parser.value(options.replay),
            parser.value(options.selectRows).split(QLatin1Char(','), Qt::SkipEmptyParts));
    return QApplication::exec();
}
