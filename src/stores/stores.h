// The three text stores of the table pipeline: a gearbox table (`GearString`),
// the view buffer (`Gear_View`) and the result grid (`G`).
//
// Every value travels as text; the calculations read the texts they need and
// write their results back as texts. The stores are plain fixed-size matrices
// addressed by (column, row) so that they can be copied, compared and dumped.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace drivolan {

// One gearbox table: 21 columns by 255 rows (rows 1 to 255), copied by value.
// A row is stored from the moment it is first written; a row never written
// reads as empty texts. The 41 built-in tables fill about a thousand of their
// 10,455 rows, so start-up builds a tenth of the texts, and the working copy
// that every load makes copies only the rows in use.
class GearString {
public:
    static constexpr int kColumns = 21;
    static constexpr int kRows = 255;

    GearString() = default;
    GearString(const GearString &other) { copyFrom(other); }
    GearString &operator=(const GearString &other) {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    GearString(GearString &&) noexcept = default;
    GearString &operator=(GearString &&) noexcept = default;
    ~GearString() = default;

    // A reference stays valid for the life of the table.
    std::string &at(int column, int row) { return stored(row)[column]; }
    const std::string &at(int column, int row) const {
        const Row *r = rows_[row - 1].get();
        return r ? (*r)[column] : emptyText();
    }

    // Exchanges rows a and b across columns 0 to `lastColumn`.
    void swapRows(int a, int b, int lastColumn) {
        Row &first = stored(a);
        Row &second = stored(b);
        for (int c = 0; c <= lastColumn; ++c)
            first[c].swap(second[c]);
    }

    bool operator==(const GearString &other) const {
        for (int row = 1; row <= kRows; ++row)
            for (int c = 0; c < kColumns; ++c)
                if (at(c, row) != other.at(c, row))
                    return false;
        return true;
    }

private:
    using Row = std::array<std::string, kColumns>;

    static const std::string &emptyText() {
        static const std::string empty;
        return empty;
    }
    Row &stored(int row) {
        std::unique_ptr<Row> &r = rows_[row - 1];
        if (!r)
            r = std::make_unique<Row>();
        return *r;
    }
    void copyFrom(const GearString &other) {
        for (int i = 0; i < kRows; ++i) {
            if (!other.rows_[i])
                rows_[i].reset();
            else if (rows_[i])
                *rows_[i] = *other.rows_[i];
            else
                rows_[i] = std::make_unique<Row>(*other.rows_[i]);
        }
    }

    std::array<std::unique_ptr<Row>, kRows> rows_{};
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
