#include "script/grid_csv.h"

namespace drivolan {

std::vector<int> VisibleColumns(const Grid &grid) {
    std::vector<int> columns;
    for (int c = 0; c < Grid::kColumns; ++c)
        if (grid.ColWidths[c] > 0)
            columns.push_back(c);
    return columns;
}

std::vector<std::vector<std::string>> VisibleGridRows(const Grid &grid) {
    const std::vector<int> columns = VisibleColumns(grid);
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < grid.RowCount && row < Grid::kRows; ++row) {
        std::vector<std::string> line;
        for (const int c : columns)
            line.push_back(grid.at(c, row));
        rows.push_back(std::move(line));
    }
    return rows;
}

std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string GridCsv(const Grid &grid) {
    // Built whole and written at once: thousands of small writes to a synced
    // stream cost more than the calculations.
    std::string csv;
    for (const auto &row : VisibleGridRows(grid)) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c)
                csv += ',';
            csv += CsvField(row[c]);
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace drivolan
