// `drivolan --screenshot FILE.png [--replay FILE] [--select-rows INDEX,...]`:
// performs the actions of a replay file on the real window, selects the grid
// rows of the given index keys (the rows the gear chart shows), then saves a
// picture of the whole window.
#pragma once

#include <QStringList>

#include <iosfwd>
#include <string>

namespace drivolan::ui {

class MainWindow;

// The file names are the system's bytes; an empty replay name performs
// nothing. A handler error during the replay is written to `err` as the line
// `drivolan-cli replay` prints for it, and the replay goes on. Returns the
// exit status: 0 when the picture is saved, 1 when the replay file cannot be
// opened or the picture cannot be written, 2 when the replay holds a line
// that cannot be read or an action the window cannot perform.
int TakeScreenshot(MainWindow &window, const std::string &pngPath, const std::string &replayPath,
                   const QStringList &selectRows, std::ostream &err);

} // namespace drivolan::ui
