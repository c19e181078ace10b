#include "ui/screenshot.h"

#include <QFile>
#include <QPixmap>
#include <QTextStream>

#include <iostream>

#include "calc/number.h"
#include "core/events.h"
#include "script/script.h"
#include "ui/main_window.h"

namespace drivolan::ui {
namespace {

// Performs every action but `dump`; returns false after printing the first
// action that cannot be read or performed.
bool replay(TForm_Main &form, QTextStream &in) {
    int lineNumber = 0;
    while (!in.atEnd()) {
        const std::string line = in.readLine().toStdString();
        ++lineNumber;
        try {
            const std::optional<Action> action = ParseLine(line, lineNumber);
            if (!action || action->verb == Action::Verb::Dump)
                continue;
            Perform(form, *action);
        } catch (const NumberError &) {
            continue;
        } catch (const ScriptError &e) {
            std::cerr << "drivolan: " << e.what() << '\n';
            return false;
        } catch (const ActionError &e) {
            std::cerr << "drivolan: line " << lineNumber << ": " << e.what() << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

int TakeScreenshot(MainWindow &window, const QString &pngPath, const QString &replayPath,
                   const QStringList &selectRows) {
    if (!replayPath.isEmpty()) {
        QFile file(replayPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::cerr << "drivolan: cannot read " << replayPath.toStdString() << ": "
                      << file.errorString().toStdString() << '\n';
            return 1;
        }
        QTextStream in(&file);
        if (!replay(window.form(), in))
            return 2;
    }
    window.selectGridRows(selectRows);
    window.refresh();
    if (!window.grab().save(pngPath, "PNG")) {
        std::cerr << "drivolan: cannot write " << pngPath.toStdString() << '\n';
        return 1;
    }
    return 0;
}

} // namespace drivolan::ui
