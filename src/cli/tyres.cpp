/*
 * Lists the tyre sizes that roll nearly as far per turn as a given one, with the true speeds
 * behind a speedometer's readings. The command's options land in a TyresOptions; RunTyres reads
 * the size and the tolerance from it, has TyreSizesWithin build one list, and hands that list to
 * the text, CSV or JSON printer. The printers do no arithmetic, so the three formats show the same
 * results. Input that cannot be read ends with status 2 before anything is printed.
 */
#include "cli/tyres.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <ostream>

#include "calc/columns.h"
#include "cli/commands.h"
#include "compare/tyre_sizes.h"
#include "script/grid_csv.h"

namespace drivolan {
namespace {

// The comma goes in front of every field but the first, so none trails. CsvField prepares each
// field, and lines end in CR LF.
void csvLine(std::ostream &out, const std::vector<std::string> &fields) {
    bool first = true;
    for (const std::string &field : fields) {
        out << (first ? "" : ",") << CsvField(field);
        first = false;
    }
    out << "\r\n";
}

// The summary and the note are printed even for an empty list; the table is left out then.
void printText(std::ostream &out, const TyreSizeList &list) {
    out << "Sizes within " << list.toleranceText << " of " << list.size
        << " (rolling circumference " << list.circumference << "): " << list.sizes.size() << '\n';
    out << kSpeedometerLawNote << '\n';
    if (list.sizes.empty())
        return;
    out << '\n';
    std::vector<std::vector<std::string>> rows;
    // The speed captions come from the first size's readings. Every size must therefore carry the
    // same speeds in the same order, or its cells would stand under the wrong caption.
    std::vector<std::string> head = {"Size", "Rolling circ.", "Difference"};
    if (!list.sizes.empty())
        for (const SpeedoReading &r : list.sizes.front().readings)
            head.push_back("At " + std::to_string(r.shown) + " " + list.unitName);
    head.push_back("Speedometer");
    head.push_back("Verdict");
    rows.push_back(head);
    for (const TyreSizeMatch &m : list.sizes) {
        std::vector<std::string> row = {m.size, m.circumference, m.differenceText};
        for (const SpeedoReading &r : m.readings)
            row.push_back(r.trueSpeed);
        row.push_back("reads " + m.reads);
        row.push_back(m.verdict);
        rows.push_back(std::move(row));
    }
    PrintAligned(out, rows);
}

// An empty list still gives a header line, but without the speed columns, since their names are
// taken from the first size. A reading at 50 is headed true_speed_at_50.
void printCsv(std::ostream &out, const TyreSizeList &list) {
    std::vector<std::string> head = {"size", "rolling_circumference", "difference_percent"};
    if (!list.sizes.empty())
        for (const SpeedoReading &r : list.sizes.front().readings)
            head.push_back("true_speed_at_" + std::to_string(r.shown));
    head.push_back("speedometer");
    head.push_back("verdict");
    csvLine(out, head);
    for (const TyreSizeMatch &m : list.sizes) {
        std::vector<std::string> row = {m.size, m.circumference, m.differenceText};
        for (const SpeedoReading &r : m.readings)
            row.push_back(r.trueSpeed);
        row.push_back(m.reads);
        row.push_back(m.verdict);
        csvLine(out, row);
    }
}

// ordered_json keeps the keys in the order written here. An empty list gives an empty `sizes`
// array, not a missing key.
void printJson(std::ostream &out, const TyreSizeList &list) {
    using nlohmann::ordered_json;
    ordered_json sizes = ordered_json::array();
    for (const TyreSizeMatch &m : list.sizes) {
        ordered_json readings = ordered_json::array();
        // `readings` is already an array, so the two pairs are appended as one object.
        for (const SpeedoReading &r : m.readings)
            readings.push_back({{"shown", r.shown}, {"true", r.trueSpeed}});
        sizes.push_back({{"size", m.size},
                         {"width", m.width},
                         {"profile", m.profile},
                         {"rim", m.rim},
                         {"rolling_circumference", m.circumference},
                         {"difference", m.differenceText},
                         {"difference_hundredths", m.difference},
                         {"true_speeds", readings},
                         {"speedometer", m.reads},
                         {"verdict", m.verdict}});
    }
    const ordered_json doc = {{"size", list.size},
                              {"rolling_circumference", list.circumference},
                              {"tolerance", list.toleranceText},
                              {"speed_unit", list.unitName},
                              {"note", kSpeedometerLawNote},
                              {"sizes", sizes}};
    out << doc.dump(2) << '\n';
}

} // namespace

// The options are bound by reference: `o` must outlive the parsing, and a field whose option is
// not given keeps its default.
CLI::App *AddTyresCommand(CLI::App &app, TyresOptions &o) {
    CLI::App *cmd = app.add_subcommand(
        "tyres", "The tyre sizes whose rolling circumference lies within a tolerance of one size, "
                 "with the true speed at what the speedometer shows");
    cmd->add_option("SIZE", o.size, "The tyre the speedometer is set for: 195/50R15")->required();
    cmd->add_option("--tolerance", o.tolerance, "Per cent, 0 to 20 (default 3)");
    // The range starts at 1, which leaves 0 free to mean that no rim was asked for; the width
    // works the same way.
    cmd->add_option("--rim", o.rim, "Only this rim, in inches")->check(CLI::Range(1, 99));
    cmd->add_option("--width", o.width, "Only this width, in mm")->check(CLI::Range(1, 999));
    cmd->add_option("--speed", o.speed, "km/h or mph")->check(CLI::IsMember({"km/h", "mph"}));
    cmd->add_option("--format", o.format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    return cmd;
}

int RunTyres(const TyresOptions &o, std::ostream &out, std::ostream &err) {
    TyreSize size;
    try {
        size = ReadTyreSize(o.size);
    } catch (const GrammarError &) {
        err << "drivolan-cli tyres: " << kTyreSizeForm << "\n";
        return 2;
    }
    const std::string &width = size.width, &profile = size.profile, &wheel = size.wheel;
    TyreSizeList list;
    try {
        // The tolerance stays text until here because reading it depends on the decimal separator,
        // the same one the list is written with.
        const Num tolerance = ReadNumber(o.tolerance, o.separator);
        TyreSizeFilter filter;
        // Zero leaves the filter's field unset, so that it does not look for a rim or width of 0.
        if (o.rim)
            filter.rim = o.rim;
        if (o.width)
            filter.width = o.width;
        // A NumberError from this calculation is reported just like an unreadable tolerance, with
        // status 2.
        list = TyreSizesWithin({width, profile, wheel}, tolerance, o.speed == "mph" ? kMph : kKmh,
                               o.separator, filter);
    } catch (const NumberError &e) {
        err << "drivolan-cli tyres: " << e.message() << '\n';
        return 2;
    }
    if (o.format == "csv")
        printCsv(out, list);
    else if (o.format == "json")
        printJson(out, list);
    else
        printText(out, list);
    return 0;
}

} // namespace drivolan
