#include "ui/screenshot.h"

#include <QPixmap>

#include <fcntl.h>
#include <istream>
#include <ostream>
#include <system_error>
#include <unistd.h>

#include "calc/number.h"
#include "core/events.h"
#include "script/dump.h"
#include "script/script.h"
#include "script/streams.h"
#include "ui/main_window.h"
#include "ui/save_png.h"

namespace drivolan::ui {
namespace {

// Performs every action but `dump`; returns false after printing the first
// line that cannot be read or performed.
bool replay(TForm_Main &form, std::istream &in, std::ostream &err) {
    ScriptReader script(in);
    std::string line;
    try {
        while (script.next(line)) {
            const std::optional<Action> action = ParseLine(line, script.lineNumber());
            if (!action || action->verb == Action::Verb::Dump)
                continue;
            try {
                Perform(form, *action);
            } catch (const NumberError &e) {
                err << DumpLine({{"error", ErrorBoxText(e.message())}}) << std::endl;
            } catch (const ActionError &e) {
                throw ScriptError("line " + std::to_string(script.lineNumber()) + ": " +
                                  e.message());
            }
        }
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
        const bool performed = replay(window.form(), in, err);
        ::close(descriptor);
        if (!performed)
            return 2;
    }
    window.selectGridRows(selectRows);
    window.refresh();
    const std::string error = SavePng(window.grab().toImage(), pngPath);
    if (!error.empty()) {
        err << "drivolan: cannot write " << pngPath << ": " << error << std::endl;
        return 1;
    }
    return 0;
}

} // namespace drivolan::ui
