// `drivolan --screenshot FILE.png [--replay FILE] [--select-rows INDEX,...]`:
// performs the actions of a replay file on the real window, selects the grid
// rows of the given index keys (the rows the gear chart shows), then saves a
// picture of the whole window.
#pragma once

#include <QString>
#include <QStringList>

namespace drivolan::ui {

class MainWindow;

// Returns the exit status: 0 when the picture is saved, 1 when a file cannot
// be read or written, 2 when the replay holds an action the window cannot
// perform. A number error during the replay shows nothing; the replay goes on.
int TakeScreenshot(MainWindow &window, const QString &pngPath, const QString &replayPath,
                   const QStringList &selectRows = {});

} // namespace drivolan::ui
