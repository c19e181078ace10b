// The subcommands of drivolan-cli. Each returns the process exit status:
// 0 success, 1 a handler ended with an error, 2 a usage or script error.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "core/entries.h"

namespace drivolan {

// The four categories, each followed by its entries indented by two blanks.
int RunList(std::ostream &out);

// Performs the replay script read from `in` on a freshly started window.
int RunReplay(std::istream &in, std::ostream &out, std::ostream &err, char separator);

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

// The entry named by its list text or, case-insensitively, by its key.
const Entry *FindEntry(std::string_view name);

// The sort key named by its number (0 to 14) or its caption; -1 for none.
int FindSortKey(std::string_view name);

} // namespace drivolan
