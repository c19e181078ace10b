#include <istream>
#include <ostream>

#include "calc/number.h"
#include "cli/commands.h"
#include "script/dump.h"
#include "script/script.h"
#include "core/events.h"

namespace drivolan {

int RunReplay(std::istream &in, std::ostream &out, std::ostream &err, char separator) {
    TForm_Main form;
    form.DecimalSeparator = separator;
    try {
        form.FormCreate();
    } catch (const NumberError &e) {
        out << DumpLine({{"error", ErrorBoxText(e.what())}}) << '\n';
    }
    form.FormShow();

    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        try {
            const std::optional<Action> action = ParseLine(line, lineNumber);
            if (!action)
                continue;
            if (action->verb == Action::Verb::Dump) {
                out << DumpLine(Dump(form)) << '\n';
                continue;
            }
            try {
                Perform(form, *action);
            } catch (const ActionError &e) {
                throw ScriptError("line " + std::to_string(lineNumber) + ": " + e.what());
            } catch (const NumberError &e) {
                out << DumpLine({{"error", ErrorBoxText(e.what())}}) << '\n';
            }
            if (form.closed)
                return 0;
        } catch (const ScriptError &e) {
            out.flush();
            err << "drivolan-cli replay: " << e.what() << '\n';
            return 2;
        }
    }
    return 0;
}

} // namespace drivolan
