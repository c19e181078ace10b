// The fast paths give exactly what a straightforward reading of the rules
// gives: number texts against a plain formatter built on the C library's
// printf, tooth counts against ReadNumber, and whole loads and calculation
// runs of every catalogue entry against a plain re-reading of the pipeline
// (overall ratios, an exchange sort with key texts compared at every step,
// ratio and speed columns).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "calc/columns.h"
#include "calc/number.h"
#include "core/form.h"
#include "order/order.h"

namespace drivolan {
namespace {

// --- A plain reading of the number rules -----------------------------------------

// The general form: 18 significant digits correctly rounded (printf), rounded
// to 15 with a 16th digit of 5 or more rounding up, trailing zeros dropped,
// then the fixed form for 0.0001 up to below 10^15 and the exponent form
// otherwise.
std::string referenceText(long double x, char separator) {
    if (x == 0)
        return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(x)); // d.ddddddddddddddddde+XX
    std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
    int e = std::atoi(std::strchr(buffer, 'e') + 1) + 1; // value = 0.d1d2d3... x 10^e
    std::string kept = digits.substr(0, 15);
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i < 0) {
            kept = "1" + kept.substr(0, 14);
            ++e;
        } else {
            ++kept[i];
        }
    }
    while (kept.size() > 1 && kept.back() == '0')
        kept.pop_back();
    const int n = static_cast<int>(kept.size());
    std::string text = x < 0 ? "-" : "";
    if (e >= -3 && e <= 15) {
        if (e <= 0)
            text += "0" + std::string(1, separator) + std::string(-e, '0') + kept;
        else if (n <= e)
            text += kept + std::string(e - n, '0');
        else
            text += kept.substr(0, e) + separator + kept.substr(e);
    } else {
        text += kept.substr(0, 1);
        if (n > 1)
            text += separator + kept.substr(1);
        text += "E" + std::to_string(e - 1);
    }
    return text;
}

// RoundDec read literally: round x times 10^k to the nearest integer, ties to
// even, and divide that integer by 10^k.
long double referenceRoundDec(long double x, int k) {
    const long double scale = std::pow(10.0L, k);
    return static_cast<long double>(static_cast<long long>(std::nearbyint(x * scale))) / scale;
}

// A few thousand values of every kind that the system writes, and the edges
// of the two forms and of the rounding to 15 digits.
std::vector<long double> textValues() {
    std::vector<long double> values;
    const auto both = [&](long double x) {
        values.push_back(x);
        values.push_back(-x);
    };
    for (int n = 1; n <= 3000; ++n) // whole numbers and exact halves
        both(n / 2.0L);
    for (int k = -4950; k <= 4930; k += 7) // powers of ten and their neighbours
        for (const long double x : {std::pow(10.0L, k), std::nextafter(std::pow(10.0L, k), 0.0L),
                                    std::nextafter(std::pow(10.0L, k), LDBL_MAX)})
            both(x);
    for (const long double x : {LDBL_MAX,
                                LDBL_MIN,
                                LDBL_TRUE_MIN,
                                0.0001L,
                                0.00009999999999999999L,
                                5e-5L,
                                1e15L,
                                999999999999999.0L,
                                999999999999999.4L,
                                999999999999999.5L,
                                9999999999999999.0L,
                                123456789012345.5L,
                                123456789012344.5L,
                                0.9999999999999995L,
                                0.99999999999999949L,
                                1.000000000000005L,
                                2.0000000000000005L,
                                1.5e-300L,
                                2 / 3.0L,
                                1 / 3.0L})
        both(x);
    // Ties at the 16th digit: 15 digits followed by exactly 5.
    std::mt19937_64 random(20120808);
    for (int i = 0; i < 2000; ++i) {
        const long double digits15 =
            static_cast<long double>(100'000'000'000'000ULL + random() % 900'000'000'000'000ULL);
        const int shift = static_cast<int>(random() % 30) - 20;
        both((digits15 * 10 + 5) * std::pow(10.0L, shift));
    }
    // Random finite values over the whole range.
    for (int i = 0; i < 5000; ++i) {
        const long double mantissa = static_cast<long double>(random() >> 1) / 0x1p63L + 1;
        both(std::ldexp(mantissa, static_cast<int>(random() % 32000) - 16000));
        both(std::ldexp(mantissa, static_cast<int>(random() % 200) - 100));
    }
    // Every quotient of two tooth counts, as ratio, absolute ratio, overall
    // ratio and key text take them.
    for (int a = 1; a <= 99; ++a)
        for (int b = 1; b <= 99; ++b) {
            const long double q = static_cast<long double>(a) / b;
            values.push_back(q);
            values.push_back(referenceRoundDec(q, 3));
            values.push_back(referenceRoundDec(q * 3.866666666666667L, 2));
            values.push_back(referenceRoundDec(1 / q, 5));
        }
    return values;
}

TEST(Sameness, NumberTextEqualsThePlainFormatter) {
    for (const long double x : textValues()) {
        ASSERT_EQ(NumberText(x, '.'), referenceText(x, '.')) << static_cast<double>(x);
        ASSERT_EQ(NumberText(x, ','), referenceText(x, ',')) << static_cast<double>(x);
    }
}

// The whole-number paths write into cells that still hold an earlier, longer
// text; what they leave must be exactly the text of the quotient.
TEST(Sameness, ScaledAndUnitsTextsEqualThePlainFormatter) {
    std::mt19937_64 random(19930101);
    std::vector<std::int64_t> counts = {INT64_MIN, INT64_MAX, 999'999'999'999'999,
                                        1'000'000'000'000'000, -999'999'999'999'999};
    for (std::int64_t n = -3000; n <= 3000; ++n)
        counts.push_back(n);
    for (int i = 0; i < 20000; ++i) {
        std::int64_t n = static_cast<std::int64_t>(random() >> 1);
        n >>= random() % 63;
        counts.push_back(random() % 2 ? n : -n);
    }
    std::string cell;
    for (const std::int64_t n : counts)
        for (int k = 0; k <= 5; ++k) {
            const long double quotient = static_cast<long double>(n) / std::pow(10.0L, k);
            const std::string want = referenceText(quotient, '.');
            cell = "an earlier text, longer than any number";
            AssignScaledText(cell, n, k, '.');
            ASSERT_EQ(cell, want) << n << " / 10^" << k;
            ASSERT_EQ(ScaledText(n, k, '.'), want) << n << " / 10^" << k;
            cell = "an earlier text, longer than any number";
            AssignUnitsText(cell, static_cast<long double>(n), k, '.');
            ASSERT_EQ(cell, want) << n << " / 10^" << k;
            // Counts that are not whole numbers take the general path.
            const long double half = static_cast<long double>(n) + 0.5L;
            ASSERT_EQ(UnitsText(half, k, ','), referenceText(half / std::pow(10.0L, k), ','))
                << n << ".5 / 10^" << k;
        }
}

TEST(Sameness, RoundIntEqualsRoundingToNearestEven) {
    std::mt19937_64 random(7);
    std::vector<long double> values;
    for (int n = -5000; n <= 5000; ++n)
        values.push_back(n / 4.0L);
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::ldexp(static_cast<long double>(random()) / 0x1p64L,
                                    static_cast<int>(random() % 64)) *
                         (random() % 2 ? 1 : -1));
    values.push_back(-9223372036854775808.0L);
    values.push_back(9223372036854775807.0L - 0.5L);
    for (const long double x : values)
        ASSERT_EQ(RoundInt(x), static_cast<std::int64_t>(std::nearbyint(x)))
            << static_cast<double>(x);
}

// Every text of up to two characters from an alphabet of digits, blanks,
// signs, separators, exponent letters and others, as either count of a cell:
// the same numbers as ReadNumber, or the same failure with the same message.
TEST(Sameness, ToothCountsEqualReadNumberOfEachCount) {
    const std::string alphabet = "0159 +-.,eEx/";
    std::vector<std::string> texts = {""};
    for (const char a : alphabet) {
        texts.emplace_back(1, a);
        for (const char b : alphabet)
            texts.push_back(std::string{a, b});
    }
    // The two counts read one after the other; a failure ends the reading.
    const auto plain = [](std::string_view first, std::string_view second, char separator) {
        try {
            const long double a = ReadNumber(first, separator);
            const long double b = ReadNumber(second, separator);
            return referenceText(a, '.') + " " + referenceText(b, '.');
        } catch (const NumberError &e) {
            return std::string("error: ") + e.what();
        }
    };
    for (const char separator : {'.', ','})
        for (const std::string &first : texts)
            for (const std::string &second : texts) {
                const std::string cell = (first + "  ").substr(0, 2) + "/" + second;
                std::string got;
                try {
                    const auto [a, b] = ToothCounts(cell, separator);
                    got = referenceText(a, '.') + " " + referenceText(b, '.');
                } catch (const NumberError &e) {
                    got = std::string("error: ") + e.what();
                }
                ASSERT_EQ(got, plain(std::string_view(cell).substr(0, 2),
                                     std::string_view(cell).substr(3, 2), separator))
                    << "'" << cell << "'";
            }
}

// --- A plain reading of the pipeline -------------------------------------------------

using Row = std::vector<std::string>; // columns 0 to 18 of one table row, and its key text

// The value of a ratio cell's two counts, read as the texts they are.
std::pair<long double, long double> plainCounts(const std::string &cell, char separator) {
    return {ReadNumber(cell.substr(0, 2), separator),
            ReadNumber(cell.size() > 3 ? cell.substr(3, 2) : "", separator)};
}

bool toothForm(const std::string &cell) {
    return cell.size() >= 3 && cell[2] == '/';
}

// Overall ratios of columns 12 to 18: 1 / (gear x final drive), in the order
// of operations of the two notations, to five decimals.
void plainOverallRatios(std::vector<Row> &rows, char separator) {
    for (Row &row : rows)
        for (int k = 0; k <= 6; ++k) {
            const std::string &g = row[2 + k];
            const std::string &f = row[9];
            row[12 + k].clear();
            if (g.empty())
                continue;
            long double x = 0;
            if (toothForm(g) && toothForm(f)) {
                const auto [g1, g2] = plainCounts(g, separator);
                const auto [f1, f2] = plainCounts(f, separator);
                x = ((f1 / f2) * g1) / g2;
            } else if (toothForm(g)) {
                const auto [g1, g2] = plainCounts(g, separator);
                x = (g1 / g2) * ReadNumber(f, separator);
            } else if (toothForm(f)) {
                const auto [f1, f2] = plainCounts(f, separator);
                x = (ReadNumber(g, separator) * f1) / f2;
            } else {
                x = ReadNumber(f, separator) * ReadNumber(g, separator);
            }
            row[12 + k] = referenceText(referenceRoundDec(1 / x, 5), separator);
        }
}

std::string plainKey(const std::string &cell, char separator) {
    if (!toothForm(cell))
        return cell;
    const auto [a, b] = plainCounts(cell, separator);
    return referenceText(a / b, separator);
}

// The exchange sort as it is defined: num passes over adjacent rows,
// exchange on a strict comparison of the two key texts only. Each row carries
// its key text (column 19), worked out plainly from its key cell.
void plainSort(std::vector<Row> &rows, int col, int da, char separator) {
    for (Row &row : rows)
        row[19] = plainKey(row[kSortColumns[col]], separator);
    const std::size_t num = rows.size();
    for (std::size_t pass = 0; pass < num; ++pass)
        for (std::size_t j = 0; j + 1 < num; ++j) {
            const std::string &a = rows[j][19];
            const std::string &b = rows[j + 1][19];
            if (da == 0 ? a > b : a < b)
                std::swap(rows[j], rows[j + 1]);
        }
}

class SamenessOfEntries : public testing::TestWithParam<char> {
protected:
    void SetUp() override {
        form.DecimalSeparator = GetParam();
        form.FormCreate();
    }
    void load(const Entry &entry) {
        form.Gearbox(form.Gear_Tables()[static_cast<int>(entry.table)], entry.GIndex,
                     entry.GCapacity, entry.N, entry.W, entry.P, entry.D, entry.T);
    }
    TForm_Main form;
};

// Every entry, every sort key and both directions: the grid's index columns
// and the view buffer hold the rows in the order of the plain exchange sort.
TEST_P(SamenessOfEntries, LoadsOrderRowsAsThePlainExchangeSort) {
    const char separator = GetParam();
    for (const Entry &entry : kEntries) {
        const GearString &table = form.Gear_Tables()[static_cast<int>(entry.table)];
        std::vector<Row> base(static_cast<std::size_t>(entry.N), Row(20));
        for (int r = 1; r <= entry.N; ++r)
            for (int c = 0; c <= 18; ++c)
                base[r - 1][c] = table.at(c, r);
        plainOverallRatios(base, separator);

        GearString work = table;
        TotalGearboxRatios(entry.N, work, separator);
        for (int r = 1; r <= entry.N; ++r)
            for (int c = 12; c <= 18; ++c)
                ASSERT_EQ(work.at(c, r), base[r - 1][c]) << entry.GIndex << " row " << r;

        for (int col = 0; col < kSortKeyCount; ++col)
            for (int da = 0; da <= 1; ++da) {
                std::vector<Row> rows = base;
                plainSort(rows, col, da, separator);
                form.radio(Radio::Sort).ItemIndex = col;
                form.radio(Radio::AD).ItemIndex = da;
                load(entry);
                for (int r = 1; r <= entry.N; ++r) {
                    for (int c = 0; c <= 1; ++c)
                        ASSERT_EQ(form.G.at(c, r + 1), rows[r - 1][c])
                            << entry.GIndex << " key " << col << " dir " << da << " row " << r;
                    for (int c = 2; c <= 10; ++c)
                        ASSERT_EQ(form.Gear_View.at(c, r), rows[r - 1][c])
                            << entry.GIndex << " key " << col << " dir " << da << " row " << r;
                }
            }
    }
}

bool emptyRatio(const std::string &cell) {
    return cell.empty() || cell == "0.000" || cell == "     ";
}

// The ratio and speed columns read literally, from the view buffer as the
// load left it; grid columns 2 to 33 of rows 2 to 256 (column 10 stays empty).
Grid plainCalculation(ViewBuffer view, const TForm_Main &form) {
    const char sep = form.DecimalSeparator;
    const int mode = form.itemIndex(Radio::GearRatio_GearRatioNumber);
    const int unit = form.itemIndex(Radio::km_h_m_s);
    Grid grid;
    for (int r = 1; r <= 255; ++r)
        for (int c = 2; c <= 9; ++c) {
            const std::string cell = view.at(c, r);
            std::string &out = grid.at(c, r + 1);
            if (emptyRatio(cell)) {
                if (emptyRatio(view.at(9, r)) || view.at(9, r) == "0")
                    view.at(9, r) = " 1/1 ";
                continue;
            }
            if (mode == 1 || (!toothForm(cell) && (mode == 0 || c == 9))) {
                out = cell;
            } else if (mode == 0 || c == 9) {
                const auto [a, b] = plainCounts(cell, sep);
                out = referenceText(referenceRoundDec(a / b, 3), sep);
            } else if (toothForm(cell)) {
                const auto [g1, g2] = plainCounts(cell, sep);
                const auto [f1, f2] = plainCounts(view.at(9, r), sep);
                out = referenceText(referenceRoundDec(((g1 / g2) * f1) / f2, 2), sep);
            } else {
                out = referenceText(ReadNumber(cell, sep) * ReadNumber(view.at(9, r), sep), sep);
            }
        }

    const auto circumference = [&](Combo w, Combo p, Combo d) {
        const long double profile = ReadNumber(form.text(p), sep);
        const long double width = ReadNumber(form.text(w), sep);
        const long double wheel = ReadNumber(form.text(d), sep);
        const double diameter = static_cast<double>(((profile * width) / 1000) * 2 + wheel * 2.54L);
        return static_cast<double>((std::numbers::pi_v<long double> * diameter) / 1.028L);
    };
    const long double ca = circumference(Combo::Width, Combo::Profile, Combo::Wheel);
    const long double cb = circumference(Combo::Width_2, Combo::Profile_2, Combo::Wheel_2);
    const std::string &rpm = form.text(Combo::rpm);
    const auto speedText = [&](long double s) {
        if (unit == 0)
            return referenceText(s / 10, sep);
        if (unit == 1)
            return referenceText(std::nearbyint((s / 36) * 100) / 100, sep);
        return referenceText(std::nearbyint(s / 1.609344L) / 10, sep);
    };
    for (int r = 1; r <= 255; ++r) {
        for (int c = 2; c <= 8; ++c) {
            const int k = c - 2;
            if (grid.at(c, r + 1).empty())
                continue;
            long long sa = 0;
            long long sb = 0;
            if (!rpm.empty()) {
                const long double n = ReadNumber(rpm, sep);
                const std::string &g = view.at(c, r);
                const std::string &f = view.at(9, r);
                long double reduction = 0;
                if (toothForm(g)) {
                    const auto [g1, g2] = plainCounts(g, sep);
                    const auto [f1, f2] = plainCounts(f, sep);
                    reduction = (g1 / g2) * (f1 / f2);
                } else {
                    reduction = ReadNumber(g, sep) * ReadNumber(f, sep);
                }
                sa = static_cast<long long>(
                    std::nearbyint((((n / reduction) * ca) / 100000) * 10 * 60));
                sb = static_cast<long long>(
                    std::nearbyint((((n / reduction) * cb) / 100000) * 10 * 60));
            }
            const std::string a = speedText(static_cast<long double>(sa));
            const std::string b = speedText(static_cast<long double>(sb));
            grid.at(11 + 3 * k, r + 1) = a;
            grid.at(12 + 3 * k, r + 1) = b;
            if (a != b)
                grid.at(13 + 3 * k, r + 1) =
                    (sb > sa ? "+" : "") +
                    speedText(static_cast<long double>(sb) - static_cast<long double>(sa));
        }
        grid.at(32, r + 1) = rpm;
        grid.at(33, r + 1) = form.text(Combo::Width) + " / " + form.text(Combo::Profile) + " / " +
                             form.text(Combo::Wheel);
    }
    return grid;
}

// Every entry, every speed unit and ratio mode, with two tyres and several
// engine speeds: the calculation chain writes what the plain reading writes.
TEST_P(SamenessOfEntries, CalculationsEqualThePlainReading) {
    const std::string point = std::string(1, GetParam());
    form.combo(Combo::Width_2).Text = "205";
    form.combo(Combo::Profile_2).Text = "55";
    form.combo(Combo::Wheel_2).Text = "16";
    const std::string rpms[] = {"3000", "", "650", "7999" + point + "5"};
    for (const Entry &entry : kEntries) {
        load(entry);
        const ViewBuffer loaded = form.Gear_View;
        for (int unit = 0; unit <= 2; ++unit)
            for (int mode = 0; mode <= 2; ++mode) {
                form.radio(Radio::km_h_m_s).ItemIndex = unit;
                form.radio(Radio::GearRatio_GearRatioNumber).ItemIndex = mode;
                form.combo(Combo::rpm).Text = rpms[(unit * 3 + mode) % 4];
                form.Gear_View = loaded;
                form.Calculate_All();
                const Grid want = plainCalculation(loaded, form);
                for (int row = 2; row <= 256; ++row)
                    for (int c = 2; c <= 33; ++c)
                        ASSERT_EQ(form.G.at(c, row), want.at(c, row))
                            << entry.GIndex << " unit " << unit << " mode " << mode << " column "
                            << c << " row " << row;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, SamenessOfEntries, testing::Values('.', ','),
                         [](const auto &info) { return info.param == '.' ? "FullStop" : "Comma"; });

} // namespace
} // namespace drivolan
