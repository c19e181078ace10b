// The finder's option texts, read as drivolan-cli find and the window's Find
// page read them, with every cell of every result written.
//
// The input's first two bytes choose the decimal separator, a limit, the
// page's unit and whether the tyre may be worn; the rest is lines of option
// texts:
//   index, ratios, overall ratios, measurements, tyre, unit, tolerance,
//   gears, family, relatives, speed source, speed error, rpm step, rpm error
// where the lists hold their items separated by ';' ("1=41/11;final=4.067",
// "5=110@2900;4=90@3100"). The command runs in each format; the page gets the
// same texts in its fields (a ratio item's value in the field of its place,
// a measurement's speed and engine speed in the fields of its place). With
// readings, the user's own gearboxes come from an empty folder of the
// fuzzer's own, never from the user's.
//
// Checks: the command ends with 0, 1 or 2 and says why when it fails, writes
// nothing on a refusal, and its JSON holds one figure for each figure and
// measurement of the query; no cell of any result, on the command line or on
// the page, is too large to be written, since the readers bound the query.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"
#include "cli/find.h"
#include "core/form.h"
#include "find/results.h"
#include "find/session.h"

using namespace drivolan;
using namespace drivolan::find;

namespace {

std::vector<std::string> items(std::string_view line) {
    std::vector<std::string> out;
    while (!line.empty() && out.size() < 8) {
        const std::size_t end = line.find(';');
        out.emplace_back(line.substr(0, end));
        line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
    }
    return out;
}

constexpr std::size_t kLines = 15;

// An empty folder of the fuzzer's own, removed when it ends (its name is
// never destroyed, so that the handler at exit can still read it).
const std::string &emptyFolder() {
    static const std::string &folder = *new std::string([] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "drivolan_fuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(emptyFolder(), ignored);
        });
        return pattern;
    }());
    return folder;
}

// The window as started, whose tyre and unit the page follows.
TForm_Main &form() {
    static TForm_Main *started = [] {
        auto *f = new TForm_Main;
        f->FormCreate();
        f->FormShow();
        return f;
    }();
    return *started;
}

void checkCommand(const FindOptions &options) {
    std::ostringstream out, err;
    const int status = RunFind(options, out, err);
    if (status < 0 || status > 2)
        fuzz::Fault("an exit status other than 0, 1 and 2:", err.str());
    if (status != 0 && (err.str().empty() || err.str().back() != '\n'))
        fuzz::Fault("a failure without its message:", out.str());
    if (status != 0 && !out.str().empty())
        fuzz::Fault("a failure that wrote results:", out.str());
    if (status != 0)
        return;
    if (out.str().empty())
        fuzz::Fault("results that are empty:", err.str());
    if (options.format != "json")
        return;
    const nlohmann::json results = nlohmann::json::parse(out.str(), nullptr, false);
    if (!results.is_array() || results.empty())
        fuzz::Fault("find's JSON is not an array of results:", out.str());
    if (!options.relatives.empty())
        return;
    const std::size_t given = options.ratios.size() + options.overall.size() +
                              (options.measured.empty() ? 0 : options.measured.size());
    for (const nlohmann::json &result : results) {
        if (!result.is_object() || !result.contains("index"))
            fuzz::Fault("a result without its index:", out.str());
        if (given == 0)
            continue;
        const auto figures = result.find("figures");
        if (figures == result.end() || !figures->is_array() || figures->size() != given)
            fuzz::Fault("a result without one figure for each given:", out.str());
        for (const nlohmann::json &figure : *figures)
            for (const auto &[key, value] : figure.items())
                if (value.is_string() && value.get<std::string>() == kUnwritableCell)
                    fuzz::Fault("a figure too large to be written:", out.str());
    }
}

void checkPage(const std::vector<std::string> &lines, int unit, char separator, bool wear) {
    TForm_Main &f = form();
    f.DecimalSeparator = separator;
    FindSession session;
    session.SetUnit(f, unit);
    session.SetText(f, Field::Index, lines[0]);
    const std::vector<std::string> ratios = items(lines[1]);
    for (std::size_t i = 0; i < ratios.size() && i <= kMaxGears; ++i) {
        const std::string &r = ratios[i];
        const std::size_t equals = r.find('=');
        session.SetText(f, Field::Ratio1 + static_cast<int>(i),
                        equals == std::string::npos ? r : r.substr(equals + 1));
    }
    const std::vector<std::string> overall = items(lines[2]);
    for (std::size_t i = 0; i < overall.size() && i < kMaxGears; ++i) {
        const std::string &r = overall[i];
        const std::size_t equals = r.find('=');
        session.SetText(f, Field::Overall1 + static_cast<int>(i),
                        equals == std::string::npos ? r : r.substr(equals + 1));
    }
    const std::vector<std::string> measured = items(lines[3]);
    for (std::size_t i = 0; i < measured.size() && i < kMaxGears; ++i) {
        std::string m = measured[i];
        if (const std::size_t equals = m.find('='); equals != std::string::npos)
            m.erase(0, equals + 1);
        const std::size_t at = m.find('@');
        session.SetText(f, Field::Speed1 + static_cast<int>(i), m.substr(0, at));
        session.SetText(f, Field::Rpm1 + static_cast<int>(i),
                        at == std::string::npos ? std::string() : m.substr(at + 1));
    }
    if (!lines[4].empty())
        session.SetText(f, Field::Tyre, lines[4]);
    session.SetText(f, Field::Tolerance, lines[6]);
    session.SetText(f, Field::Gears, lines[7]);
    session.SetText(f, Field::Family, lines[8]);
    session.SetText(f, Field::SpeedSource, lines[10]);
    session.SetText(f, Field::SpeedError, lines[11]);
    session.SetText(f, Field::RpmStep, lines[12]);
    session.SetText(f, Field::RpmError, lines[13]);
    session.SetText(f, Field::TyreWear, wear ? "yes" : lines[14]);
    if (session.status().empty())
        fuzz::Fault("a search without its status line:", lines[0]);
    for (const Match &match : session.matches()) {
        for (const Column &column : session.columns()) {
            if (CellText(match, column, session.query(), session.separator()) == kUnwritableCell)
                fuzz::Fault("a page cell too large to be written:", column.header);
            CellValue(match, column);
        }
    }
    for (const Measurement &m : session.query().measurements)
        MeasurementText(m, session.query().unit, session.separator());
    if (session.nextReading() && session.hint().empty())
        fuzz::Fault("a reading to take next without its text:", lines[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t limit = data[1];
    std::vector<std::string> lines;
    std::string_view rest(reinterpret_cast<const char *>(data) + 2, size - 2);
    while (!rest.empty() && lines.size() < kLines) {
        const std::size_t end = rest.find('\n');
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    lines.resize(kLines);

    FindOptions options;
    options.text = lines[0];
    options.ratios = items(lines[1]);
    options.overall = items(lines[2]);
    options.measured = items(lines[3]);
    options.tyre = lines[4];
    options.speed = lines[5];
    options.tolerance = lines[6];
    options.gears = lines[7];
    options.family = lines[8];
    options.relatives = lines[9];
    options.speedSource = lines[10];
    options.speedError = lines[11];
    options.rpmStep = lines[12];
    options.rpmError = lines[13];
    options.tyreWear = choice & 32;
    if (!options.measured.empty())
        options.dataDir = emptyFolder();
    options.separator = choice & 1 ? ',' : '.';
    options.limit = choice & 2 ? limit % 16 : 0;
    for (const char *format : {"text", "csv", "json"}) {
        options.format = format;
        checkCommand(options);
    }
    checkPage(lines, (choice >> 2) % 3, options.separator, options.tyreWear);
    return 0;
}
