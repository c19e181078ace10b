// `drivolan-cli find`: lookups, searches by ratios, identification from
// measured speeds and relatives of an index, as text, CSV or JSON.
//
// Text: a lookup prints the full record of each gearbox; a search prints its
// query and a table of the results, best first (with readings, how they were
// taken and the candidates, most likely first). CSV and JSON hold the same
// columns. With readings, the user's own gearboxes are scored too, and the
// reading that would tell the leading candidates apart goes to standard
// error. The exit status is 0 with results, 1 when nothing matches (with a
// line on standard error) and 2 for input that cannot be a query.
#include "cli/find.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/commands.h"
#include "compare/figures.h"
#include "compare/store.h"
#include "find/identify.h"
#include "find/results.h"
#include "script/dump.h"

namespace drivolan {
namespace {

using namespace find;

// How many nearest relatives are listed when no positive --limit is given. The other two lists of
// runRelatives are then shown whole.
constexpr std::size_t kNearestByDefault = 10;

// Writes one CSV record. CsvField prepares each field, the comma goes before every field but the
// first, and the line ends in CR LF whatever the platform.
void csvLine(std::ostream &out, const std::vector<std::string> &fields) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        out << (i ? "," : "") << CsvField(fields[i]);
    out << "\r\n";
}

// Builds the full JSON record of one gearbox, which RunFind extends with figures and scores for a
// search. The object type is ordered_json, so keys come out in the order written here; plain
// nlohmann::json would sort them.
nlohmann::ordered_json gearboxJson(const IndexedGearbox &box, char separator) {
    using nlohmann::ordered_json;
    ordered_json gears = ordered_json::array();
    // Gears are numbered from 1 but the cells and ratio texts are indexed from 0, so gear 1 reads
    // index 0.
    for (int g = 1; g <= box.gears; ++g) {
        // A copy, since trailing blanks are cut off for the output and the gearbox itself must
        // keep its cell unchanged: "41/11  " is written as "41/11".
        std::string teeth = box.cells[g - 1];
        while (!teeth.empty() && teeth.back() == ' ')
            teeth.pop_back();
        gears.push_back({{"gear", g},
                         {"teeth", teeth},
                         {"ratio", WithSeparator(box.ratioText(g - 1), separator)},
                         {"overall", WithSeparator(box.absoluteText(g - 1), separator)}});
    }
    ordered_json tables = ordered_json::array();
    for (const Listing &listing : box.listings) {
        ordered_json t = {{"table", listing.code},
                          {"entry", listing.entry},
                          {"group", listing.group},
                          {"tyre", TyreText(listing)}};
        // The key is present just for tables whose ratios differ, so a reader of the JSON has to
        // allow for its absence.
        if (listing.differs)
            t["other_ratios"] = listing.cells;
        tables.push_back(std::move(t));
    }
    std::string finalTeeth = box.finalCell;
    while (!finalTeeth.empty() && finalTeeth.back() == ' ')
        finalTeeth.pop_back();
    return {
        {"index", box.key},
        {"group", box.group},
        {"family", box.family},
        {"family_table", box.inFamilyTable},
        {"gears", box.gears},
        {"ratios", std::move(gears)},
        {"final", {{"teeth", finalTeeth}, {"ratio", WithSeparator(box.finalText(), separator)}}},
        {"lubricant_capacity", box.inFamilyTable ? std::string(box.capacity) : std::string()},
        {"tables", std::move(tables)}};
}

// The user's own gearboxes for the finder, after the catalogue's keys. What
// cannot be read is left out with a line on standard error; the search goes
// on over the catalogue.
std::vector<IndexedGearbox> ownGearboxes(const std::string &dataDir, const GearboxIndex &index,
                                         std::ostream &err) {
    // Each failure below costs the user's own gearboxes, wholly or in part, but not the search:
    // the function returns what it has, possibly nothing, and the exit status is not affected.
    std::vector<IndexedGearbox> boxes;
    std::filesystem::path folder;
    try {
        folder = DataFolder(dataDir);
    } catch (const StoreError &e) {
        err << "drivolan-cli find: your own gearboxes are left out: " << e.message() << '\n';
        return boxes;
    }
    // The store has to be loaded before locked() is asked, as the answer concerns the file just
    // read.
    GearboxStore store(folder);
    store.load();
    if (store.locked()) {
        err << "drivolan-cli find: your own gearboxes are left out: " << store.problem() << '\n';
        return boxes;
    }
    for (const Gearbox &own : store.gearboxes()) {
        // The try block is inside the loop so that one gearbox with unreadable numbers is left out
        // and the others are still scored.
        try {
            boxes.push_back(OwnIndexedGearbox(own.name, own.gears, own.finalDrive));
        } catch (const NumberError &e) {
            err << "drivolan-cli find: your gearbox '" << own.name
                << "' is left out: " << ErrorBoxText(e.message()) << '\n';
            continue;
        }
        // The new box is already in the vector, hence the -1. With 200 gearboxes in the catalogue
        // the first own one gets 200 and the next 201; one that was left out leaves no gap.
        boxes.back().order = boxes.back().keyRank =
            static_cast<int>(index.gearboxes().size() + boxes.size() - 1);
    }
    return boxes;
}

// The figures of one result: an object for each given figure and each
// measurement, in the order of the query, so that two readings in one gear
// keep their own figures.
nlohmann::ordered_json figuresJson(const Match &match, const Query &query,
                                   const std::vector<Column> &columns, char separator) {
    using nlohmann::ordered_json;
    // Holds the given figures first and the measurements after them. The column loop below depends
    // on this order to find the item that a cell belongs to.
    std::vector<ordered_json> figures;
    for (const Figure &f : query.figures) {
        ordered_json figure;
        // A final drive belongs to no gear, so its object has no "gear" key.
        if (f.kind == Figure::kFinal) {
            figure = {{"figure", "final"}};
        } else {
            figure = {{"figure", f.kind == Figure::kOverall ? "overall" : "gear"},
                      {"gear", f.gear}};
        }
        figure["given"] = f.text;
        figures.push_back(std::move(figure));
    }
    for (const Measurement &m : query.measurements)
        figures.push_back({{"figure", "measured"},
                           {"gear", m.gear},
                           {"speed", m.speedText},
                           {"unit", UnitName(query.unit)},
                           {"rpm", m.rpmText}});
    // Each column of a figure or a measurement adds its cell to that item.
    for (const Column &c : columns) {
        // The JSON key for the cell of this column. Other kinds of column, such as the index, get
        // a null name and are skipped below.
        const char *name = c.kind == Column::kOverall         ? "overall"
                           : c.kind == Column::kPredicted     ? "predicted"
                           : c.kind == Column::kFigureError   ? "error_percent"
                           : c.kind == Column::kMeasuredError ? "error_percent"
                                                              : nullptr;
        const bool ofMeasurement = c.kind == Column::kPredicted || c.kind == Column::kMeasuredError;
        // Column::item counts figures and measurements separately, each from 0, so a measurement's
        // place is shifted by the number of figures. With two figures, measurement 1 is at 3 in
        // the vector.
        const std::size_t item =
            static_cast<std::size_t>(c.item) + (ofMeasurement ? query.figures.size() : 0);
        if (name && item < figures.size())
            figures[item][name] = CellText(match, c, query, separator);
    }
    return ordered_json(std::move(figures));
}

// Reports an empty result and gives its exit status, 1, so that callers can return the call
// directly.
int noMatch(std::ostream &err, const std::string &what) {
    err << "drivolan-cli find: " << what << '\n';
    return 1;
}

// Prints the relatives of every catalogue gearbox whose key matches the one asked for. Just the
// format, the limit and the separator are used besides the key; RunFind refuses the other options
// before calling.
int runRelatives(const FindOptions &options, std::ostream &out, std::ostream &err) {
    const GearboxIndex &index = GearboxIndex::BuiltIn();
    const std::string key = ComparableKey(options.relatives);
    // One key can match several gearboxes, which are told apart by their group, so all are
    // collected. The pointers refer to elements of the index.
    std::vector<const IndexedGearbox *> boxes;
    for (const IndexedGearbox &box : index.gearboxes())
        if (box.normalized == key)
            boxes.push_back(&box);
    if (boxes.empty())
        return noMatch(err, "no index '" + options.relatives + "' in the catalogue");
    // Without a positive limit this is the largest size_t, so that std::min in `shown` picks the
    // length of the list. With --limit 3, each of the three lists holds at most three.
    const std::size_t limit = options.limit > 0 ? static_cast<std::size_t>(options.limit)
                                                : std::numeric_limits<std::size_t>::max();
    const std::size_t nearest = options.limit > 0 ? limit : kNearestByDefault;
    const char sep = options.separator;
    const auto name = [](const IndexedGearbox *box) {
        return box->group.empty() ? box->key : box->key + " (" + box->group + ")";
    };
    // Filled in the loop and printed once after it, because the output must be one array. CSV and
    // text are written as the loop goes.
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    if (options.format == "csv")
        csvLine(out, {"index", "group", "relation", "relative", "relative group",
                      "largest overall difference %"});
    for (const IndexedGearbox *box : boxes) {
        const Relatives r = FindRelatives(index, *box, nearest);
        // Copies the first `limit` gearboxes of a list. Taking the smaller of the limit and the
        // list's size keeps the end iterator within the list.
        const auto shown = [limit](const std::vector<const IndexedGearbox *> &list) {
            return std::vector<const IndexedGearbox *>(
                list.begin(),
                list.begin() + static_cast<std::ptrdiff_t>(std::min(limit, list.size())));
        };
        const auto sameGears = shown(r.sameGears);
        const auto sameFinal = shown(r.sameFinal);
        if (options.format == "csv") {
            // These relations have no distance, so the sixth field is left empty to keep the
            // columns in line with the header.
            for (const IndexedGearbox *o : sameGears)
                csvLine(out, {box->key, box->group, "same gears", o->key, o->group, ""});
            for (const IndexedGearbox *o : sameFinal)
                csvLine(out, {box->key, box->group, "same final drive", o->key, o->group, ""});
            // The distance is in per cent and is rounded to hundredths before it is written with
            // two decimals: 1.234 becomes 123 and then 1.23. JSON and text use the same
            // expression, so the three formats agree.
            for (const Relative &o : r.nearest)
                csvLine(out, {box->key, box->group, "nearest", o.box->key, o.box->group,
                              ScaledText(RoundInt(o.distance * 100), 2, sep)});
        } else if (options.format == "json") {
            const auto keys = [](const std::vector<const IndexedGearbox *> &list) {
                nlohmann::ordered_json a = nlohmann::ordered_json::array();
                for (const IndexedGearbox *o : list)
                    a.push_back({{"index", o->key}, {"group", o->group}});
                return a;
            };
            nlohmann::ordered_json near = nlohmann::ordered_json::array();
            for (const Relative &o : r.nearest)
                near.push_back({{"index", o.box->key},
                                {"group", o.box->group},
                                {"largest_overall_difference_percent",
                                 ScaledText(RoundInt(o.distance * 100), 2, sep)}});
            json.push_back({{"index", box->key},
                            {"group", box->group},
                            {"same_gears", keys(sameGears)},
                            {"same_final", keys(sameFinal)},
                            {"nearest", std::move(near)}});
        } else {
            out << "Relatives of " << name(box) << ", final drive "
                << WithSeparator(box->finalText(), sep) << "\n";
            const auto list = [&](const char *title,
                                  const std::vector<const IndexedGearbox *> &list) {
                out << "  " << title << ":";
                if (list.empty())
                    out << " none";
                // Eight gearboxes to a line. At 0, 8, 16 and so on a new indented line begins,
                // otherwise a comma separates, so ten relatives give a line of eight and a line of
                // two.
                for (std::size_t i = 0; i < list.size(); ++i)
                    out << (i % 8 == 0 ? "\n    " : ", ") << name(list[i]) << " "
                        << WithSeparator(list[i]->finalText(), sep);
                out << '\n';
            };
            list("the same gear set with another final drive", sameGears);
            list("the same final drive with other gears", sameFinal);
            out << "  nearest by overall ratios (largest difference over the gears):\n";
            // The first cell of each row is three blanks. It works as an indent, as PrintAligned
            // lays the rows out in columns.
            std::vector<std::vector<std::string>> rows;
            for (const Relative &o : r.nearest)
                rows.push_back({"   ", name(o.box),
                                ScaledText(RoundInt(o.distance * 100), 2, sep) + " %",
                                ListedText(*o.box)});
            PrintAligned(out, rows);
        }
    }
    if (options.format == "json")
        out << DumpLine(json) << '\n';
    return 0;
}

} // namespace

// Registers `find` and binds its options to `o`, which must outlive the parse. Most values stay
// text here: RunFind reads them later, when the decimal separator is settled, and can then word
// the errors itself. The --decimal-separator option is added by the caller, and the returned
// pointer lets it ask whether this command was chosen.
CLI::App *AddFindCommand(CLI::App &app, FindOptions &o) {
    CLI::App *cmd = app.add_subcommand(
        "find", "Find gearboxes: by index in any spelling, by ratios, from speeds measured on "
                "the road, or the relatives of an index");
    cmd->add_option("INDEX", o.text, "An index or the start of one: \"JB3 010\", jb3010, JB3");
    // take_all keeps the value of every repetition, so `--ratio 1=41/11 --ratio final=4.067` gives
    // two figures to match.
    cmd->add_option("--ratio", o.ratios,
                    "A gear's ratio or the final drive: 1=41/11, 2=2.053, final=4.067")
        ->take_all();
    cmd->add_option("--overall", o.overall, "A gear's overall ratio (gear x final drive): 5=3.2")
        ->take_all();
    cmd->add_option("--measured", o.measured,
                    "Road speed and engine speed in a gear: 5=110@2900 (needs --tyre)")
        ->take_all();
    cmd->add_option("--tyre", o.tyre, "The tyre of the measurements: 195/50R15");
    cmd->add_option("--circumference", o.circumference,
                    "MM: the rolling circumference of that tyre measured by rolling the car one "
                    "turn of the wheel, in place of the tyre's own (with --measured)");
    cmd->add_option("--speed", o.speed,
                    "The unit of the measured speeds: km/h (unless given), m/s or mph");
    cmd->add_option("--speed-source", o.speedSource,
                    "Where the measured road speeds come from: gps (default) or speedometer");
    cmd->add_option("--speed-error", o.speedError,
                    "Per cent: GPS, how far each road speed may be off (1); speedometer, how "
                    "far it may read high (10)");
    cmd->add_option("--rpm-step", o.rpmStep,
                    "The step the engine speeds were read to, in rpm; by default the coarsest "
                    "of 100, 50, 10 and 1 that all engine speeds given are multiples of");
    cmd->add_option("--rpm-error", o.rpmError, "Per cent the tachometer may be off (3)");
    cmd->add_flag("--tyre-wear", o.tyreWear,
                  "The tyre's rolling circumference may be up to 2 % off its size");
    cmd->add_option("--tolerance", o.tolerance, "Per cent for the ratios given; 1 unless given");
    cmd->add_option("--data-dir", o.dataDir,
                    "The folder of your own gearboxes, which measured readings are also "
                    "scored against (default: $XDG_DATA_HOME/drivolan or ~/.local/share/drivolan)");
    cmd->add_option("--gears", o.gears, "Only gearboxes with this many gears");
    cmd->add_option("--family", o.family, "Only this family: JB3");
    cmd->add_option("--relatives", o.relatives,
                    "The gearboxes related to an index: the same gears, the same final "
                    "drive, the nearest by overall ratios");
    cmd->add_option("--format", o.format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}))
        ->capture_default_str();
    // A negative limit is refused while parsing. Zero is allowed and means no limit, as the code
    // that applies it tests for more than 0.
    cmd->add_option("--limit", o.limit, "At most N results (of each list for --relatives)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    return cmd;
}

// Works in three stages: the options are checked and read into a Query, the catalogue is searched
// or the readings are identified, and the matches are printed in the chosen format. Everything
// that reads user input is in the one try block, so that a bad value ends with status 2 before
// results are printed.
int RunFind(const FindOptions &options, std::ostream &out, std::ostream &err) {
    const GearboxIndex &index = GearboxIndex::BuiltIn();
    const char sep = options.separator;
    Query query;
    try {
        // Options that would change nothing are refused, not ignored.
        const bool readingSettings = !options.speedSource.empty() || !options.speedError.empty() ||
                                     !options.rpmStep.empty() || !options.rpmError.empty() ||
                                     options.tyreWear;
        // Relatives are a separate task that makes no use of the query, so it is settled first and
        // returns from here. --format and --limit are missing from the refused options because
        // runRelatives applies both.
        if (!options.relatives.empty()) {
            if (!options.text.empty() || !options.ratios.empty() || !options.overall.empty() ||
                !options.measured.empty() || !options.tyre.empty() ||
                !options.circumference.empty() || !options.speed.empty() ||
                !options.tolerance.empty() || !options.gears.empty() || !options.family.empty() ||
                !options.dataDir.empty() || readingSettings)
                throw QueryError("--relatives takes one index and no other search, filter or "
                                 "setting of one");
            return runRelatives(options, out, err);
        }
        if (options.measured.empty() &&
            (!options.tyre.empty() || !options.speed.empty() || !options.dataDir.empty()))
            throw QueryError("--tyre, --speed and --data-dir go with --measured: the tyre and "
                             "the unit of the readings, and your gearboxes scored against them");
        if (options.measured.empty() && !options.circumference.empty())
            throw QueryError("--circumference goes with --measured: the measured rolling "
                             "circumference of the readings' tyre");
        // An explicit data folder that cannot be one is refused; without one,
        // your gearboxes are left out with a line when there is none.
        if (!options.dataDir.empty()) {
            // Called for its check alone; ownGearboxes resolves the folder again later. There a
            // StoreError merely leaves the own gearboxes out, whereas here it becomes a QueryError
            // and ends the command with status 2.
            try {
                DataFolder(options.dataDir);
            } catch (const StoreError &e) {
                throw QueryError(e.message());
            }
        }
        // A text that leaves no comparable key does not count as an index, so query.empty() below
        // can still find that nothing was asked for.
        if (!ComparableKey(options.text).empty())
            query.index = options.text;
        for (const std::string &r : options.ratios)
            query.figures.push_back(ReadFigure(r, Figure::kGear, sep));
        for (const std::string &r : options.overall)
            query.figures.push_back(ReadFigure(r, Figure::kOverall, sep));
        // The unit has to be set before the measurements are read, since ReadMeasurement is given
        // it.
        query.unit = options.speed.empty() ? kKmh : ReadUnit(options.speed);
        if (!options.measured.empty()) {
            if (options.tyre.empty() && options.circumference.empty())
                throw QueryError("--measured needs the tyre the speeds were measured on: "
                                 "--tyre 195/50R15, or its measured --circumference in mm");
            // The tyre is read first and a measured circumference then replaces its value. With
            // both options the tyre's text is still checked and kept for the output.
            if (!options.tyre.empty()) {
                query.circumference = ReadTyre(options.tyre, sep);
                query.tyre = options.tyre;
            }
            if (!options.circumference.empty()) {
                // For example, 1800 mm is read as 18000 hundredths of a centimetre and divided to
                // 180 cm. A NumberError is turned into a QueryError here so that the message can
                // name the option; the outer handler would not know it.
                try {
                    // Hundredths of a cm; the measurements take cm, as ReadTyre gives them.
                    query.circumference = static_cast<double>(Divide(
                        ReadMeasuredCircumference(options.circumference, kLengthMillimetres, sep),
                        100));
                } catch (const NumberError &e) {
                    throw QueryError("--circumference: " + e.message());
                }
                // The label that the text output prints after each reading: "195/50R15, measured
                // 1800 mm" with both options, or "measured 1800 mm" without a tyre.
                query.tyre += (query.tyre.empty() ? "" : ", ") + std::string("measured ") +
                              options.circumference + " mm";
            }
            for (const std::string &m : options.measured)
                query.measurements.push_back(ReadMeasurement(m, sep, query.unit));
        }
        // How the readings were taken means nothing without readings, and a
        // tolerance nothing without ratios: readings are scored by their
        // uncertainty.
        if (options.measured.empty() && readingSettings)
            throw QueryError("--speed-source, --speed-error, --rpm-step, --rpm-error and "
                             "--tyre-wear describe readings given with --measured");
        if (!options.tolerance.empty() && options.ratios.empty() && options.overall.empty())
            throw QueryError("--tolerance applies to --ratio and --overall; readings are scored "
                             "by their uncertainty (--speed-error, --rpm-error, --rpm-step)");
        // A reference into the query, so the assignments below change the query itself. Settings
        // that were not given keep the defaults that Uncertainty starts with.
        Uncertainty &u = query.uncertainty;
        if (!options.speedSource.empty())
            u.source = ReadSpeedSource(options.speedSource);
        if (!options.speedError.empty())
            u.speedError = ReadInstrumentError(options.speedError, "a road speed error", sep);
        if (!options.rpmStep.empty())
            u.rpmStep = ReadRpmStep(options.rpmStep, sep);
        if (!options.rpmError.empty())
            u.rpmError = ReadInstrumentError(options.rpmError, "a tachometer error", sep);
        u.tyreWear = options.tyreWear;
        if (!options.tolerance.empty())
            query.tolerance = ReadTolerance(options.tolerance, sep);
        if (!options.gears.empty())
            query.gears = ReadGearCount(options.gears);
        if (!options.family.empty())
            query.family = ReadFamily(options.family, index);
        // Tested after the options have been read, so that a family or a number of gears is enough
        // for a query. `find --format csv` alone ends here.
        if (query.empty())
            throw QueryError("give an index (TEXT), --ratio, --overall, --measured, --family, "
                             "--gears or --relatives; see --help");
        // Comes last because it works on the finished query, with its readings, circumference and
        // uncertainty. It stays inside the try block so that an error thrown from it also ends
        // with status 2.
        PrepareMeasurements(query);
    } catch (const QueryError &e) {
        err << "drivolan-cli find: " << e.message() << '\n';
        return 2;
    } catch (const NumberError &e) {
        err << "drivolan-cli find: " << ErrorBoxText(e.message()) << '\n';
        return 2;
    }

    const bool measured = !query.measurements.empty();
    // The own gearboxes are loaded just for readings; a search by ratios or index covers the
    // catalogue alone. The vector must live until the output is done, as matches point to their
    // gearboxes and do not hold copies.
    const std::vector<IndexedGearbox> own =
        measured ? ownGearboxes(options.dataDir, index, err) : std::vector<IndexedGearbox>();
    std::vector<Match> matches = measured ? Identify(index, query, own) : Search(index, query);
    if (matches.empty())
        return noMatch(err, measured ? "no gearbox fits the readings" : "no gearbox matches");
    // The reading that would tell the leading candidates apart, before the
    // list is cut to the limit.
    if (const auto next = SuggestReading(matches, query))
        err << NextReadingText(*next, query, sep) << '\n';
    // The number before the cut, for the line that says how many candidates there are. The matches
    // are sorted best first, so the cut drops the weakest.
    const std::size_t found = matches.size();
    if (options.limit > 0 && matches.size() > static_cast<std::size_t>(options.limit))
        matches.resize(static_cast<std::size_t>(options.limit));
    // The columns follow from the query and are shared by the CSV, the JSON figures and the text
    // table, which keeps the three formats in step.
    const std::vector<Column> columns = ResultColumns(query);
    // False for a plain lookup by index, family or number of gears. There is then nothing to
    // compare, so the text output prints full records and the JSON has no figures or scores.
    const bool search = !query.figures.empty() || !query.measurements.empty();

    if (options.format == "csv") {
        std::vector<std::string> line;
        for (const Column &c : columns)
            line.push_back(c.header);
        csvLine(out, line);
        for (const Match &m : matches) {
            line.clear();
            for (const Column &c : columns)
                line.push_back(CellText(m, c, query, sep));
            csvLine(out, line);
        }
    } else if (options.format == "json") {
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        for (const Match &m : matches) {
            nlohmann::ordered_json record = gearboxJson(*m.box, sep);
            if (search) {
                record["figures"] = figuresJson(m, query, columns, sep);
                // Readings are ranked by score and likelihood, ratios by their worst error, so a
                // record carries the keys of one kind or the other. Queries with both readings and
                // ratios take this branch.
                if (measured) {
                    nlohmann::ordered_json equals = nlohmann::ordered_json::array();
                    for (const IndexedGearbox *other : m.equals)
                        equals.push_back({{"index", other->key}, {"group", other->group}});
                    record["same_by_readings"] = std::move(equals);
                    // A Column made on the spot asks CellText for this one value, so that it is
                    // formatted by the same function as the cells of the table.
                    record["score"] = CellText(m, {Column::kScore, 0, 0, {}}, query, sep);
                    record["likelihood_percent"] =
                        CellText(m, {Column::kLikelihood, 0, 0, {}}, query, sep);
                } else {
                    record["worst_error_percent"] =
                        CellText(m, {Column::kWorst, 0, 0, {}}, query, sep);
                }
            }
            results.push_back(std::move(record));
        }
        out << DumpLine(results) << '\n';
    } else if (!search) {
        // The line break goes before each record but the first, which sets records apart without
        // adding one after the last.
        for (std::size_t i = 0; i < matches.size(); ++i)
            out << (i ? "\n" : "") << RecordText(*matches[i].box, sep);
    } else {
        for (const Measurement &m : query.measurements)
            out << "measured " << MeasurementText(m, query.unit, sep) << " on " << query.tyre
                << '\n';
        if (measured) {
            out << UncertaintyText(query, sep) << '\n';
            // Printed without a line end, since the count follows on the same line: "ratios within
            // 1 %, 23 candidates, most likely first, the first 5 shown".
            if (!query.figures.empty())
                out << "ratios within " << NumberText(query.effectiveTolerance(), sep) << " %, ";
            out << found << (found == 1 ? " candidate" : " candidates") << ", most likely first";
            if (found > matches.size())
                out << ", the first " << matches.size() << " shown";
            out << '\n';
        } else {
            out << "tolerance " << NumberText(query.effectiveTolerance(), sep) << " %, "
                << matches.size() << (matches.size() == 1 ? " gearbox" : " gearboxes")
                << ", best first\n";
        }
        // A candidate of several gearboxes shows its first key and how many
        // more in the table, and all of them below it.
        const auto shortIndex = [](const Match &m) {
            // With two further gearboxes that the readings cannot tell apart, "JB3 010" is shown
            // as "JB3 010 +2".
            return m.equals.empty() ? m.box->key
                                    : m.box->key + " +" + std::to_string(m.equals.size());
        };
        // Starts with one row for the headers, so that PrintAligned counts them when it sets the
        // column widths.
        std::vector<std::vector<std::string>> rows(1);
        for (const Column &c : columns)
            rows[0].push_back(c.header);
        for (const Match &m : matches) {
            rows.emplace_back();
            for (const Column &c : columns)
                rows.back().push_back(c.kind == Column::kIndex ? shortIndex(m)
                                                               : CellText(m, c, query, sep));
        }
        PrintAligned(out, rows);
        // Spells out the rows shortened above. This relies on the first column being the index,
        // whose CellText gives the full list of keys where the table has the short form.
        for (const Match &m : matches)
            if (!m.equals.empty())
                out << shortIndex(m) << ": " << CellText(m, columns.front(), query, sep)
                    << " (the same overall ratios in the measured gears)\n";
    }
    return 0;
}

} // namespace drivolan
