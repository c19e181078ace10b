// `drivolan --screenshot FILE.png [--replay FILE]`: performs the actions of a
// replay file on the real window, then saves a picture of the whole window.
#pragma once

#include <QString>

namespace drivolan::ui {

class MainWindow;

// Returns the exit status: 0 when the picture is saved, 1 when a file cannot
// be read or written, 2 when the replay holds an action the window cannot
// perform. A number error during the replay shows nothing; the replay goes on.
int TakeScreenshot(MainWindow &window, const QString &pngPath, const QString &replayPath);

} // namespace drivolan::ui
