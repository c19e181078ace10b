// Arbitrary bytes as a replay script, each line read and performed as
// drivolan-cli's replay does: a line that cannot be read or an action that
// the window cannot perform ends the script with a script error naming the
// line; a failing handler gives one of the three number messages and the
// script goes on; a dump is one JSON object whatever bytes the texts hold,
// with a grid of 257 rows of 34 texts; no script changes a built-in table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "calc/number.h"
#include "checks.h"
#include "core/events.h"
#include "script/dump.h"
#include "script/script.h"
#include "started_window.h"

namespace {

using namespace drivolan;

[[noreturn]] void fault(const char *what, std::string_view detail) {
    std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

fuzz::StartedWindow &started() {
    static fuzz::StartedWindow window;
    return window;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Performs one line; false when the script ends there.
bool performLine(TForm_Main &form, std::string_view line, int lineNumber) {
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    std::optional<Action> action;
    try {
        action = ParseLine(line, lineNumber);
    } catch (const ScriptError &e) {
        if (!startsWith(e.what(), where))
            fault("a script error that names no line:", e.what());
        return false;
    }
    if (!action)
        return true;
    if (action->verb == Action::Verb::Dump) {
        fuzz::CheckOutputLine(DumpLine(Dump(form)));
        return true;
    }
    try {
        Perform(form, *action);
    } catch (const ActionError &) {
        return false;
    } catch (const NumberError &e) {
        if (!fuzz::IsHandlerMessage(form, e.what()))
            fault("an unexpected error message:", e.what());
        fuzz::CheckOutputLine(DumpLine({{"error", ErrorBoxText(e.what())}}));
    }
    return !form.closed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TForm_Main &form = started().fresh();
    std::string_view script(reinterpret_cast<const char *>(data), size);
    for (int lineNumber = 1; !script.empty(); ++lineNumber) {
        const std::size_t end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        if (!performLine(form, line, lineNumber))
            break;
    }
    return 0;
}
