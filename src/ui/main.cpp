// drivolan: the desktop window. `--screenshot FILE.png [--replay FILE]
// [--select-rows INDEX,...]` saves a picture of the window after the replay's
// actions and the selection of grid rows instead of running it; `--compare
// NAME,...` fills the comparison first. `--data-dir DIR` keeps the user's own
// gearboxes in DIR. --help and --version work without a display; usage errors
// end with status 2, as drivolan-cli's do.
#include <QApplication>
#include <QCommandLineParser>

#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "core/locale.h"
#include "drivolan_version.h"
#include "script/streams.h"
#include "ui/compare_page.h"
#include "ui/main_window.h"
#include "ui/save_png.h"
#include "ui/screenshot.h"

namespace {

bool isSet(const char *variable) {
    const char *value = std::getenv(variable);
    return value && *value;
}

// The options of the program's arguments; --help and --version print and exit here.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                  QStringLiteral("Save a picture of the window and exit."),
                                  QStringLiteral("FILE.png")};
    QCommandLineOption replay{
        QStringLiteral("replay"),
        QStringLiteral("With --screenshot: perform the actions of FILE first."),
        QStringLiteral("FILE")};
    QCommandLineOption selectRows{
        QStringLiteral("select-rows"),
        QStringLiteral("With --screenshot: select the grid rows of these index keys, separated "
                       "by commas."),
        QStringLiteral("INDEX,...")};
    QCommandLineOption compare{
        QStringLiteral("compare"),
        QStringLiteral("With --screenshot: put these index keys and own gearboxes, separated by "
                       "commas, in the comparison."),
        QStringLiteral("NAME,...")};
    QCommandLineOption dataDir{
        QStringLiteral("data-dir"),
        QStringLiteral("Keep your own gearboxes in DIR (default: $XDG_DATA_HOME/drivolan)."),
        QStringLiteral("DIR")};
    bool refused = false; // a usage error, already reported

    Options() {
        parser.setApplicationDescription(QStringLiteral("Manual gearbox catalogue and calculator"));
        const QCommandLineOption help = parser.addHelpOption();
        const QCommandLineOption version = parser.addVersionOption();
        parser.addOption(screenshot);
        parser.addOption(replay);
        parser.addOption(selectRows);
        parser.addOption(compare);
        parser.addOption(dataDir);
        if (!parser.parse(QCoreApplication::arguments())) {
            refuse(parser.errorText().toStdString());
            return;
        }
        if (parser.isSet(help))
            parser.showHelp(0);
        if (parser.isSet(version))
            parser.showVersion();
        if (!parser.positionalArguments().isEmpty()) {
            refuse("unexpected argument '" + parser.positionalArguments().front().toStdString() +
                   "'");
            return;
        }
        if ((parser.isSet(replay) || parser.isSet(selectRows) || parser.isSet(compare)) &&
            !parser.isSet(screenshot)) {
            refuse("--replay, --select-rows and --compare go with --screenshot");
            return;
        }
    }

    void refuse(const std::string &message) {
        std::cerr << "drivolan: " << message << "\nRun with --help for more information.\n";
        refused = true;
    }
};

void name(QCoreApplication &app) {
    app.setApplicationName(QStringLiteral("Drivolan"));
    app.setApplicationVersion(QString::fromLatin1(drivolan::kVersionText));
}

// The value of a file name option as the system's bytes, as given in `argv`
// (`--name VALUE` or `--name=VALUE`; the last one counts): Qt's own copy of the
// arguments replaces bytes that are not UTF-8.
std::string fileOption(int argc, char **argv, const QCommandLineParser &parser,
                       const QCommandLineOption &option) {
    if (!parser.isSet(option))
        return {};
    const std::string name = "--" + option.names().front().toStdString();
    std::string value = drivolan::ui::FileNameBytes(parser.value(option));
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--")
            break;
        if (argument == name && i + 1 < argc)
            value = argv[++i];
        else if (argument.starts_with(name + "="))
            value = argument.substr(name.size() + 1);
    }
    return value;
}

} // namespace

int main(int argc, char *argv[]) {
    drivolan::ReserveStandardDescriptors();
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        // The options are still read, so --help and --version need no display.
        QCoreApplication app(argc, argv);
        name(app);
        const Options options;
        if (options.refused)
            return 2;
        std::cerr << "drivolan: no display found; run it under xvfb-run: xvfb-run -a drivolan\n";
        return 1;
    }
    QApplication app(argc, argv);
    name(app);
    QApplication::setDesktopFileName(QStringLiteral("org.drivolan.drivolan"));
    const Options options;
    if (options.refused)
        return 2;
    const QCommandLineParser &parser = options.parser;

    // The folder of the user's gearboxes: there must be one, and a folder.
    std::string dataDir;
    try {
        dataDir = drivolan::DataFolder(fileOption(argc, argv, parser, options.dataDir)).string();
    } catch (const drivolan::StoreError &e) {
        std::cerr << "drivolan: " << e.message() << '\n';
        return 2;
    }
    drivolan::DiagnosticOutput diagnostics(STDERR_FILENO);
    std::ostream err(&diagnostics);
    drivolan::ui::MainWindow window(drivolan::LocaleDecimalSeparator(), nullptr, dataDir);
    const bool screenshot = parser.isSet(options.screenshot);
    // Nobody is there to close a message box: messages go to standard error
    // and the picture is taken all the same.
    if (screenshot)
        window.showError = [&err](const QString &text) {
            for (const QString &line : text.split(QLatin1Char('\n')))
                err << "drivolan: " << line.toStdString() << std::endl;
        };
    // A picture shows the whole window whatever the screen.
    if (screenshot)
        window.resize(drivolan::ui::MainWindow::kDesignSize);
    window.show();
    if (parser.isSet(options.compare)) {
        std::vector<drivolan::SetItem> items;
        // Every item counts, blank ones too, so that a slip is named.
        for (const QString &name : parser.value(options.compare).split(QLatin1Char(','))) {
            const std::string text = name.trimmed().toStdString();
            const bool own =
                !drivolan::FindCatalogueGearbox(text) && window.comparePage()->store().find(text);
            items.push_back({text, own});
        }
        window.comparePage()->add(items);
    }
    if (screenshot) {
        return drivolan::ui::TakeScreenshot(
            window, fileOption(argc, argv, parser, options.screenshot),
            fileOption(argc, argv, parser, options.replay),
            parser.value(options.selectRows).split(QLatin1Char(','), Qt::SkipEmptyParts), err);
    }
    return QApplication::exec();
}
