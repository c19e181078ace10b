#include "script/run.h"

#include "calc/number.h"
#include "core/events.h"
#include "script/dump.h"
#include "script/page_dump.h"

namespace drivolan {
namespace {

std::string errorLine(const MessageError &error) {
    return DumpLine({{"error", ErrorBoxMessage(error)}});
}

} // namespace

bool StartWindow(Window &window, const ScriptOutput &output) {
    try {
        window.Start();
    } catch (const NumberError &e) {
        return output.write(errorLine(e), 0);
    }
    return true;
}

void Perform(Window &window, const Action &action) {
    switch (action.verb) {
    case Action::Verb::Type:
        return TypeText(window, action.name, action.text);
    case Action::Verb::Pick:
        return PickItem(window, action.name, action.text);
    case Action::Verb::Click:
        return ClickControl(window, action.name);
    case Action::Verb::Select:
        return SelectItem(window, action.name, action.index);
    case Action::Verb::Focus:
        return MoveFocus(window, action.name);
    case Action::Verb::Page:
        return ShowPage(window, action.name, action.text);
    case Action::Verb::Separator:
        return ChangeSeparator(window, action.name[0]);
    case Action::Verb::OpenFound:
        OpenFound(window, action.index);
        return;
    case Action::Verb::RelativesFound:
        ShowRelatives(window, action.index);
        return;
    case Action::Verb::AddCompare: {
        std::vector<int> items{action.index};
        items.insert(items.end(), action.more.begin(), action.more.end());
        return AddToComparison(window, action.name, items);
    }
    case Action::Verb::Dump:
        return;
    }
}

std::string DumpText(const Window &window, const Action &action) {
    if (action.text == kDumpFind)
        return DumpLine(DumpFind(window));
    if (action.text == kDumpCompare)
        return DumpLine(DumpCompare(window));
    if (action.text == kDumpPerform)
        return DumpLine(DumpPerform(window));
    if (action.text == kDumpTyres)
        return DumpLine(DumpTyres(window));
    return DumpLine(Dump(window.catalogue));
}

ScriptEnd RunScript(Window &window, ScriptReader &reader, const ScriptOutput &output,
                    bool closing) {
    std::string line;
    while (reader.next(line)) {
        const std::uint64_t number = reader.lineNumber();
        const std::optional<Action> action = ParseLine(line, number);
        if (!action)
            continue;
        if (action->verb == Action::Verb::Dump) {
            if (output.dumps && !output.write(DumpText(window, *action), number))
                return ScriptEnd::kStopped;
            continue;
        }
        try {
            Perform(window, *action);
        } catch (const ActionError &e) {
            throw ScriptError("line " + std::to_string(number) + ": " + e.message());
        } catch (const MessageError &e) {
            // A failing handler, or a change of the comparison or of the own
            // gearboxes refused: the window's error box.
            if (!output.write(errorLine(e), number))
                return ScriptEnd::kStopped;
        }
        if (closing && window.catalogue.closed)
            return ScriptEnd::kClosed;
    }
    return ScriptEnd::kDone;
}

} // namespace drivolan
