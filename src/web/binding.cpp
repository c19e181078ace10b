// The JavaScript binding of the WebAssembly module: the window's state and
// its user events, for the web page and for the replay under Node.
//
// One object holds one headless window. Each user event is one call to the
// core's event function of the same name; it returns what the window would
// report: nothing, a number error (the text of the error box) or an action
// that the window cannot perform. The page then redraws itself from `dump()`,
// one way, as the Qt window refreshes from the core. No rule lives here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/number.h"
#include "core/chart.h"
#include "core/events.h"
#include "script/dump.h"
#include "script/script.h"

namespace drivolan {
namespace {

using json = nlohmann::ordered_json;

// What an event reported: `kind` is "" (done), "number" (the message of the
// error box in `message`, the replay's error line in `line`) or "action".
struct Outcome {
    std::string kind;
    std::string message;
    std::string line;
};

Outcome numberError(const NumberError &e) {
    const std::string text = ErrorBoxText(e.message());
    return {"number", text, DumpLine({{"error", text}})};
}

template <typename Event> Outcome perform(Event &&event) {
    try {
        event();
        return {};
    } catch (const NumberError &e) {
        return numberError(e);
    } catch (const ActionError &e) {
        return {"action", e.message(), {}};
    }
}

json pointJson(const ChartPoint &p) {
    return {{"rpm", static_cast<double>(p.rpm)},
            {"rpmText", p.rpmText},
            {"tenthsA", p.tenthsA},
            {"tenthsB", p.tenthsB},
            {"speedA", p.speedA},
            {"speedB", p.speedB}};
}

json chartJson(const Chart &chart) {
    json rows = json::array();
    for (const ChartRow &row : chart.rows) {
        json gears = json::array();
        for (const ChartGear &gear : row.gears) {
            json points = json::array();
            for (const ChartPoint &p : gear.points)
                points.push_back(pointJson(p));
            gears.push_back({{"gear", gear.gear},
                             {"atRpm", pointJson(gear.atRpm)},
                             {"points", std::move(points)}});
        }
        json upshifts = json::array();
        for (const ChartUpshift &shift : row.upshifts)
            upshifts.push_back({{"from", shift.from},
                                {"to", shift.to},
                                {"rpm", shift.rpm},
                                {"at", pointJson(shift.at)}});
        json cruise = json::array();
        for (const ChartCruise &c : row.cruise)
            cruise.push_back({{"speed", c.speed},
                              {"unitSpeed", c.unitSpeed},
                              {"rpmA", c.rpmA},
                              {"rpmB", c.rpmB}});
        rows.push_back({{"gridRow", row.gridRow},
                        {"index", row.index},
                        {"gears", std::move(gears)},
                        {"upshifts", std::move(upshifts)},
                        {"cruise", std::move(cruise)},
                        {"spreadText", row.spreadText}});
    }
    return {{"unit", chart.unit},
            {"unitName", chart.unitName},
            {"rpmText", chart.rpmText},
            {"rpm", static_cast<double>(chart.rpm)},
            {"topRpm", chart.topRpm},
            {"rpmAboveTop", chart.rpmAboveTop},
            {"tenthsPerUnit", static_cast<double>(TenthsPerUnit(chart.unit))},
            {"tyreA", chart.tyreA},
            {"tyreB", chart.tyreB},
            {"rows", std::move(rows)}};
}

char separatorOf(const std::string &text) {
    return text.size() == 1 ? text[0] : '\0';
}

} // namespace

class WebWindow {
public:
    // The window is created and shown with the user's decimal separator.
    explicit WebWindow(const std::string &separator) {
        form_.DecimalSeparator = IsUsableSeparator(separatorOf(separator)) ? separator[0] : '.';
        try {
            form_.FormCreate();
        } catch (const NumberError &e) {
            start_ = numberError(e);
        }
        form_.FormShow();
    }

    Outcome startUp() const { return start_; }

    Outcome typeText(const std::string &name, const std::string &text) {
        return perform([&] { TypeText(form_, name, text); });
    }
    Outcome pickItem(const std::string &name, const std::string &item) {
        return perform([&] { PickItem(form_, name, item); });
    }
    Outcome clickControl(const std::string &name) {
        return perform([&] { ClickControl(form_, name); });
    }
    Outcome selectItem(const std::string &name, int index) {
        return perform([&] { SelectItem(form_, name, index); });
    }
    Outcome moveFocus(const std::string &name) {
        return perform([&] { MoveFocus(form_, name); });
    }
    Outcome showPage(const std::string &pageControl, const std::string &tab) {
        return perform([&] { ShowPage(form_, pageControl, tab); });
    }
    Outcome changeSeparator(const std::string &separator) {
        if (separator.size() != 1)
            return {"action", "'" + separator + "' is not one character", {}};
        return perform([&] { ChangeSeparator(form_, separator[0]); });
    }

    // The list of a combo box as JSON; the dump holds only the lists that change.
    std::string comboItems(const std::string &name) const {
        const auto c = FindCombo(name);
        return DumpLine(c ? json(form_.combo(*c).Items) : json::array());
    }

    // The grid's column widths in pixels (0: hidden) as JSON.
    std::string columnWidths() const { return DumpLine(json(form_.G.ColWidths)); }

    bool closed() const { return form_.closed; }
    std::string separator() const { return std::string(1, form_.DecimalSeparator); }

    // The whole state as one line of JSON, as the replay's `dump` prints it.
    std::string dump() const { return DumpLine(Dump(form_)); }

    // The gear chart of grid rows (an array of row numbers, 2 and up) as JSON: {"chart": ...} or
    // {"error": message} when a box cannot be read.
    std::string chart(const emscripten::val &gridRows) const {
        try {
            const std::vector<int> rows = emscripten::vecFromJSArray<int>(gridRows);
            return DumpLine({{"chart", chartJson(MakeChart(form_, rows))}});
        } catch (const NumberError &e) {
            return DumpLine({{"error", ErrorBoxText(e.message())}});
        }
    }

    // The chart's pointer figures: the road speed at `tenths` of a km/h in
    // the chosen unit and the engine speed in whole rpm, tab-separated.
    std::string chartReadout(double tenths, double rpm) const {
        try {
            return SpeedText(static_cast<Num>(RoundInt(static_cast<Num>(tenths))),
                             form_.itemIndex(Radio::km_h_m_s), form_.DecimalSeparator) +
                   "\t" + std::to_string(RoundInt(static_cast<Num>(rpm)));
        } catch (const NumberError &) {
            return {};
        }
    }

private:
    TForm_Main form_;
    Outcome start_;
};

// One line of the replay language as JSON: {} for a blank or comment line,
// {"verb", "name", "text", "index"} for an action, {"error"} for a line that
// cannot be read (the message names the line).
std::string ParseReplayLine(const std::string &line, int lineNumber) {
    try {
        const std::optional<Action> action = ParseLine(line, lineNumber);
        if (!action)
            return "{}";
        return DumpLine({{"verb", std::string(VerbName(action->verb))},
                         {"name", action->name},
                         {"text", action->text},
                         {"index", action->index}});
    } catch (const ScriptError &e) {
        return DumpLine({{"error", e.message()}});
    }
}

// The fixed items and captions that the page lays out as the window does: the
// caption panels beside the radio items, the identification list and the
// names of its pictures.
std::string Controls() {
    json panels = json::array();
    for (const CaptionPanel &panel : kCaptionPanels)
        panels.push_back({{"name", panel.name},
                          {"caption", panel.caption},
                          {"group", kRadioNames[static_cast<int>(panel.group)]},
                          {"item", panel.item}});
    json radios = json::object();
    for (int r = 0; r < kRadioCount; ++r)
        radios[std::string(kRadioNames[r])] = kRadioItemCounts[r];
    return DumpLine({{"captionPanels", std::move(panels)},
                     {"radioItems", std::move(radios)},
                     {"gearboxList", kGearboxListItems},
                     {"pictures", kPictureNames}});
}

} // namespace drivolan

EMSCRIPTEN_BINDINGS(drivolan) {
    using namespace emscripten;
    using drivolan::Outcome;
    using drivolan::WebWindow;
    value_object<Outcome>("Outcome")
        .field("kind", &Outcome::kind)
        .field("message", &Outcome::message)
        .field("line", &Outcome::line);
    class_<WebWindow>("Window")
        .constructor<const std::string &>()
        .function("startUp", &WebWindow::startUp)
        .function("typeText", &WebWindow::typeText)
        .function("pickItem", &WebWindow::pickItem)
        .function("clickControl", &WebWindow::clickControl)
        .function("selectItem", &WebWindow::selectItem)
        .function("moveFocus", &WebWindow::moveFocus)
        .function("showPage", &WebWindow::showPage)
        .function("changeSeparator", &WebWindow::changeSeparator)
        .function("comboItems", &WebWindow::comboItems)
        .function("columnWidths", &WebWindow::columnWidths)
        .function("closed", &WebWindow::closed)
        .function("separator", &WebWindow::separator)
        .function("dump", &WebWindow::dump)
        .function("chart", &WebWindow::chart)
        .function("chartReadout", &WebWindow::chartReadout);
    function("parseReplayLine", &drivolan::ParseReplayLine);
    function("controls", &drivolan::Controls);
}
