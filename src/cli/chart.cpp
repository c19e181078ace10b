// `drivolan-cli chart`: the gear chart of chosen rows of one entry.
//
// CSV: one record per figure, in the columns
//   index, figure, gear, tyre, rpm, speed (in the chosen unit), value
// figure "speed":   the road speed of a gear at an engine speed (0, every 500
//                   rpm to the top of the rpm list, and the `rpm` value unless
//                   it lies above the chart's highest top, 20000 rpm);
// figure "upshift": gear "1-2" and so on; the engine speed after the upshift
//                   from the `rpm` value (or from the engine speed --shift
//                   chose for that gear), and the road speed of the shift;
// figure "cruise":  the engine speed in the top gear at a cruising speed;
// figure "spread":  the first-gear ratio over the top-gear ratio, in `value`.
//
// PNG and SVG: the picture of the chart, 1100 x 640 pixels, as the window
// draws it; SVG on standard output unless --output names a file.
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "catalogue/names.h"
#include "cli/commands.h"
#include "compare/figures.h"
#include "compare/set.h"
#include "compare/store.h"
#include "core/chart_scene.h"
#include "files/files.h"
#include "script/dump.h"

namespace drivolan {
namespace {

void csvLine(std::ostream &out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string &field : fields) {
        out << (first ? "" : ",") << CsvField(field);
        first = false;
    }
    out << "\r\n";
}

void printCsv(std::ostream &out, const Chart &chart) {
    csvLine(out,
            {"index", "figure", "gear", "tyre", "rpm", "speed (" + chart.unitName + ")", "value"});
    for (const ChartRow &row : chart.rows) {
        for (const ChartGear &gear : row.gears) {
            const std::string number = std::to_string(gear.gear);
            for (const ChartPoint &p : gear.points) {
                csvLine(out, {row.index, "speed", number, "A", p.rpmText, p.speedA, ""});
                csvLine(out, {row.index, "speed", number, "B", p.rpmText, p.speedB, ""});
            }
        }
        for (const ChartUpshift &shift : row.upshifts) {
            const std::string gears = std::to_string(shift.from) + "-" + std::to_string(shift.to);
            const std::string rpm = std::to_string(shift.rpm);
            csvLine(out, {row.index, "upshift", gears, "A", rpm, shift.at.speedA, ""});
            csvLine(out, {row.index, "upshift", gears, "B", rpm, shift.at.speedB, ""});
        }
        const std::string top = std::to_string(row.gears.back().gear);
        for (const ChartCruise &cruise : row.cruise) {
            csvLine(out, {row.index, "cruise", top, "A", std::to_string(cruise.rpmA),
                          cruise.unitSpeed, ""});
            csvLine(out, {row.index, "cruise", top, "B", std::to_string(cruise.rpmB),
                          cruise.unitSpeed, ""});
        }
        csvLine(out, {row.index, "spread", "1-" + top, "", "", "", row.spreadText});
    }
}

nlohmann::ordered_json toJson(const Chart &chart) {
    using nlohmann::ordered_json;
    ordered_json rows = ordered_json::array();
    for (const ChartRow &row : chart.rows) {
        ordered_json gears = ordered_json::array();
        for (const ChartGear &gear : row.gears) {
            ordered_json points = ordered_json::array();
            for (const ChartPoint &p : gear.points)
                points.push_back({{"rpm", p.rpmText}, {"a", p.speedA}, {"b", p.speedB}});
            gears.push_back({{"gear", gear.gear},
                             {"a", gear.atRpm.speedA},
                             {"b", gear.atRpm.speedB},
                             {"points", std::move(points)}});
        }
        ordered_json upshifts = ordered_json::array();
        for (const ChartUpshift &shift : row.upshifts)
            upshifts.push_back({{"from", shift.from},
                                {"to", shift.to},
                                {"shift_rpm", shift.at.rpmText},
                                {"rpm", shift.rpm},
                                {"a", shift.at.speedA},
                                {"b", shift.at.speedB}});
        ordered_json cruise = ordered_json::array();
        for (const ChartCruise &c : row.cruise)
            cruise.push_back({{"speed", c.speed}, {"a", c.rpmA}, {"b", c.rpmB}});
        rows.push_back({{"index", row.index},
                        {"gears", std::move(gears)},
                        {"upshifts", std::move(upshifts)},
                        {"cruise", std::move(cruise)},
                        {"spread", row.spreadText}});
    }
    return {{"unit", chart.unitName},  {"rpm", chart.rpmText},
            {"top_rpm", chart.topRpm}, {"rpm_above_top", chart.rpmAboveTop},
            {"tyre_a", chart.tyreA},   {"tyre_b", chart.tyreB},
            {"rows", std::move(rows)}};
}

// The upshift engine speeds of the --shift options, read with the separator
// in force; nothing, with the message written, when one is refused.
std::optional<ShiftSpeeds> readShifts(const ChartOptions &options, char separator,
                                      std::ostream &err) {
    ShiftSpeeds speeds;
    try {
        for (const std::string &text : options.shifts) {
            const auto [gear, rpm] = ReadShiftSpeed(text);
            std::string &chosen = speeds[static_cast<std::size_t>(gear - 1)];
            if (!chosen.empty())
                throw GrammarError("the upshift out of gear " + std::to_string(gear) +
                                   " is given twice");
            chosen = rpm;
        }
        Chart probe;
        probe.separator = separator;
        SetShiftSpeeds(probe, speeds);
    } catch (const MessageError &e) {
        err << "drivolan-cli chart: --shift: " << e.message() << '\n';
        return std::nullopt;
    }
    return speeds;
}

// The circumferences of --circumference-a and -b, in mm; nothing, with the
// message written, when one is refused.
std::optional<MeasuredCircumferences> readMeasured(const ChartOptions &options, char separator,
                                                   std::ostream &err) {
    MeasuredCircumferences measured;
    for (const bool a : {true, false}) {
        const std::string &text = a ? options.circumferenceA : options.circumferenceB;
        if (text.empty())
            continue;
        try {
            (a ? measured.a : measured.b) =
                ReadMeasuredCircumference(text, kLengthMillimetres, separator);
            (a ? measured.textA : measured.textB) = text + " mm";
        } catch (const NumberError &e) {
            err << "drivolan-cli chart: --circumference-" << (a ? "a" : "b") << ": " << e.message()
                << '\n';
            return std::nullopt;
        }
    }
    return measured;
}

} // namespace

// Prints the chart as the options ask, or has it drawn.
int printChart(const ChartOptions &options, Chart chart, std::ostream &out, std::ostream &err,
               const ChartPictureWriter &writePicture);

int RunChart(const ChartOptions &options, std::ostream &out, std::ostream &err,
             const ChartPictureWriter &writePicture) {
    if (options.format == "png" && options.output.empty()) {
        err << "drivolan-cli chart: --format png needs --output FILE.png\n";
        return 2;
    }
    const bool picture = options.format == "png" || options.format == "svg";
    if (!picture && !options.output.empty()) {
        err << "drivolan-cli chart: --output goes with --format png or svg\n";
        return 2;
    }
    if (!picture && options.fullLines) {
        err << "drivolan-cli chart: --full-lines goes with --format png or svg\n";
        return 2;
    }
    if (options.indexes.size() > kChartMaxRows || options.gearboxes.size() > kChartMaxRows) {
        err << "drivolan-cli chart: at most " << kChartMaxRows << " indexes can be charted\n";
        return 2;
    }
    TForm_Main form;
    if (!options.gearboxes.empty()) {
        // The frame of the chart (tyres, engine speed, unit) from the window
        // as it starts, whatever entry it shows.
        ShowOptions show = options.show;
        show.entry = kCategories[0].defaultEntry;
        if (const int status = StartEntry(form, show, "chart", err))
            return status;
        const std::optional<ShiftSpeeds> shifts = readShifts(options, form.DecimalSeparator, err);
        if (!shifts)
            return 2;
        const auto measured = readMeasured(options, form.DecimalSeparator, err);
        if (!measured)
            return 2;
        std::vector<Gearbox> boxes;
        std::optional<GearboxStore> store;
        for (const std::string &name : options.gearboxes) {
            if (auto box = FindCatalogueGearbox(name)) {
                boxes.push_back(std::move(*box));
                continue;
            }
            if (!store) {
                try {
                    store.emplace(DataFolder(options.dataDir));
                } catch (const StoreError &e) {
                    err << "drivolan-cli chart: '" << name
                        << "' is not an index of the catalogue, and your gearboxes cannot be "
                           "read: "
                        << e.message() << '\n';
                    return 2;
                }
                store->load();
            }
            if (const Gearbox *own = store->find(name)) {
                boxes.push_back(*own);
                continue;
            }
            err << "drivolan-cli chart: '" << name
                << "' is neither an index of the catalogue nor a gearbox of your own";
            if (store->locked())
                err << " (your gearboxes cannot be read: " << store->problem() << ")";
            err << "\n";
            return 2;
        }
        Chart chart;
        try {
            Chart frame = ChartFrame(form);
            SetShiftSpeeds(frame, *shifts);
            SetMeasuredCircumferences(frame, *measured);
            chart = MakeComparisonChart(std::move(frame), boxes);
        } catch (const NumberError &e) {
            err << ErrorBoxText(e.message()) << '\n';
            return 1;
        }
        return printChart(options, chart, out, err, writePicture);
    }
    if (const int status = StartEntry(form, options.show, "chart", err))
        return status;
    const std::optional<ShiftSpeeds> shifts = readShifts(options, form.DecimalSeparator, err);
    if (!shifts)
        return 2;
    const auto measured = readMeasured(options, form.DecimalSeparator, err);
    if (!measured)
        return 2;
    std::vector<int> rows;
    for (const std::string &index : options.indexes) {
        const std::vector<int> found = FindGridRows(form, index);
        if (found.empty()) {
            err << "drivolan-cli chart: '" << form.text(Combo::Models) << "' has no index '"
                << index << "'; its indexes are:";
            for (int row = 2; row < form.G.RowCount; ++row)
                err << (row == 2 ? " " : ", ") << form.G.at(1, row);
            err << '\n';
            return 2;
        }
        rows.insert(rows.end(), found.begin(), found.end());
    }
    Chart chart;
    try {
        chart = MakeChart(form, rows, *shifts, *measured);
    } catch (const NumberError &e) {
        err << ErrorBoxText(e.message()) << '\n';
        return 1;
    }
    return printChart(options, chart, out, err, writePicture);
}

int printChart(const ChartOptions &options, Chart chart, std::ostream &out, std::ostream &err,
               const ChartPictureWriter &writePicture) {
    chart.shiftPlot = !options.fullLines;
    if (chart.rpmAboveTop)
        err << "drivolan-cli chart: " << chart.rpmText << " rpm lies above the top of the chart, "
            << kChartMaxTopRpm << " rpm; the chart stops there\n";
    if (options.format == "json") {
        out << DumpLine(toJson(chart)) << '\n';
    } else if (options.format == "svg") {
        // Laid out as the window's picture, without Qt.
        const std::string svg = ChartSvg(
            LayOutChart(chart, kChartPictureWidth, kChartPictureHeight, "No rows to chart."));
        if (options.output.empty()) {
            out << svg;
        } else if (const Problem error = ReplaceFile(options.output, svg)) {
            err << "drivolan-cli chart: cannot write '" << options.output << "': " << *error
                << '\n';
            return 1;
        }
    } else if (options.format == "png") {
        if (const Problem error = writePicture(chart, options.output)) {
            err << "drivolan-cli chart: " << *error << '\n';
            return 1;
        }
    } else {
        printCsv(out, chart);
    }
    return 0;
}

} // namespace drivolan
