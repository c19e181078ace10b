// drivolan: the desktop window. `--screenshot FILE.png [--replay FILE]
// [--select-rows INDEX,...]` saves a picture of the window after the replay's
// actions and the selection of grid rows instead of running it.
#include <QApplication>
#include <QCommandLineParser>

#include <cstdlib>
#include <iostream>

#include "core/locale.h"
#include "ui/main_window.h"
#include "ui/screenshot.h"

namespace {

bool isSet(const char *variable) {
    const char *value = std::getenv(variable);
    return value && *value;
}

} // namespace

int main(int argc, char *argv[]) {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::cerr << "drivolan: no display found; run it under xvfb-run: xvfb-run -a drivolan\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Drivolan"));
    QApplication::setApplicationVersion(QStringLiteral("v20120808"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Manual gearbox catalogue and calculator"));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window and exit."),
                                        QStringLiteral("FILE.png"));
    const QCommandLineOption replay(QStringLiteral("replay"),
                                    QStringLiteral("Perform the actions of FILE first."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption selectRows(
        QStringLiteral("select-rows"),
        QStringLiteral("Select the grid rows of these index keys, separated by commas."),
        QStringLiteral("INDEX,..."));
    parser.addOption(screenshot);
    parser.addOption(replay);
    parser.addOption(selectRows);
    parser.process(app);
    if ((parser.isSet(replay) || parser.isSet(selectRows)) && !parser.isSet(screenshot)) {
        std::cerr << "drivolan: --replay and --select-rows go with --screenshot\n";
        return 2;
    }

    drivolan::ui::MainWindow window(drivolan::LocaleDecimalSeparator());
    window.show();
    if (parser.isSet(screenshot))
        return drivolan::ui::TakeScreenshot(
            window, parser.value(screenshot), parser.value(replay),
            parser.value(selectRows).split(QLatin1Char(','), Qt::SkipEmptyParts));
    return QApplication::exec();
}
