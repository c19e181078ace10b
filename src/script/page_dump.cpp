#include "script/page_dump.h"

#include <exception>

#include "find/results.h"

namespace drivolan {
namespace {

using json = nlohmann::ordered_json;

json tableOf(const TextTable &table) {
    return {{"headers", table.headers}, {"rows", table.rows}};
}

json chartOf(const Chart &chart) {
    json rows = json::array();
    for (const ChartRow &row : chart.rows) {
        json gears = json::array();
        for (const ChartGear &gear : row.gears)
            gears.push_back({gear.gear, gear.atRpm.speedA, gear.atRpm.speedB});
        json upshifts = json::array();
        for (const ChartUpshift &shift : row.upshifts)
            upshifts.push_back({shift.from, shift.to, shift.rpm});
        json cruise = json::array();
        for (const ChartCruise &c : row.cruise)
            cruise.push_back({c.speed, c.rpmA, c.rpmB});
        rows.push_back({{"index", row.index},
                        {"gears", std::move(gears)},
                        {"upshifts", std::move(upshifts)},
                        {"cruise", std::move(cruise)},
                        {"spread", row.spreadText}});
    }
    return {{"unit", chart.unitName}, {"rpm", chart.rpmText},         {"tyreA", chart.tyreA},
            {"tyreB", chart.tyreB},   {"shiftPlot", chart.shiftPlot}, {"rows", std::move(rows)}};
}

// A table of the Performance page as its cells' texts.
json performTable(const perform::TextTable &table) {
    json rows = json::array();
    for (const auto &row : table.rows) {
        json cells = json::array();
        for (const perform::TextTable::Cell &cell : row)
            cells.push_back(cell.text);
        rows.push_back(std::move(cells));
    }
    return {{"headers", table.columns}, {"rows", std::move(rows)}};
}

} // namespace

json DumpFind(const Window &window) {
    const find::FindSession &find = window.find;
    json out;
    for (std::size_t i = 0; i < kFindEdits.size(); ++i) {
        const FindEdit &edit = kFindEdits[i];
        const std::string name(edit.name);
        if (i < kFirstFindList)
            out[name] = {{"text", find.text(edit.field)}, {"error", find.error(edit.field)}};
        else
            out[name] = {{"text", FindListText(find, edit.name)},
                         {"items", FindListItems(find, edit.name)},
                         {"error", find.error(edit.field)}};
    }
    out[std::string(kFindUnit)] = {{"text", FindListText(find, kFindUnit)},
                                   {"items", FindListItems(find, kFindUnit)}};
    out[std::string(kFindTyreWear)] = !find.text(find::Field::TyreWear).empty();
    out["Find_Status"] = find.status();
    out["Find_Hint"] = find.hint();
    json headers = json::array();
    for (const find::Column &column : find.columns())
        headers.push_back(column.header);
    json rows = json::array();
    for (const find::Match &match : find.matches()) {
        json row = json::array();
        for (const find::Column &column : find.columns()) {
            try {
                row.push_back(find::CellText(match, column, find.query(), find.separator()));
            } catch (const std::exception &) {
                row.push_back(find::kUnwritableCell);
            }
        }
        rows.push_back(std::move(row));
    }
    out[std::string(kFindResults)] = {
        {"headers", std::move(headers)}, {"rows", std::move(rows)}, {"current", find.current()}};
    out["Find_Details"] = FindDetails(find);
    if (const IndexedGearbox *box = find.relativesOf())
        out["Find_Relatives_Of"] = box->key;
    // Only while a measured circumference of tyre A stands in for the tyre.
    if (const std::string measured = find.measuredText(); !measured.empty())
        out["Find_Circumference"] = measured;
    return out;
}

json DumpCompare(const Window &window, bool withGroups) {
    const ComparisonView view = ShowComparison(window.compare, window.catalogue, withGroups);
    json out;
    out[std::string(kCompareList)] = {{"items", view.list}, {"current", window.compare.current()}};
    out[std::string(kOwnGearboxes)] = {{"text", window.compare.chosenOwn()}, {"items", view.owns}};
    out["Label_Store_Problem"] = view.storeProblem;
    out[std::string(kStoreNewFile)] = view.storeLocked;
    out[std::string(kFullLines)] = window.compare.fullLines();
    out["Label_Compare_Missing"] = view.missing;
    out["Chart_Gear"] = view.chart && !view.chart->rows.empty()
                            ? chartOf(*view.chart)
                            : json({{"message", view.chartMessage}});
    out[std::string(kRoadSpeeds)] = window.compare.roadSpeedsText();
    out["Table_Drive_Figures"] = tableOf(view.figures);
    out[std::string(kSpeedoTolerance)] = window.compare.tolerance();
    out["Table_Speedometer"] = tableOf(view.speedo);
    out["Label_Speedometer_Verdict"] = view.verdict;
    // The fields added since the record was taken show only once used, so
    // that a page that does not use them dumps as it always did.
    for (const std::string_view name : {kCircumferenceA, kCircumferenceB}) {
        const std::string &text = window.compare.measuredText(name == kCircumferenceA ? 0 : 1);
        if (!text.empty())
            out[std::string(name)] = text;
    }
    if (!view.measuredNote.empty())
        out["Label_Circumference_Note"] = view.measuredNote;
    if (!window.compare.shiftSpeedsText().empty())
        out[std::string(kShiftSpeeds)] = window.compare.shiftSpeedsText();
    if (!view.shiftSpeedsNote.empty())
        out["Label_Shift_Speeds_Note"] = view.shiftSpeedsNote;
    return out;
}

json DumpTyres(const Window &window) {
    const TyresView view = ShowTyres(window.compare, window.catalogue);
    json out;
    out[std::string(kOdometerDistance)] = window.compare.odometerText();
    out["Label_Odometer_Note"] = view.odometerNote;
    out["Table_Odometer"] = tableOf(view.odometer);
    out["Label_Tyre_Sizes"] = view.sizesTitle;
    out["Table_Tyre_Sizes"] = tableOf(view.sizes);
    out["Label_Speedometer_Law"] = view.lawNote;
    return out;
}

json DumpPerform(const Window &window) {
    const perform::PerformSession &perform = window.perform;
    json out = perform.Dump();
    const std::string by = perform.text(perform::Field::RankBy);
    out[std::string(perform::Info(perform::Field::RankBy).control)] = {
        {"text", std::string(perform::Info(by.empty() ? perform::Figure::k0to100
                                                      : perform::FigureNamed(by).value_or(
                                                            perform::Figure::k0to100))
                                 .label)},
        {"items", RankByItems()}};
    out[std::string(kPerformMore)] = perform.moreShown();
    out["Label_Performance_Status"] = perform.ShownStatus();
    out[std::string(kPerformRank)] = perform.model() != nullptr;
    out["Table_Performance_Figures"] = performTable(perform.FiguresTable());
    out["Label_Rank_Status"] = perform.rankStatus();
    json ranking = performTable(perform.RankTable());
    ranking["chosen"] = perform.chosenRanked();
    out[std::string(kPerformRanking)] = std::move(ranking);
    return out;
}

} // namespace drivolan
