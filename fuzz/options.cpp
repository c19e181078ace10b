// The option values of drivolan-cli show and chart: the entry name, the
// engine speed, the two tyre sizes, the sort key and the chart's indexes, as
// arbitrary texts, with the choices of the other options taken from the first
// bytes. The commands end with 0, 1 or 2, say why on standard error when they
// fail, and write a JSON line whose grid has 257 rows of 34 texts (show) or a
// chart whose top lies between 8000 and 20000 rpm (chart).
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"
#include "cli/commands.h"

using namespace drivolan;

namespace {

void checkStatus(int status, const std::string &err, const char *command) {
    if (status < 0 || status > 2)
        fuzz::Fault("an exit status other than 0, 1 and 2:", command);
    if (status != 0 && (err.empty() || err.back() != '\n'))
        fuzz::Fault("a failure without its message:", command);
}

void checkChartJson(const std::string &out) {
    const nlohmann::json chart = nlohmann::json::parse(out, nullptr, false);
    if (!chart.is_object() || !chart["top_rpm"].is_number_integer())
        fuzz::Fault("a chart is not one JSON object with its top:", out);
    const int top = chart["top_rpm"].get<int>();
    if (top < kChartTopRpm || top > kChartMaxTopRpm)
        fuzz::Fault("a chart's top outside 8000 to 20000 rpm:", out);
    for (const nlohmann::json &row : chart["rows"])
        for (const nlohmann::json &gear : row["gears"])
            if (gear["points"].size() >
                static_cast<std::size_t>(kChartMaxTopRpm / kChartRpmStep + 2))
                fuzz::Fault("a chart line with more points than its samples:", out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t units = data[1];
    const std::uint8_t order = data[2];
    std::vector<std::string> fields;
    std::string_view rest(reinterpret_cast<const char *>(data) + 3, size - 3);
    while (!rest.empty() && fields.size() < 14) {
        const std::size_t end = rest.find('\n');
        fields.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    fields.resize(std::max<std::size_t>(fields.size(), 6));

    ShowOptions show;
    show.entry = fields[0];
    show.rpm = fields[1];
    show.tyreA = fields[2];
    show.tyreB = fields[3];
    show.sort = fields[4];
    show.defaultTyre = choice & 1;
    show.descending = choice & 2;
    show.separator = choice & 4 ? ',' : '.';
    show.ratio = units % 3;
    show.speed = (units / 3) % 3;
    show.length = (units / 9) % 3;
    static const char *const kShowFormats[] = {"text", "csv", "json"};
    show.format = kShowFormats[order % 3];

    // The lookups the commands make, on their own.
    if (const Entry *entry = FindEntry(show.entry); entry && FindEntry(entry->listEntry) != entry)
        fuzz::Fault("an entry is not found by its own list text:", show.entry);
    const int key = FindSortKey(show.sort);
    if (key < -1 || key > 14)
        fuzz::Fault("a sort key outside 0 to 14:", show.sort);

    if (choice & 8) {
        ChartOptions chart;
        chart.show = show;
        chart.indexes.assign(fields.begin() + 5, fields.end());
        chart.format = order & 4 ? "json" : "csv";
        std::ostringstream out, err;
        const int status =
            RunChart(chart, out, err, [](const Chart &, const std::string &) { return Problem(); });
        checkStatus(status, err.str(), "chart");
        if (status == 0 && chart.format == "json")
            checkChartJson(out.str());
        return 0;
    }
    std::ostringstream out, err;
    const int status = RunShow(show, out, err);
    checkStatus(status, err.str(), "show");
    if (status == 0 && show.format == "json")
        fuzz::CheckOutput(out.str());
    return 0;
}
