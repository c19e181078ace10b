#include <istream>
#include <ostream>

#include "calc/number.h"
#include "cli/commands.h"
#include "core/events.h"
#include "script/dump.h"
#include "script/script.h"

namespace drivolan {

int RunReplay(std::istream &in, std::ostream &out, std::ostream &err, char separator) {
    TForm_Main form;
    form.DecimalSeparator = separator;
    try {
        form.FormCreate();
    } catch (const NumberError &e) {
        out << DumpLine({{"error", ErrorBoxText(e.message())}}) << '\n';
    }
    form.FormShow();

    ScriptReader script(in);
    std::string line;
    try {
        while (out && script.next(line)) {
            const std::optional<Action> action = ParseLine(line, script.lineNumber());
            if (!action)
                continue;
            if (action->verb == Action::Verb::Dump) {
                out << DumpLine(Dump(form)) << '\n';
                continue;
            }
            try {
                Perform(form, *action);
            } catch (const ActionError &e) {
                throw ScriptError("line " + std::to_string(script.lineNumber()) + ": " +
                                  e.message());
            } catch (const NumberError &e) {
                out << DumpLine({{"error", ErrorBoxText(e.message())}}) << '\n';
            }
            if (form.closed)
                break;
        }
    } catch (const ScriptError &e) {
        out.flush();
        err << "drivolan-cli replay: " << e.message() << '\n';
        return 2;
    }
    // A failed write ends the replay; the caller reports it.
    return out ? 0 : 1;
}

} // namespace drivolan
