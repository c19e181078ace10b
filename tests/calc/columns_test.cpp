// The ratio, speed and tyre columns against hand-worked figures.
#include <gtest/gtest.h>

#include "calc/columns.h"

namespace drivolan {
namespace {

// A view buffer holding one row (row 1) of ratio cells, columns 2 to 9.
struct OneRow {
    // GearRatios reads row 1 of the view and writes row 2 of the grid, so the cell at (c, 1) here
    // comes out at (c, 2) there.
    ViewBuffer view;
    Grid grid;
    // cells[0] lands in column 2 and cells[7] in column 9, the final drive. First gear is
    // cells[1], column 3.
    explicit OneRow(std::array<std::string, 8> cells) {
        for (int c = 2; c <= 9; ++c)
            view.at(c, 1) = cells[static_cast<std::size_t>(c - 2)];
    }
    // Runs GearRatios again on the same view and returns grid columns 2 to 9. A final drive
    // substituted by one call stays in the view for the next, so the order of calls within a test
    // matters.
    std::vector<std::string> ratios(int mode) {
        GearRatios(view, grid, mode, '.');
        std::vector<std::string> out;
        for (int c = 2; c <= 9; ++c)
            out.push_back(grid.at(c, 2));
        return out;
    }
};

// A four-gear row: columns 7 and 8 are empty, as is column 2 before first gear.
const std::array<std::string, 8> kJB0_000 = {"",      "39/11", "33/16", "33/25",
                                             "28/31", "",      "",      "58/15"};

TEST(GearRatios, RowJB0_000InTheThreeModes) {
    OneRow row(kJB0_000);
    using V = std::vector<std::string>;
    // 33/16 is 2.0625, or 2062.5 thousandths; the exact half goes to the even 2062, hence 2.062
    // and not 2.063.
    EXPECT_EQ(row.ratios(kGearRatio), (V{"", "3.545", "2.062", "1.32", "0.903", "", "", "3.867"}));
    EXPECT_EQ(row.ratios(kGearNumber),
              (V{"", "39/11", "33/16", "33/25", "28/31", "", "", "58/15"}));
    // Each gear is multiplied by the final drive and written to two decimals: 39/11 x 58/15 =
    // 13.709, shown as 13.71. The final drive itself keeps three decimals.
    EXPECT_EQ(row.ratios(kAbsoluteRatio), (V{"", "13.71", "7.98", "5.1", "3.49", "", "", "3.867"}));
    // The modes change only the grid texts. The view must still hold the tooth counts, because
    // each later run reads them again.
    EXPECT_EQ(row.view.at(9, 1), "58/15");
}

struct CellCase {
    // Becomes part of the test's name, so it must be unique in its suite and hold only characters
    // that an identifier may have.
    const char *name;
    std::string cell;
    std::string want;
};

class RatioOfACell : public testing::TestWithParam<CellCase> {};

TEST_P(RatioOfACell, ToThreeDecimalsTiesToEven) {
    // The cell under test is first gear. The final drive is filled in so that no substitution
    // takes part in the result.
    OneRow row({"", GetParam().cell, "", "", "", "", "", "58/15"});
    EXPECT_EQ(row.ratios(kGearRatio)[1], GetParam().want);
}

// The sixteenths are exact in binary and so give true ties: 57/16 = 3.5625 goes down to the even
// 3562 thousandths, 39/16 = 2.4375 up to the even 2438. A cell without a slash, such as 3.6,
// passes through as it stands.
INSTANTIATE_TEST_SUITE_P(Cells, RatioOfACell,
                         testing::Values(CellCase{"Plain", "39/11", "3.545"},
                                         CellCase{"TieDown", "33/16", "2.062"},
                                         CellCase{"Final", "58/15", "3.867"},
                                         CellCase{"TieDownAgain", "57/16", "3.562"},
                                         CellCase{"TieUp", "39/16", "2.438"},
                                         CellCase{"TrailingBlank", "34/9 ", "3.778"},
                                         CellCase{"FourCharacters", "37/9", "4.111"},
                                         CellCase{"SubstituteFinal", " 1/1 ", "1"},
                                         CellCase{"DecimalUnchanged", "3.6", "3.6"}),
                         [](const auto &info) { return info.param.name; });

TEST(GearRatios, AbsoluteRatioRoundsTiesToEven) {
    // JB1 150: third gear 37/28 with final drive 56/16 is exactly 4.625.
    OneRow row({"", "", "", "37/28", "", "", "", "56/16"});
    // 4.625 is 462.5 hundredths, and the even neighbour is 462. Index 3 is column 5, third gear.
    EXPECT_EQ(row.ratios(kAbsoluteRatio)[3], "4.62");
}

TEST(GearRatios, IndexOnlyRowGetsTheSubstituteFinalDrive) {
    OneRow row({"", "", "", "", "", "", "", ""});
    // The first run both replaces the empty final drive in the view and shows the converted
    // substitute. The two runs after it start from a view that already holds " 1/1 ".
    EXPECT_EQ(row.ratios(kGearRatio)[7], "1");
    EXPECT_EQ(row.view.at(9, 1), " 1/1 ");
    EXPECT_EQ(row.ratios(kGearNumber)[7], " 1/1 ");
    EXPECT_EQ(row.ratios(kAbsoluteRatio)[7], "1");
}

TEST(GearRatios, MissingFinalDriveIsSubstitutedButShownEmpty) {
    OneRow row({"", "", "", "", "", "", "", ""});
    // All the cells before the final drive are filled, which is what separates this row from an
    // index-only one: the view still gets the substitute, but the grid cell of that same run stays
    // empty.
    for (int c = 2; c <= 8; ++c)
        row.view.at(c, 1) = "39/11";
    // Must be read from the first run. That run writes " 1/1 " into the view, so a second one
    // would start from a different cell.
    EXPECT_EQ(row.ratios(kGearRatio)[7], "");
    EXPECT_EQ(row.view.at(9, 1), " 1/1 ");
}

TEST(GearRatios, ZeroFinalDriveIsReplacedOnlyBesideAnEmptyCell) {
    // With no empty cell in the row the zero is kept in both the view and the grid.
    OneRow full({"39/11", "39/11", "39/11", "39/11", "39/11", "39/11", "39/11", "0"});
    EXPECT_EQ(full.ratios(kGearRatio)[7], "0");
    EXPECT_EQ(full.view.at(9, 1), "0");
    // The same zero beside empty gear cells is treated like a missing final drive and shown as 1.
    OneRow gap({"", "39/11", "", "", "", "", "", "0"});
    EXPECT_EQ(gap.ratios(kGearRatio)[7], "1");
}

TEST(GearRatios, ABadCellEndsTheRunAfterWhatWasWritten) {
    OneRow row({"", "39/11", "xx/11", "", "", "", "", "58/15"});
    // A marker text: if it survives, the failing cell was never written.
    row.grid.at(4, 2) = "old";
    try {
        GearRatios(row.view, row.grid, kGearRatio, '.');
        FAIL();
    } catch (const NumberError &e) {
        // The message quotes only the count that failed to convert, not the whole cell "xx/11".
        EXPECT_STREQ(e.what(), "'xx' is not a valid floating point value");
    }
    // Cells are written from left to right, so column 3 is already new when column 4 throws. A
    // caller that catches the error is left with a partly updated row.
    EXPECT_EQ(row.grid.at(3, 2), "3.545");
    EXPECT_EQ(row.grid.at(4, 2), "old");
}

// --- Road speeds ----------------------------------------------------------------

const std::string k195 = "195", k205 = "205", k50 = "50", k55 = "55", k15 = "15";
// The texts are defined above the tyres because objects in one source file are initialised in
// order of definition.
const TyreTexts kTyre195_50_15{k195, k50, k15};
const TyreTexts kTyre205_55_15{k205, k55, k15};

TEST(RollingCircumference, IsKeptAsADouble) {
    // Comparing texts checks fifteen significant digits. Both values are about 3.05602 times the
    // tyre's diameter in cm, which is 38.1 + 2 x 9.75 = 57.6 for the first tyre and 60.65 for the
    // second.
    EXPECT_EQ(NumberText(RollingCircumference(kTyre195_50_15, '.'), '.'), "176.026981368455");
    EXPECT_EQ(NumberText(RollingCircumference(kTyre205_55_15, '.'), '.'), "185.347854513834");
}

// Speeds of row JB0 000 at 3000 rpm, tyre A 195/50 R15, tyre B 205/55 R15.
struct SpeedCase {
    const char *name;
    int unit;
    std::array<std::array<std::string, 3>, 4> gears; // A, B, Diff. of gears 1 to 4
};

class SpeedsOfJB0_000 : public testing::TestWithParam<SpeedCase> {};

// First gear in km/h: 3000 / (39/11 x 58/15) = 218.8 wheel turns a minute, times 176.027 cm is
// about 385 m a minute, or 23.1 km/h.
TEST_P(SpeedsOfJB0_000, InEachUnit) {
    OneRow row(kJB0_000);
    // Runs before Calculate, which takes both the grid and the view that GearRatios has worked on.
    GearRatios(row.view, row.grid, kGearRatio, '.');
    Calculate(row.grid, row.view, kTyre195_50_15, kTyre205_55_15, "3000", GetParam().unit, '.');
    // Each gear k owns three grid columns from 11 + 3k: tyre A, tyre B and the difference. First
    // gear is therefore in columns 14 to 16.
    for (int k = 1; k <= 4; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.grid.at(11 + 3 * k + i, 2), GetParam().gears[k - 1][i])
                << "gear " << k << " column " << i;
    // These are the positions whose ratio cells, columns 2, 7 and 8, are empty in this row. They
    // must give empty texts, not zeros.
    for (const int k : {0, 5, 6})
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.grid.at(11 + 3 * k + i, 2), "");
    // After the last speed column, 31, come the engine speed and tyre A's size.
    EXPECT_EQ(row.grid.at(32, 2), "3000");
    EXPECT_EQ(row.grid.at(33, 2), "195 / 50 / 15");
}

// The difference is converted from the km/h figures, not subtracted from the shown texts. Fourth
// gear has 95.5 - 90.7 = 4.8 km/h, which is 1.33 m/s, although 26.53 - 25.19 would give 1.34.
// Subtracting the converted texts would break the m/s and mph cases.
INSTANTIATE_TEST_SUITE_P(Units, SpeedsOfJB0_000,
                         testing::Values(SpeedCase{"kmh",
                                                   kKmh,
                                                   {{{"23.1", "24.3", "+1.2"},
                                                     {"39.7", "41.8", "+2.1"},
                                                     {"62.1", "65.4", "+3.3"},
                                                     {"90.7", "95.5", "+4.8"}}}},
                                         SpeedCase{"ms",
                                                   kMs,
                                                   {{{"6.42", "6.75", "+0.33"},
                                                     {"11.03", "11.61", "+0.58"},
                                                     {"17.25", "18.17", "+0.92"},
                                                     {"25.19", "26.53", "+1.33"}}}},
                                         SpeedCase{"mph",
                                                   kMph,
                                                   {{{"14.4", "15.1", "+0.7"},
                                                     {"24.7", "26", "+1.3"},
                                                     {"38.6", "40.6", "+2.1"},
                                                     {"56.4", "59.3", "+3"}}}}),
                         [](const auto &info) { return info.param.name; });

TEST(Speeds, EqualTyresAndEqualTextsLeaveTheDifferenceEmpty) {
    OneRow row(kJB0_000);
    GearRatios(row.view, row.grid, kGearRatio, '.');
    Calculate(row.grid, row.view, kTyre205_55_15, kTyre195_50_15, "3000", kKmh, '.');
    // The difference is B minus A, so with the smaller tyre as B it is 23.1 - 24.3 = -1.2.
    EXPECT_EQ(row.grid.at(16, 2), "-1.2");
    Calculate(row.grid, row.view, kTyre195_50_15, kTyre195_50_15, "3000", kKmh, '.');
    // The cell held -1.2 from the call before, so this also shows that the old text is cleared.
    EXPECT_EQ(row.grid.at(16, 2), "");
    // 202 and 203 tenths of a km/h are both 12.6 mph.
    EXPECT_EQ(SpeedText(202, kMph, '.'), "12.6");
    EXPECT_EQ(SpeedText(203, kMph, '.'), "12.6");
}

TEST(Speeds, EmptyEngineSpeedGivesZeroAndARowWithoutFinalDriveUsesOne) {
    // The empty cells make GearRatios put " 1/1 " in the view, so the gear's own ratio alone
    // decides the speed.
    OneRow row({"", "39/11", "", "", "", "", "", ""});
    GearRatios(row.view, row.grid, kGearRatio, '.');
    Calculate(row.grid, row.view, kTyre195_50_15, kTyre205_55_15, "", kKmh, '.');
    // An empty engine speed counts as 0 here, although ReadNumber rejects an empty text. The two
    // equal zeros leave the difference empty.
    EXPECT_EQ(row.grid.at(14, 2), "0");
    EXPECT_EQ(row.grid.at(15, 2), "0");
    EXPECT_EQ(row.grid.at(16, 2), "");
    Calculate(row.grid, row.view, kTyre195_50_15, kTyre195_50_15, "3000", kKmh, '.');
    // (3000 / (39 / 11)) x 176.027 cm per minute, in tenths of a km/h: 893.6.
    EXPECT_EQ(row.grid.at(14, 2), "89.4");
}

// A cell's A, B and difference texts are all converted before any is written:
// at 4.2e19 rpm tyre A's speed still converts to m/s and tyre B's does not, so
// the failure leaves all three as they were.
TEST(Speeds, AFailureConvertingTyreBLeavesTyreAsCellAsItWas) {
    // Texts in m/s have two decimals, so the speed is rounded as a count of hundredths. Tyre A
    // gives about 8.99e18, below the 64-bit limit of 9.22e18; tyre B's circumference is 5.3
    // percent larger and gives about 9.46e18, above it.
    OneRow row({"", "39/11", "", "", "", "", "", "58/15"});
    GearRatios(row.view, row.grid, kGearRatio, '.');
    Calculate(row.grid, row.view, kTyre195_50_15, kTyre205_55_15, "3000", kMs, '.');
    // Fatal checks, because the comparisons after the failure mean nothing unless these texts were
    // there before it.
    ASSERT_EQ(row.grid.at(14, 2), "6.42");
    ASSERT_EQ(row.grid.at(15, 2), "6.75");
    ASSERT_EQ(row.grid.at(16, 2), "+0.33");
    // Tyre A alone converts at this engine speed.
    Calculate(row.grid, row.view, kTyre195_50_15, kTyre195_50_15, "4.2e19", kMs, '.');
    EXPECT_EQ(row.grid.at(14, 2), "8.98811509639991E16");
    // Puts the 3000 rpm texts back, so that a tyre A cell written before the failure would show up
    // as a changed text.
    Calculate(row.grid, row.view, kTyre195_50_15, kTyre205_55_15, "3000", kMs, '.');
    try {
        Calculate(row.grid, row.view, kTyre195_50_15, kTyre205_55_15, "4.2e19", kMs, '.');
        FAIL() << "tyre B's speed converted";
    } catch (const NumberError &e) {
        EXPECT_EQ(e.what(), kInvalidOperation);
    }
    EXPECT_EQ(row.grid.at(14, 2), "6.42");
    EXPECT_EQ(row.grid.at(15, 2), "6.75");
    EXPECT_EQ(row.grid.at(16, 2), "+0.33");
}

// --- Tyre geometry ----------------------------------------------------------------

struct TyreCase {
    const char *name;
    // 0 is cm, 1 is inches and 2 is mm.
    int unit;
    std::array<std::string, 7> a, b, diff;
};

class TyrePanel : public testing::TestWithParam<TyreCase> {};

TEST_P(TyrePanel, Tyres195_50_15And205_55_15) {
    TyreFields fields;
    TiresSize(fields, kTyre195_50_15, kTyre205_55_15, GetParam().unit, '.');
    // The expected arrays have seven entries, so kTyreFigureCount must not exceed seven.
    for (int i = 0; i < kTyreFigureCount; ++i) {
        EXPECT_EQ(fields.a[i], GetParam().a[i]) << i;
        EXPECT_EQ(fields.b[i], GetParam().b[i]) << i;
        EXPECT_EQ(fields.diff[i], GetParam().diff[i]) << i;
    }
}

// Tyre B's profile is 205 x 0.55 = 112.75 mm, and the half rounds to the even 11.28 cm. Its
// difference agrees with the shown figures, 11.28 - 9.75 = 1.53, whereas the unrounded 1.525 would
// go to 1.52.
INSTANTIATE_TEST_SUITE_P(
    Units, TyrePanel,
    testing::Values(
        TyreCase{"cm",
                 0,
                 {"38.1 cm.", "9.75 cm.", "57.6 cm.", "180.96 cm.", "28.02 cm.", "56.82 cm.",
                  "176.03 cm."},
                 {"38.1 cm.", "11.28 cm.", "60.65 cm.", "190.54 cm.", "29.5 cm.", "59.82 cm.",
                  "185.35 cm."},
                 {"", "+1.53 cm.", "+3.05 cm.", "+9.58 cm.", "+1.48 cm.", "+3 cm.", "+9.32 cm."}},
        TyreCase{
            "in",
            1,
            {"15 in.", "3.84 in.", "22.68 in.", "71.25 in.", "11.03 in.", "22.37 in.", "69.31 in."},
            {"15 in.", "4.44 in.", "23.88 in.", "75.02 in.", "11.62 in.", "23.56 in.", "72.98 in."},
            {"", "+0.6 in.", "+1.2 in.", "+3.77 in.", "+0.59 in.", "+1.19 in.", "+3.67 in."}},
        TyreCase{"mm",
                 2,
                 {"381 mm.", "97.5 mm.", "576 mm.", "1809.6 mm.", "280.2 mm.", "568.2 mm.",
                  "1760.3 mm."},
                 {"381 mm.", "112.8 mm.", "606.5 mm.", "1905.4 mm.", "295 mm.", "598.2 mm.",
                  "1853.5 mm."},
                 {"", "+15.3 mm.", "+30.5 mm.", "+95.8 mm.", "+14.8 mm.", "+30 mm.", "+93.2 mm."}}),
    [](const auto &info) { return info.param.name; });

TEST(TyrePanel, SwappedTyresChangeEverySignAndEqualTyresLeaveTheRowEmpty) {
    TyreFields fields;
    TiresSize(fields, kTyre205_55_15, kTyre195_50_15, 0, '.');
    EXPECT_EQ(fields.diff, (std::array<std::string, 7>{"", "-1.53 cm.", "-3.05 cm.", "-9.58 cm.",
                                                       "-1.48 cm.", "-3 cm.", "-9.32 cm."}));
    // Reuses the filled fields, so all seven signed texts must be overwritten with empty ones.
    TiresSize(fields, kTyre195_50_15, kTyre195_50_15, 0, '.');
    EXPECT_EQ(fields.diff, (std::array<std::string, 7>{}));
}

TEST(TyrePanel, HalvesRoundTiesToEvenAndSignsFollowTheDiameter) {
    const std::string w125 = "125", p25 = "25", p15 = "15", r12 = "12", w205 = "205", w155 = "155",
                      p20 = "20";
    TyreFields fields;
    TiresSize(fields, {w125, p25, r12}, {w125, p15, r12}, 0, '.');
    EXPECT_EQ(fields.a[kRollingRadius], "17.86 cm.");
    EXPECT_EQ(fields.b[kTireHeight], "33.76 cm.");
    TiresSize(fields, {w205, p15, r12}, {w155, p20, r12}, 1, '.');
    EXPECT_EQ(fields.a[kTireDiameter], "14.42 in.");
    EXPECT_EQ(fields.b[kTireDiameter], "14.44 in.");
    // A difference written as 0 still carries a plus, because tyre B's diameter is the larger one.
    // The equal 12 inch rims give an empty text instead.
    EXPECT_EQ(fields.diff[kRollingRadius], "+0 in.");
    EXPECT_EQ(fields.diff[kWheelDiameter], "");
}

TEST(TyrePanel, ABadBoxOfTyreBLeavesBAndTheDifferencesAsTheyWere) {
    TyreFields fields;
    // Fills all the fields first, so that an unchanged field can be told from one that was never
    // written.
    TiresSize(fields, kTyre195_50_15, kTyre195_50_15, 0, '.');
    const std::string bad = "5x";
    TyreFields before = fields;
    EXPECT_THROW(TiresSize(fields, kTyre205_55_15, {k195, bad, k15}, 0, '.'), NumberError);
    // Tyre A is written before tyre B is converted, so its new figures stay after the throw. This
    // differs from Calculate, which writes nothing of a gear whose conversion fails.
    EXPECT_EQ(fields.a[kProfileHeight], "11.28 cm.");
    EXPECT_EQ(fields.b, before.b);
    EXPECT_EQ(fields.diff, before.diff);
}

} // namespace
} // namespace drivolan
