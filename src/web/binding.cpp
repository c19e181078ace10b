// The JavaScript binding of the WebAssembly module: the whole window (the
// catalogue, Find Gearbox, Compare Gearboxes and Performance pages) and its
// user events, for the web page and for the replay under Node.
//
// One object holds one headless window (app/window.h). Each user event is
// one call to the core's event function of the same name; it returns what
// the window would report, mapped as the replay runner maps it: nothing, the
// text of the error box (a handler that fails, a change of the comparison,
// of the own gearboxes or of the Performance page that is refused) or an
// action that the window cannot perform. The page then redraws itself from
// the dumps, one way, as the Qt window refreshes from the core. No rule
// lives here.
//
// The user's own gearboxes, engines and cars are kept in a data folder of
// the module's file system, which the page fills from the browser's storage
// before it makes the window and writes back after each change.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "calc/columns.h"
#include "calc/number.h"
#include "compare/figures.h"
#include "core/chart.h"
#include "core/chart_scene.h"
#include "core/events.h"
#include "script/dump.h"
#include "script/page_dump.h"
#include "script/run.h"
#include "script/script.h"

namespace drivolan {
namespace {

using json = nlohmann::ordered_json;

// What an event reported: `kind` is "" (done), "number" (the error box: its
// message in `message`, the replay's error line in `line`) or "action" (an
// action the window cannot perform; the replay ends there). `count` is what
// an event that counts answers (the gearboxes imported).
struct Outcome {
    std::string kind;
    std::string message;
    std::string line;
    double count = 0;
};

Outcome errorBox(const MessageError &e) {
    const std::string text = ErrorBoxMessage(e);
    return {"number", text, DumpLine({{"error", text}}), 0};
}

// As RunScript maps them: ActionError ends the script, every other message
// is the error box.
template <typename Event> Outcome performed(Event &&event) {
    try {
        event();
        return {};
    } catch (const ActionError &e) {
        return {"action", e.message(), {}, 0};
    } catch (const MessageError &e) {
        return errorBox(e);
    }
}

char separatorOf(const std::string &text) {
    return text.size() == 1 ? text[0] : '\0';
}

} // namespace

class WebWindow {
public:
    // The window is created and shown with the user's decimal separator;
    // `dataFolder` keeps the user's own gearboxes, engines and cars (none
    // without one).
    WebWindow(const std::string &separator, const std::string &dataFolder)
        : window_(std::filesystem::path(dataFolder)) {
        window_.catalogue.DecimalSeparator =
            IsUsableSeparator(separatorOf(separator)) ? separator[0] : '.';
        try {
            window_.Start();
        } catch (const NumberError &e) {
            start_ = errorBox(e);
        }
    }
    explicit WebWindow(const std::string &separator) : WebWindow(separator, std::string()) {}

    Outcome startUp() const { return start_; }

    Outcome typeText(const std::string &name, const std::string &text) {
        return performed([&] { TypeText(window_, name, text); });
    }
    Outcome pickItem(const std::string &name, const std::string &item) {
        return performed([&] { PickItem(window_, name, item); });
    }
    Outcome clickControl(const std::string &name) {
        return performed([&] { ClickControl(window_, name); });
    }
    Outcome selectItem(const std::string &name, int index) {
        return performed([&] { SelectItem(window_, name, index); });
    }
    Outcome moveFocus(const std::string &name) {
        return performed([&] { MoveFocus(window_, name); });
    }
    Outcome showPage(const std::string &pageControl, const std::string &tab) {
        return performed([&] { ShowPage(window_, pageControl, tab); });
    }
    Outcome changeSeparator(const std::string &separator) {
        if (separator.size() != 1)
            return {"action", "'" + separator + "' is not one character", {}, 0};
        return performed([&] { ChangeSeparator(window_, separator[0]); });
    }
    // The verbs without a control: a result of the finder opened in the
    // catalogue, its relatives listed in place of the results, and results or grid rows (an array
    // of indexes) added to the comparison at once.
    Outcome openFound(int result) {
        return performed([&] { OpenFound(window_, result); });
    }
    Outcome showRelatives(int result) {
        return performed([&] { ShowRelatives(window_, result); });
    }
    Outcome addToComparison(const std::string &from, const emscripten::val &indexes) {
        const std::vector<int> items = emscripten::vecFromJSArray<int>(indexes);
        return performed([&] { AddToComparison(window_, from, items); });
    }
    // The comparison made the set that texts name (an array; ComparisonTexts),
    // as a link to the view holds them.
    Outcome compareNamed(const emscripten::val &texts) {
        const std::vector<std::string> names = emscripten::vecFromJSArray<std::string>(texts);
        return performed([&] { CompareNamed(window_, names); });
    }
    // The grid rows the user selected (an array of row numbers), which the
    // comparison starts with when it is first shown.
    void chooseGridRows(const emscripten::val &rows) {
        window_.ChooseGridRows(emscripten::vecFromJSArray<int>(rows));
    }
    // A new own gearbox from the fields of the "New gearbox" dialog: its name,
    // the index it starts from, an array of six gear ratios and the final drive.
    Outcome addOwnGearbox(const std::string &name, const std::string &from,
                          const emscripten::val &gears, const std::string &finalDrive) {
        OwnGearboxTexts texts{name, from, {}, finalDrive};
        const std::vector<std::string> typed = emscripten::vecFromJSArray<std::string>(gears);
        for (std::size_t g = 0; g < texts.gears.size() && g < typed.size(); ++g)
            texts.gears[g] = typed[g];
        return performed([&] { AddOwnGearbox(window_, texts); });
    }
    // The gearboxes of an exported file's text added to the own ones, all or
    // none; `count` says how many.
    Outcome importOwnGearboxes(const std::string &text, const std::string &where) {
        std::size_t added = 0;
        Outcome outcome = performed([&] { added = ImportOwnGearboxes(window_, text, where); });
        outcome.count = static_cast<double>(added);
        return outcome;
    }
    // Reads the own gearboxes, engines and cars again when their files
    // changed (another tab of the page wrote them), as the window does when
    // another program changes them; the pages follow.
    void reloadData() {
        const bool own = window_.compare.ReloadOwn();
        const bool profiles = window_.perform.ReloadProfiles();
        if (own || profiles)
            window_.Follow();
    }
    // The own gearboxes' file as the command line's `gearbox export` writes it.
    std::string ownGearboxesText() const {
        const GearboxStore *store = window_.compare.store();
        try {
            return store ? store->text() : GearboxesJson({});
        } catch (const StoreError &) {
            return {};
        }
    }
    // The ratios of a catalogue index (any spelling), for the dialog's
    // "From" field: {"name", "gears", "final"}, or {} when there is none.
    std::string catalogueGearbox(const std::string &key) const {
        const auto box = FindCatalogueGearbox(key);
        if (!box)
            return "{}";
        return DumpLine({{"name", box->name}, {"gears", box->gears}, {"final", box->finalDrive}});
    }

    // The list of a combo box as JSON; the dump holds only the lists that change.
    std::string comboItems(const std::string &name) const {
        const auto c = FindCombo(name);
        return DumpLine(c ? json(window_.catalogue.combo(*c).Items) : json::array());
    }

    // The grid's column widths in pixels (0: hidden) as JSON.
    std::string columnWidths() const { return DumpLine(json(window_.catalogue.G.ColWidths)); }

    bool closed() const { return window_.catalogue.closed; }
    std::string separator() const { return std::string(1, window_.catalogue.DecimalSeparator); }

    // The catalogue page as one line of JSON, as the replay's `dump` prints it.
    std::string dump() const { return DumpLine(Dump(window_.catalogue)); }
    // The catalogue page as the page redraws it after each event: every
    // control as in `dump`, but for the grid only {"RowCount", "revision"};
    // and, for the address, the comparison's set as its texts (Compare_Set)
    // and the Performance page's fields that hold a text (Perform_Inputs).
    // The revision changes whenever a shown cell changed, so that the page
    // reads the cells (gridRows, gridColumn) only then, and only the rows it
    // lays out: the whole grid as JSON costs more than the event itself.
    std::string view() {
        json out = DumpControls(window_.catalogue);
        out["G"] = {{"RowCount", shownRows()}, {"revision", gridRevision()}};
        out["Compare_Set"] = ComparisonTexts(window_);
        json inputs = json::object();
        for (const perform::FieldInfo &info : perform::Fields())
            if (const std::string &text = window_.perform.text(info.field); !text.empty())
                inputs[std::string(info.control)] = text;
        out["Perform_Inputs"] = std::move(inputs);
        return DumpLine(out);
    }
    // The texts of the grid's rows `first` to `last` (not included; within
    // the rows shown), each an array of every column's text.
    std::string gridRows(int first, int last) const {
        const Grid &grid = window_.catalogue.G;
        json rows = json::array();
        for (int row = std::max(first, 0); row < std::min(last, shownRows()); ++row) {
            json cells = json::array();
            for (int column = 0; column < Grid::kColumns; ++column)
                cells.push_back(grid.at(column, row));
            rows.push_back(std::move(cells));
        }
        return DumpLine(rows);
    }
    // The texts of one column of the grid in the rows shown.
    std::string gridColumn(int column) const {
        json cells = json::array();
        if (column >= 0 && column < Grid::kColumns)
            for (int row = 0; row < shownRows(); ++row)
                cells.push_back(window_.catalogue.G.at(column, row));
        return DumpLine(cells);
    }

    // A page as the replay's `dump PAGE` prints it: "find", "compare",
    // "perform", "tyres" (the Compare page's odometer and tyre sizes; else
    // the catalogue page).
    std::string dumpPage(const std::string &page) const {
        Action action;
        action.text = page;
        return DumpText(window_, action);
    }

    // The Compare Gearboxes page as the window shows it: `dump compare` with
    // an index that stands in two groups named with its group ("JB3 010 C").
    std::string comparePage() const { return DumpLine(DumpCompare(window_, true)); }

    // The comparison's chart laid out by the core for a picture of width x
    // height CSS pixels, as the window paints it: {"svg": the document,
    // "viewWidth", "viewHeight": its coordinates' extent, "plot": {"x", "y",
    // "width", "height", "topTenths", "topRpm"} where the plot lies in them
    // and what it spans, or null when the picture holds a message only}.
    std::string compareChartSvg(double width, double height) const {
        const ComparisonView view = ShowComparison(window_.compare, window_.catalogue, true);
        const Chart chart = view.chart ? *view.chart : Chart{};
        const ChartScene scene = LayOutChart(chart, width, height, view.chartMessage);
        json plot = nullptr;
        if (!scene.area.empty())
            plot = {{"x", scene.area.x},
                    {"y", scene.area.y},
                    {"width", scene.area.width},
                    {"height", scene.area.height},
                    {"topTenths", static_cast<double>(scene.topTenths)},
                    {"topRpm", scene.topRpm}};
        return DumpLine({{"svg", ChartSvg(scene)},
                         {"viewWidth", scene.viewWidth},
                         {"viewHeight", scene.viewHeight},
                         {"unitName", chart.unitName},
                         {"plot", std::move(plot)}});
    }

    // The units the Compare page's fields are typed in, as the window labels
    // them: {"circumference": "mm" or "in", "distance": "km" or "miles"}.
    std::string compareUnits() const {
        const bool mph = window_.catalogue.itemIndex(Radio::km_h_m_s) == kMph;
        return DumpLine(
            {{"circumference", MeasuredUnitName(window_.catalogue.itemIndex(Radio::cm_in_mm))},
             {"distance", mph ? "miles" : "km"}});
    }

    // The chart's pointer figures: the road speed at `tenths` of a km/h in
    // the chosen unit and the engine speed in whole rpm, tab-separated.
    std::string chartReadout(double tenths, double rpm) const {
        try {
            return SpeedText(static_cast<Num>(RoundInt(static_cast<Num>(tenths))),
                             window_.catalogue.itemIndex(Radio::km_h_m_s),
                             window_.catalogue.DecimalSeparator) +
                   "\t" + std::to_string(RoundInt(static_cast<Num>(rpm)));
        } catch (const NumberError &) {
            return {};
        }
    }

private:
    int shownRows() const { return std::clamp(window_.catalogue.G.RowCount, 0, Grid::kRows); }

    // Compares the shown cells with those of the last revision.
    int gridRevision() {
        const Grid &grid = window_.catalogue.G;
        const std::size_t count = static_cast<std::size_t>(shownRows()) * Grid::kColumns;
        bool same = shown_.size() == count;
        for (std::size_t i = 0; same && i < count; ++i)
            same = shown_[i] == grid.at(static_cast<int>(i % Grid::kColumns),
                                        static_cast<int>(i / Grid::kColumns));
        if (!same) {
            shown_.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                shown_[i] = grid.at(static_cast<int>(i % Grid::kColumns),
                                    static_cast<int>(i / Grid::kColumns));
            ++revision_;
        }
        return revision_;
    }

    Window window_;
    Outcome start_;
    std::vector<std::string> shown_; // the shown cells of the last revision, row by row
    int revision_ = 0;
};

// One line of the replay language as JSON: {} for a blank or comment line,
// {"verb", "name", "text", "index", "more"} for an action, {"error"} for a line that
// cannot be read (the message names the line).
std::string ParseReplayLine(const std::string &line, int lineNumber) {
    try {
        const std::optional<Action> action = ParseLine(line, lineNumber);
        if (!action)
            return "{}";
        return DumpLine({{"verb", std::string(VerbName(action->verb))},
                         {"name", action->name},
                         {"text", action->text},
                         {"index", action->index},
                         {"more", action->more}});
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

// The fields of the Performance page in their order: the control's name,
// the label and placeholder people see, and where the field belongs
// ("engine", "car", "more": the car's fields under "More", "rank", "name").
std::string PerformFields() {
    json fields = json::array();
    for (const perform::FieldInfo &info : perform::Fields()) {
        const perform::Field f = info.field;
        const bool more = f >= perform::Field::Crr && f <= perform::Field::Tyre;
        const char *group = perform::IsEngineField(f) ? "engine"
                            : more                    ? "more"
                            : perform::IsCarField(f)  ? "car"
                            : f == perform::Field::EngineName || f == perform::Field::CarName
                                ? "name"
                                : "rank";
        fields.push_back({{"name", info.control},
                          {"label", info.label},
                          {"placeholder", info.placeholder},
                          {"group", group}});
    }
    return DumpLine(fields);
}

} // namespace drivolan

EMSCRIPTEN_BINDINGS(drivolan) {
    using namespace emscripten;
    // Emscripten's file system starts with the file-mode mask 0777, which
    // would make every new file of the data folder unreadable (mode 0):
    // the usual mask of a POSIX system instead.
    ::umask(022);
    using drivolan::Outcome;
    using drivolan::WebWindow;
    value_object<Outcome>("Outcome")
        .field("kind", &Outcome::kind)
        .field("message", &Outcome::message)
        .field("line", &Outcome::line)
        .field("count", &Outcome::count);
    class_<WebWindow>("Window")
        .constructor<const std::string &>()
        .constructor<const std::string &, const std::string &>()
        .function("startUp", &WebWindow::startUp)
        .function("typeText", &WebWindow::typeText)
        .function("pickItem", &WebWindow::pickItem)
        .function("clickControl", &WebWindow::clickControl)
        .function("selectItem", &WebWindow::selectItem)
        .function("moveFocus", &WebWindow::moveFocus)
        .function("showPage", &WebWindow::showPage)
        .function("changeSeparator", &WebWindow::changeSeparator)
        .function("openFound", &WebWindow::openFound)
        .function("showRelatives", &WebWindow::showRelatives)
        .function("addToComparison", &WebWindow::addToComparison)
        .function("chooseGridRows", &WebWindow::chooseGridRows)
        .function("compareNamed", &WebWindow::compareNamed)
        .function("addOwnGearbox", &WebWindow::addOwnGearbox)
        .function("importOwnGearboxes", &WebWindow::importOwnGearboxes)
        .function("ownGearboxesText", &WebWindow::ownGearboxesText)
        .function("reloadData", &WebWindow::reloadData)
        .function("catalogueGearbox", &WebWindow::catalogueGearbox)
        .function("comboItems", &WebWindow::comboItems)
        .function("columnWidths", &WebWindow::columnWidths)
        .function("closed", &WebWindow::closed)
        .function("separator", &WebWindow::separator)
        .function("dump", &WebWindow::dump)
        .function("view", &WebWindow::view)
        .function("gridRows", &WebWindow::gridRows)
        .function("gridColumn", &WebWindow::gridColumn)
        .function("dumpPage", &WebWindow::dumpPage)
        .function("comparePage", &WebWindow::comparePage)
        .function("compareChartSvg", &WebWindow::compareChartSvg)
        .function("compareUnits", &WebWindow::compareUnits)
        .function("chartReadout", &WebWindow::chartReadout);
    function("parseReplayLine", &drivolan::ParseReplayLine);
    function("controls", &drivolan::Controls);
    function("performFields", &drivolan::PerformFields);
}
