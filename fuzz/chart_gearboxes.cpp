// drivolan-cli chart over gearboxes of any families and the user's own, read
// from an own-gearbox file in a data folder of the fuzzer's own, and the
// comparison's drive figures over the same gearboxes, as the window shows them.
//
// The input: a byte of choices (format, decimal separator, unit, full lines),
// a byte with the number of gearboxes, two bytes for each of them (an own
// gearbox of the file by its place, or an index key of the catalogue by its
// place), then lines: engine speed, tyre A, tyre B, further names as typed,
// an empty line, and the rest is the text of gearboxes.json.
//
// Checks: the command ends with 0, 1 or 2 and says why when it fails; a chart
// holds one row for each gearbox, named as asked, with its top between 8000
// and 20000 rpm; a failure of a gearbox's figures names the gearbox.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"
#include "cli/commands.h"
#include "compare/figures.h"
#include "compare/store.h"
#include "core/gearbox_index.h"

using namespace drivolan;

namespace {

// A folder of the fuzzer's own, removed when it ends (its name is never
// destroyed, so that the handler at exit can still read it).
const std::filesystem::path &dataFolder() {
    static const std::filesystem::path &folder = *new std::filesystem::path([] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "drivolan_fuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dataFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }());
    return folder;
}

void writeFile(std::string_view text) {
    const std::filesystem::path file = dataFolder() / kGearboxFileName;
    std::error_code ignored;
    if (text.empty()) {
        std::filesystem::remove(file, ignored);
        return;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string line(std::string_view &rest) {
    const std::size_t end = rest.find('\n');
    std::string out(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return out;
}

// The failure of a gearbox's figures names one of the gearboxes charted,
// picked or typed.
void checkNamed(const std::string &message, const std::vector<Gearbox> &boxes,
                const std::vector<std::string> &typedNames) {
    // Other failures may quote typed texts, which may hold anything.
    if (!message.starts_with("the figures of \""))
        return;
    for (const Gearbox &box : boxes)
        if (message.find("\"" + box.name + "\"") != std::string::npos)
            return;
    for (const std::string &name : typedNames)
        if (message.find("\"" + name + "\"") != std::string::npos)
            return;
    fuzz::Fault("a failure of the figures that names no gearbox:", message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t choice = data[0];
    const std::size_t count = data[1] % 10;
    if (size < 2 + 2 * count)
        return 0;
    const std::uint8_t *picks = data + 2;
    std::string_view rest(reinterpret_cast<const char *>(data) + 2 + 2 * count,
                          size - 2 - 2 * count);

    ChartOptions options;
    static const char *const kFormats[] = {"csv", "json", "png", "json"};
    options.format = kFormats[choice & 3];
    options.show.separator = choice & 4 ? ',' : '.';
    options.show.speed = (choice >> 3) % 3;
    options.fullLines = choice & 32;
    if (options.format == "png")
        options.output = "chart.png";
    if (std::string rpm = line(rest); !rpm.empty())
        options.show.rpm = rpm;
    if (std::string tyre = line(rest); !tyre.empty())
        options.show.tyreA = tyre;
    if (std::string tyre = line(rest); !tyre.empty())
        options.show.tyreB = tyre;
    std::vector<std::string> typed;
    for (std::string name = line(rest); !name.empty() && typed.size() < 9; name = line(rest))
        typed.push_back(name);
    writeFile(rest);
    options.dataDir = dataFolder().string();

    // The own gearboxes as the file's reader gives them.
    GearboxStore store(dataFolder());
    store.load();
    const std::vector<Gearbox> &own = store.gearboxes();
    const auto &catalogue = GearboxIndex::BuiltIn().gearboxes();
    std::vector<Gearbox> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned pick = picks[2 * i] << 8 | picks[2 * i + 1];
        if (pick & 0x8000 && !own.empty()) {
            // A name of the catalogue in any spelling charts the catalogue's.
            const Gearbox &box = own[pick % own.size()];
            options.gearboxes.push_back(box.name);
            const auto same = FindCatalogueGearbox(box.name);
            boxes.push_back(same ? *same : box);
        } else {
            const std::string &key = catalogue[pick % catalogue.size()].key;
            options.gearboxes.push_back(key);
            if (auto box = FindCatalogueGearbox(key))
                boxes.push_back(*box);
        }
    }
    options.gearboxes.insert(options.gearboxes.end(), typed.begin(), typed.end());
    if (options.gearboxes.empty())
        return 0;

    std::ostringstream out, err;
    const int status =
        RunChart(options, out, err, [](const Chart &, const std::string &) { return Problem(); });
    if (status < 0 || status > 2)
        fuzz::Fault("an exit status other than 0, 1 and 2:", err.str());
    if (status != 0 && (err.str().empty() || err.str().back() != '\n'))
        fuzz::Fault("a failure without its message:", out.str());
    // A typed name is charted under the name the catalogue or the file gives it.
    std::vector<std::string> typedNames;
    for (const std::string &name : typed) {
        if (const auto box = FindCatalogueGearbox(name))
            typedNames.push_back(box->name);
        for (const Gearbox &box : own)
            typedNames.push_back(box.name);
    }
    // (A name refused, status 2, is quoted as typed and may hold any text.)
    if (status == 1)
        checkNamed(err.str(), boxes, typedNames);
    if (status == 0 && options.format == "json" && typed.empty()) {
        const nlohmann::json chart = nlohmann::json::parse(out.str(), nullptr, false);
        if (!chart.is_object() || !chart["rows"].is_array() ||
            chart["rows"].size() != options.gearboxes.size())
            fuzz::Fault("a chart without a row for each gearbox:", out.str());
        for (std::size_t i = 0; i < boxes.size() && boxes.size() == options.gearboxes.size(); ++i)
            if (chart["rows"][i]["index"] != boxes[i].name)
                fuzz::Fault("a chart row under another name:", out.str());
        const int top = chart["top_rpm"].is_number_integer() ? chart["top_rpm"].get<int>() : 0;
        if (top < kChartTopRpm || top > kChartMaxTopRpm)
            fuzz::Fault("a chart's top outside 8000 to 20000 rpm:", out.str());
    }

    // The comparison's drive figures over the same gearboxes, on the frame of
    // the started window.
    if (boxes.empty() || boxes.size() > kChartMaxRows)
        return 0;
    // The window is started again only when the options of its frame change,
    // since starting it costs more than all the rest.
    static std::unique_ptr<TForm_Main> form;
    static std::string startedFor;
    const ShowOptions &o = options.show;
    const std::string frameOptions =
        o.rpm + '\n' + o.tyreA + '\n' + o.tyreB + '\n' + std::to_string(o.speed) + o.separator;
    if (!form || frameOptions != startedFor) {
        form = std::make_unique<TForm_Main>();
        startedFor = frameOptions;
        ShowOptions show = o;
        show.entry = kCategories[0].defaultEntry;
        std::ostringstream ignored;
        if (StartEntry(*form, show, "chart", ignored) != 0)
            form.reset();
    }
    if (!form)
        return 0;
    try {
        const Chart frame = ChartFrame(*form);
        MakeComparisonChart(frame, boxes);
        MakeDriveFigures(frame, boxes, DefaultRoadSpeeds(frame.unit));
    } catch (const NumberError &e) {
        checkNamed(e.message(), boxes, {});
    }
    return 0;
}
