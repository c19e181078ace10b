// The subcommands of drivolan-cli. Each returns the process exit status:
// 0 success, 1 a handler ended with an error, 2 a usage or script error.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/names.h"
#include "core/chart.h"
#include "core/entries.h"
#include "script/grid_csv.h"

namespace drivolan {

// The four categories, each followed by its entries indented by two blanks.
int RunList(std::ostream &out);

// Performs the replay script read from `in` on a freshly started window,
// whose own gearboxes are kept in `dataDir` (none when it is empty).
int RunReplay(std::istream &in, std::ostream &out, std::ostream &err, char separator,
              const std::string &dataDir = {});

struct ShowOptions {
    std::string entry;
    std::string rpm = "3000";
    std::string tyreA = "195/50/15";
    std::string tyreB = "195/50/15";
    bool defaultTyre = false;
    int ratio = 0;  // 0 gear-ratio, 1 gear-number, 2 absolute-ratio
    int speed = 0;  // 0 km/h, 1 m/s, 2 mph
    int length = 0; // 0 cm, 1 in, 2 mm
    std::string sort = "1";
    bool descending = false;
    char separator = '.';
    std::string format = "text";
};

// Starts the window, applies the options, loads the entry and prints the result.
int RunShow(const ShowOptions &options, std::ostream &out, std::ostream &err);

// Starts the window, applies the options and loads the entry, as `show` does;
// messages name `command`. Returns 0, or the exit status of the failure.
int StartEntry(TForm_Main &form, const ShowOptions &options, std::string_view command,
               std::ostream &err);

struct ChartOptions {
    ShowOptions show;                 // entry, engine speed, tyres, unit, separator
    std::vector<std::string> indexes; // index keys as the grid shows them
    // Without an entry: index keys of any table and names of own gearboxes.
    std::vector<std::string> gearboxes;
    std::string dataDir;    // the folder of the own gearboxes' file
    bool fullLines = false; // png, svg: each gear from standstill, not a shift plot
    // "GEAR=RPM": the engine speed of the upshift out of a gear, in place of `rpm`.
    std::vector<std::string> shifts;
    // Rolling circumferences measured for tyres A and B, in mm; empty for the tyres' own.
    std::string circumferenceA, circumferenceB;
    std::string format = "csv"; // csv, json, png or svg
    std::string output;         // the picture file for png or svg
};

// Writes the chart's picture to a PNG file; returns an error message, or
// nothing when the file is written.
using ChartPictureWriter = std::function<Problem(const Chart &, const std::string &path)>;

// Loads the entry and prints the chart of the rows of the given indexes as CSV
// or JSON, or has `writePicture` draw it. With `gearboxes` in place of an
// entry and indexes, charts those gearboxes of any families.
int RunChart(const ChartOptions &options, std::ostream &out, std::ostream &err,
             const ChartPictureWriter &writePicture);

// The entry named by its list text or, case-insensitively, by its key.
const Entry *FindEntry(std::string_view name);

// How a tyre size is written (catalogue/names.h reads it), for messages.
inline constexpr std::string_view kTyreSizeForm =
    "a tyre size is written W/P/R, such as 195/50/15, 195/50R15 or 195/50 15";

// The sort key named by its number (0 to 14) or its caption; -1 for none.
int FindSortKey(std::string_view name);

// Rows of texts in columns as wide as their widest text, two blanks apart.
void PrintAligned(std::ostream &out, const std::vector<std::vector<std::string>> &rows);

} // namespace drivolan
