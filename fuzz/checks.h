// Invariants that several fuzzers check on what the program writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace drivolan::fuzz {

[[noreturn]] inline void Fault(const char *what, std::string_view detail) {
    std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// True when `value` is an array of `rows` arrays of `columns` strings each.
inline bool IsTextMatrix(const nlohmann::json &value, std::size_t rows, std::size_t columns) {
    if (!value.is_array() || value.size() != rows)
        return false;
    for (const nlohmann::json &row : value) {
        if (!row.is_array() || row.size() != columns)
            return false;
        for (const nlohmann::json &cell : row)
            if (!cell.is_string())
                return false;
    }
    return true;
}

// One line of replay output: an error object with one message, or a dump
// whose grid has 257 rows of 34 texts and whose view buffer 256 rows of 21.
inline void CheckOutputLine(std::string_view line) {
    const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
    if (!value.is_object())
        Fault("an output line is not one JSON object:", line);
    if (value.contains("error")) {
        if (value.size() != 1 || !value["error"].is_string())
            Fault("an error line holds more than its message:", line);
        return;
    }
    // A dump of the Find or the Compare page: its controls by name.
    if (value.contains("Find_Results") || value.contains("List_Compare"))
        return;
    // A dump of the Performance page: its tables of texts, a column for each
    // gearbox compared and a row for each ranked.
    if (value.contains("Table_Ranking")) {
        const nlohmann::json &figures = value["Table_Performance_Figures"];
        const nlohmann::json &ranking = value["Table_Ranking"];
        if (!IsTextMatrix(figures["rows"], figures["rows"].size(), figures["headers"].size()) ||
            figures["headers"].size() != value["figures"].size() + 1 ||
            !IsTextMatrix(ranking["rows"], value["rank"]["count"].get<std::size_t>(),
                          ranking["headers"].size()))
            Fault("a dump of the Performance page whose tables do not fit it:", line);
        return;
    }
    const auto grid = value.find("G");
    if (grid == value.end() || !grid->is_object() || !IsTextMatrix((*grid)["Cells"], 257, 34))
        Fault("a dump's grid is not 257 rows of 34 texts:", line);
    const auto view = value.find("Gear_View");
    if (view == value.end() || !IsTextMatrix(*view, 256, 21))
        Fault("a dump's view buffer is not 256 rows of 21 texts:", line);
}

// Every line of a replay's output.
inline void CheckOutput(std::string_view out) {
    while (!out.empty()) {
        const std::size_t end = out.find('\n');
        if (end == std::string_view::npos)
            Fault("the output does not end with a line break:", out);
        CheckOutputLine(out.substr(0, end));
        out.remove_prefix(end + 1);
    }
}

} // namespace drivolan::fuzz
