// The gear chart's figures from any state a user can reach: the input's
// first bytes choose the grid rows to chart (any row number, in or out of the
// table), the rest is a replay script performed on the started window. Checks
// that the samples stay few whatever the `rpm` box says, that they rise from
// 0 to the top with the `rpm` value in its place, and that every engine speed
// text reads back as the engine speed it was written for.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/columns.h"
#include "checks.h"
#include "core/chart.h"
#include "core/events.h"
#include "script/script.h"
#include "started_window.h"

using namespace drivolan;

namespace {

fuzz::StartedWindow &started() {
    static fuzz::StartedWindow window;
    return window;
}

void performScript(TForm_Main &form, std::string_view script) {
    for (int lineNumber = 1; !script.empty() && !form.closed; ++lineNumber) {
        const std::size_t end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        try {
            const std::optional<Action> action = ParseLine(line, lineNumber);
            if (action && action->verb != Action::Verb::Dump)
                Perform(form, *action);
        } catch (const ScriptError &) {
            return;
        } catch (const ActionError &) {
            return;
        } catch (const NumberError &) {
        }
    }
}

void checkChart(const TForm_Main &form, const Chart &chart, std::size_t asked) {
    const char separator = form.DecimalSeparator;
    const auto fault = [&](const char *what) { fuzz::Fault(what, chart.rpmText); };
    if (chart.rows.size() > asked || chart.rows.size() > kChartMaxRows)
        fault("more rows charted than asked for");
    if (chart.topRpm < kChartTopRpm || chart.topRpm > kChartMaxTopRpm ||
        chart.topRpm % kChartRpmStep != 0)
        fault("a top engine speed outside 8000 to 20000 rpm or between steps");
    if (chart.rpmAboveTop != (chart.rpm > kChartMaxTopRpm))
        fault("an rpm value above the top not said so, or said so wrongly");
    if (!chart.rpmText.empty() && ReadNumber(chart.rpmText, separator) != chart.rpm)
        fault("the rpm value is not the box's text");
    const std::size_t samples = kChartMaxTopRpm / kChartRpmStep + 1;
    for (const ChartRow &row : chart.rows) {
        if (row.gears.empty() || row.upshifts.size() + 1 != row.gears.size())
            fault("a charted row without gears, or with an upshift too many or too few");
        for (const ChartGear &gear : row.gears) {
            if (gear.points.empty() || gear.points.size() > samples + 1)
                fault("more points on a line than its samples and the rpm value");
            if (gear.points.front().rpm != 0 && gear.points.front().rpm != chart.rpm)
                fault("a line that starts neither at 0 nor at the rpm value");
            if (gear.points.back().rpm != chart.topRpm)
                fault("a line that does not end at the top");
            for (std::size_t k = 0; k < gear.points.size(); ++k) {
                const ChartPoint &p = gear.points[k];
                if (k > 0 && !(gear.points[k - 1].rpm < p.rpm))
                    fault("engine speeds that do not rise along a line");
                if (ReadNumber(p.rpmText.empty() ? "0" : p.rpmText, separator) != p.rpm)
                    fault("an engine speed text that does not read back as its engine speed");
                // A whole number of tenths of a km/h, written in km/h, reads back.
                if (chart.unit == kKmh && p.tenthsA > -100'000'000'000'000 &&
                    p.tenthsA < 100'000'000'000'000 &&
                    RoundInt(ReadNumber(p.speedA, separator) * 10) != p.tenthsA)
                    fault("a road speed text that does not read back as its tenths");
            }
        }
        // The spread in hundredths, written and read back.
        const std::int64_t hundredths = RoundInt(row.spread * 100);
        if (hundredths > -1'000'000'000'000 && hundredths < 1'000'000'000'000 &&
            RoundInt(ReadNumber(row.spreadText, separator) * 100) != hundredths)
            fault("a spread text that does not read back as the spread");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t count = data[0] % 11;
    if (size < 1 + count)
        return 0;
    std::vector<int> rows;
    for (std::size_t k = 0; k < count; ++k)
        rows.push_back(static_cast<int>(data[1 + k]) - 2);
    TForm_Main &form = started().fresh();
    performScript(
        form, std::string_view(reinterpret_cast<const char *>(data) + 1 + count, size - 1 - count));
    Chart chart;
    try {
        chart = MakeChart(form, rows);
    } catch (const NumberError &) {
        return 0;
    }
    checkChart(form, chart, rows.size());
    return 0;
}
