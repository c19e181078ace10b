// The three text stores of the table pipeline: a gearbox table (`GearString`),
// the view buffer (`Gear_View`) and the result grid (`G`).
//
// Every value travels as text; the calculations read the texts they need and
// write their results back as texts. The stores are plain fixed-size matrices
// addressed by (column, row) so that they can be copied, compared and dumped.
#pragma once

#include <array>
#include <string>

namespace drivolan {

// One gearbox table: 21 columns by 255 rows (rows 1 to 255), copied by value.
class GearString {
public:
    static constexpr int kColumns = 21;
    static constexpr int kRows = 255;

    std::string &at(int column, int row) { return cells_[index(column, row)]; }
    const std::string &at(int column, int row) const { return cells_[index(column, row)]; }

    // Exchanges rows a and b across columns 0 to `lastColumn`.
    void swapRows(int a, int b, int lastColumn) {
        for (int c = 0; c <= lastColumn; ++c)
            cells_[index(c, a)].swap(cells_[index(c, b)]);
    }

    bool operator==(const GearString &) const = default;

private:
    static constexpr int index(int column, int row) { return column * kRows + (row - 1); }
    std::array<std::string, kColumns * kRows> cells_{};
};

// The view buffer: the ratio columns of the table on show, 21 columns by rows 0 to 255.
class ViewBuffer {
public:
    static constexpr int kColumns = 21;
    static constexpr int kRows = 256;

    std::string &at(int column, int row) { return cells_[column * kRows + row]; }
    const std::string &at(int column, int row) const { return cells_[column * kRows + row]; }

private:
    std::array<std::string, kColumns * kRows> cells_{};
};

// The result grid: a text matrix of 34 columns and rows 0 to 256, of which rows
// 0 and 1 are fixed header rows and column 0 is a fixed column. `RowCount` rows
// are shown; cells beyond it stay stored.
class Grid {
public:
    static constexpr int kColumns = 34;
    static constexpr int kRows = 257;
    static constexpr int kDefaultColumnWidth = 40;
    static constexpr int kDefaultRowHeight = 16;

    Grid() { ColWidths.fill(kDefaultColumnWidth); }

    std::string &at(int column, int row) { return cells_[row * kColumns + column]; }
    const std::string &at(int column, int row) const { return cells_[row * kColumns + column]; }

    int RowCount = 256;
    std::array<int, kColumns> ColWidths{};
    int GridLineWidth = 1;

private:
    std::array<std::string, kColumns * kRows> cells_{};
};

} // namespace drivolan
