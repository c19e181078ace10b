#include "ui/screenshot.h"

#include <QCoreApplication>

#include <QPixmap>

#include <fcntl.h>
#include <istream>
#include <ostream>
#include <system_error>
#include <unistd.h>

#include "script/run.h"
#include "script/streams.h"
#include "ui/main_window.h"
#include "ui/save_png.h"

namespace drivolan::ui {
namespace {

// Performs every action but `dump`; returns false after printing the first
// line that cannot be read or performed.
bool replay(Window &window, std::istream &in, std::ostream &err) {
    ScriptReader script(in);
    // The picture is the output: only the failures of handlers are written.
    const ScriptOutput output{[&err](const std::string &line, std::uint64_t) {
                                  err << line << std::endl;
                                  return true;
                              },
                              false};
    try {
        RunScript(window, script, output, false);
    } catch (const ScriptError &e) {
        err << "drivolan: " << e.message() << std::endl;
        return false;
    }
    return true;
}

} // namespace

int TakeScreenshot(MainWindow &window, const std::string &pngPath, const std::string &replayPath,
                   const QStringList &selectRows, std::ostream &err) {
    if (!replayPath.empty()) {
        const int descriptor = ::open(replayPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            err << "drivolan: cannot read " << replayPath << ": "
                << std::generic_category().message(errno) << std::endl;
            return 1;
        }
        DescriptorInput input(descriptor);
        std::istream in(&input);
        // One event of the window, so that the views take the new state as
        // they do after a user's event.
        bool performed = false;
        window.run([&] { performed = replay(window.window(), in, err); });
        ::close(descriptor);
        if (!performed)
            return 2;
    }
    window.selectGridRows(selectRows);
    window.refresh();
    // The layouts settle (the bands' heights follow the window's width) before
    // the picture is taken.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (const Problem error = SavePng(window.grab().toImage(), pngPath)) {
        err << "drivolan: cannot write " << pngPath << ": " << *error << std::endl;
        return 1;
    }
    return 0;
}

} // namespace drivolan::ui
