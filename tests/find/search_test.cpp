// Searches by ratios and by measured speeds, worked out by hand for a
// four-speed index (JB0 000) and a six-speed one (ND0 000); the inverse of the
// grid's speed arithmetic against the grid itself; relatives; bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "core/events.h"
#include "find/results.h"
#include "find/session.h"

namespace drivolan::find {
namespace {

const GearboxIndex &index() {
    return GearboxIndex::BuiltIn();
}

const IndexedGearbox &gearbox(const std::string &key) {
    for (const IndexedGearbox &box : index().gearboxes())
        if (box.key == key)
            return box;
    throw std::runtime_error("no " + key);
}

Query ratios(std::initializer_list<const char *> figures, const char *tolerance = nullptr) {
    Query query;
    for (const char *f : figures)
        query.figures.push_back(ReadFigure(f, Figure::kGear, '.'));
    if (tolerance)
        query.tolerance = ReadTolerance(tolerance, '.');
    return query;
}

Query measured(std::initializer_list<const char *> pairs, const char *tyre = "195/50 R15",
               int unit = kKmh) {
    Query query;
    query.circumference = ReadTyre(tyre, '.');
    query.unit = unit;
    for (const char *p : pairs)
        query.measurements.push_back(ReadMeasurement(p, '.'));
    PrepareMeasurements(query);
    return query;
}

// Each match as "KEY: cell, cell, ..." for the given columns.
std::vector<std::string> rows(const Query &query, std::size_t first = 0, std::size_t count = 99) {
    const std::vector<Match> matches = Search(index(), query);
    const std::vector<Column> columns = ResultColumns(query);
    std::vector<std::string> out;
    for (std::size_t i = first; i < matches.size() && i < first + count; ++i) {
        std::string line = CellText(matches[i], columns.front(), query, '.') + ":";
        for (const Column &c : columns)
            if (c.kind >= Column::kOverall && c.kind <= Column::kWorst)
                line += " " + CellText(matches[i], c, query, '.');
        out.push_back(line);
    }
    return out;
}

// JB0 000 is 39/11 33/16 33/25 28/31 with 58/15; JB0 004 has the same ratios,
// and three JB1 rows the same first two gears and final drive.
// 1st: 39/11 = 3.545454...; given 3.545 the error is 0.000454.../3.545 = +0.0128 %.
TEST(RatioSearch, FourSpeedByHand) {
    EXPECT_EQ(rows(ratios({"1=39/11", "2=33/16", "final=58/15"}, "0")),
              (std::vector<std::string>{"JB0 000: 0 0 0 0", "JB0 004: 0 0 0 0", "JB1 002: 0 0 0 0",
                                        "JB1 004: 0 0 0 0", "JB1 006: 0 0 0 0"}));
    // Decimals as the grid shows them: 3.545, 2.062 (33/16 = 2.0625) and 3.867.
    // 2nd: 0.0005/2.062 = +0.0242 %; final: -0.000333.../3.867 = -0.0086 %.
    Query query = ratios({"1=3.545", "2=2.062", "final=3.867"}, "0.05");
    query.gears = 4;
    EXPECT_EQ(rows(query), (std::vector<std::string>{"JB0 000: +0.01 +0.02 -0.01 0.02",
                                                     "JB0 004: +0.01 +0.02 -0.01 0.02"}));
    // An overall ratio of the 4th gear: (28/31) x (58/15) = 1624/465 = 3.49247;
    // 3.5 is -0.2151 %.
    Query overall;
    overall.figures.push_back(ReadFigure("4=3.5", Figure::kOverall, '.'));
    overall.figures.push_back(ReadFigure("1=39/11", Figure::kGear, '.'));
    overall.tolerance = 0.25;
    overall.gears = 4;
    EXPECT_EQ(rows(overall), (std::vector<std::string>{"JB0 000: 3.49 -0.22 0 0.22",
                                                       "JB0 004: 3.49 -0.22 0 0.22"}));
}

// ND0 000 and ND0 020 are set 1 (41/13 ... 33/49) with 57/14, ND0 008 set 2
// with the same 1st gear and final drive. 41/13 = 3.153846: +0.12 % against
// 3.15; 57/14 = 4.071428: +0.04 % against 4.07.
TEST(RatioSearch, SixSpeedByHandBestFirstTiesByKey) {
    Query query = ratios({"1=3.15", "final=4.07"});
    query.gears = 6;
    EXPECT_EQ(rows(query),
              (std::vector<std::string>{"ND0 000: +0.12 +0.04 0.12", "ND0 008: +0.12 +0.04 0.12",
                                        "ND0 020: +0.12 +0.04 0.12"}));
    // The 6th gear of set 1, 33/49 = 0.673469, tells the sets apart: 0.6735 is
    // -0.0045 %, which rounds to 0.
    EXPECT_EQ(rows(ratios({"6=0.6735", "1=41/13", "f=57/14"}, "0.01")),
              (std::vector<std::string>{"ND0 000: 0 0 0 0", "ND0 020: 0 0 0 0"}));
}

// The speed at 3000 rpm in 4th on 195/50 R15 is 90.7 km/h in the grid
// (907.23 tenths before rounding): 90.7 measured is +0.03 % for JB0 000 and
// every index with its 4th gear and final drive (28/31 with 58/15), one
// candidate. 93 measured (a speedometer reading 2.5 % high) is -2.45 % for
// them, and JB0 019 (56/15 for 58/15: 939.65 tenths, 94 km/h) lies nearer by
// chance at +1.04 %.
TEST(MeasuredSearch, FourSpeedByHand) {
    Query query = measured({"4=90.7@3000"});
    query.family = "JB0";
    const std::string same = "JB0 000, JB0 004, JB0 008, JB0 011, JB0 018, JB0 023, JB0 025, "
                             "JB0 028, JB0 033";
    EXPECT_EQ(rows(query, 0, 2),
              (std::vector<std::string>{same + ": 90.7 +0.03", "JB0 019: 94 +3.6"}));

    Query high = measured({"4=93@3000"});
    high.gears = 4;
    EXPECT_EQ(rows(high, 0, 2),
              (std::vector<std::string>{"JB0 019: 94 +1.04",
                                        same + ", JB4 000, JB4 001, JB4 007: 90.7 -2.45"}));
    // Told that the speeds come from the speedometer, which reads high, the
    // finder takes JB0 000 first.
    high.uncertainty.source = SpeedSource::kSpeedometer;
    EXPECT_EQ(rows(high, 0, 1),
              (std::vector<std::string>{same + ", JB4 000, JB4 001, JB4 007: 90.7 -2.45"}));
}

// ND0 000, 6th gear 33/49 with 57/14 at 2500 rpm: 962.95 tenths, 96.3 km/h;
// 2nd gear 35/18 at 4000: 533.64 tenths, 53.4 km/h, -0.07 % against 53.4.
// ND0 003 and ND0 013 differ in 1st gear only; ND0 009 has the same 6th gear
// but another 2nd. In mph the grid shows 59.8 (963 tenths / 1.609344 = 598.4).
TEST(MeasuredSearch, SixSpeedByHandInTwoGears) {
    Query query = measured({"6=96.3@2500", "2=53.4@4000"}, "195/50R15");
    EXPECT_EQ(rows(query, 0, 1),
              (std::vector<std::string>{"ND0 000, ND0 003, ND0 013, ND0 020: 96.3 0 53.4 -0.07"}));
    Query mph = measured({"6=59.8@2500"}, "195/50/15", kMph);
    mph.family = "ND0";
    EXPECT_EQ(rows(mph, 0, 1), (std::vector<std::string>{
                                   "ND0 000, ND0 003, ND0 009, ND0 013, ND0 020: 59.8 +0.06"}));
}

// For every index of two families, the grid's speed text at an engine speed,
// fed back as a measurement, finds that index, predicts the same text and
// errs by less than the rounding of the text.
TEST(MeasuredSearch, InvertsTheGridsSpeedsForEveryIndexOfTwoFamilies) {
    struct Family {
        const char *entry;
        int unit;
        const char *unitPanel;
        Num halfStep; // half a unit of the text's last digit, in tenths of a km/h
    };
    for (const Family &family :
         {Family{"JB3 - 5 Gears", kKmh, "Panel_km_h", 0.5},
          Family{"TL4 - 6 Gears", kMph, "Panel_mph", 0.5 + 0.5 * kKilometresPerMile}}) {
        TForm_Main form;
        form.FormCreate();
        form.FormShow();
        PickItem(form, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
        PickItem(form, "ComboBox_Models", family.entry);
        TypeText(form, "rpm", "3700");
        ClickControl(form, family.unitPanel);
        const std::string tyre = TyreOfForm(form);
        int checked = 0;
        for (int row = 2; row < form.G.RowCount; ++row) {
            const std::string key = form.G.at(1, row);
            for (int gear = 1; gear <= kMaxGears; ++gear) {
                const std::string speed = form.G.at(11 + 3 * gear, row);
                if (speed.empty())
                    continue;
                Query query = measured({}, tyre.c_str(), family.unit);
                query.measurements.push_back(
                    ReadMeasurement(std::to_string(gear) + "=" + speed + "@3700", '.'));
                PrepareMeasurements(query);
                query.index = key;
                std::string group = form.G.at(0, row);
                std::erase(group, ' ');
                const std::vector<Match> matches = Search(index(), query);
                const auto self = std::find_if(matches.begin(), matches.end(), [&](const Match &m) {
                    const auto all = m.members();
                    return std::any_of(all.begin(), all.end(),
                                       [&](const IndexedGearbox *b) { return b->group == group; });
                });
                ASSERT_NE(self, matches.end()) << key << " gear " << gear << " " << speed;
                EXPECT_LE(Abs(self->predicted[0] - query.measurements[0].tenths), family.halfStep);
                const Column predicted{Column::kPredicted, gear, 0, ""};
                EXPECT_EQ(CellText(*self, predicted, query, '.'), speed) << key;
                ++checked;
            }
        }
        EXPECT_GT(checked, 0) << family.entry;
    }
}

// JB0 000: JB0 003 has its gears with 59/14; many share 58/15 with other
// gears; JB0 004 is the same gearbox under another index.
TEST(Relatives, OfJB0000) {
    const Relatives r = FindRelatives(index(), gearbox("JB0 000"), 1000);
    ASSERT_EQ(r.sameGears.size(), 1U);
    EXPECT_EQ(r.sameGears[0]->key, "JB0 003");
    const auto has = [](const auto &list, const char *key) {
        return std::any_of(list.begin(), list.end(),
                           [key](const IndexedGearbox *b) { return b->key == key; });
    };
    EXPECT_TRUE(has(r.sameFinal, "JB0 008"));
    EXPECT_TRUE(has(r.sameFinal, "JB4 000"));
    EXPECT_FALSE(has(r.sameFinal, "JB0 004"));
    for (const IndexedGearbox *b : r.sameFinal)
        EXPECT_EQ(b->finalCell, "58/15") << b->key;
    ASSERT_GE(r.nearest.size(), 2U);
    EXPECT_EQ(r.nearest[0].box->key, "JB0 004");
    EXPECT_EQ(r.nearest[0].distance, 0);
    // Only four-speed gearboxes are compared. JB0 003 differs in its final
    // drive only: (59/14) / (58/15) = 885/812, 8.99 % in every gear.
    for (const Relative &rel : r.nearest) {
        EXPECT_EQ(rel.box->gears, 4);
        if (rel.box->key == "JB0 003") {
            EXPECT_EQ(ErrorText(rel.distance, '.'), "+8.99");
        }
    }
    EXPECT_EQ(FindRelatives(index(), gearbox("JB0 000"), 3).nearest.size(), 3U);
}

struct BadInput {
    const char *name;
    std::function<void()> read;
    const char *message;
};

class QueryInput : public testing::TestWithParam<BadInput> {};

TEST_P(QueryInput, IsRefusedWithItsReason) {
    try {
        GetParam().read();
        FAIL() << "accepted";
    } catch (const QueryError &e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Find, QueryInput,
    testing::ValuesIn(std::vector<BadInput>{
        {"LetterInRatio", [] { ReadRatio("3.7x", '.'); },
         "'3.7x' is not a ratio: write a decimal such as 3.727 or tooth counts such as 41/11"},
        {"CommaWithFullStop", [] { ReadRatio("3,7", '.'); },
         "'3,7' is not a ratio: write a decimal such as 3.727 or tooth counts such as 41/11"},
        // The advice writes its example with the separator in force.
        {"FullStopWithComma", [] { ReadRatio("3.727", ','); },
         "'3.727' is not a ratio: write a decimal such as 3,727 or tooth counts such as 41/11"},
        {"ImplausibleWithComma", [] { ReadRatio("0,001", ','); },
         "'0,001' is not a plausible ratio: give one from 0,01 to 1000"},
        {"NegativeRatio", [] { ReadRatio("-3.7", '.'); }, "a ratio is above zero, not '-3.7'"},
        {"ZeroTeeth", [] { ReadRatio("41/0", '.'); }, "'41/0' divides by zero teeth"},
        {"SeventhGear", [] { ReadFigure("7=3.1", Figure::kGear, '.'); },
         "'7' is not a gear: give a gear from 1 to 6"},
        {"NoFinalOverall", [] { ReadFigure("final=3.1", Figure::kOverall, '.'); },
         "'final' is not a gear: give a gear from 1 to 6"},
        {"NegativeSpeed", [] { ReadMeasurement("5=-110@2900", '.'); },
         "the road speed must be above zero, not '-110'"},
        {"NoRpm", [] { ReadMeasurement("5=110", '.'); },
         "'5=110': write GEAR=SPEED@RPM, such as 5=110@2900 for 110 at 2900 rpm in 5th"},
        {"ZeroRpm", [] { ReadMeasurement("5th=110@0", '.'); },
         "the engine speed must be above zero, not '0'"},
        {"TyreWithoutRim", [] { ReadTyre("195/50", '.'); },
         "'195/50' is not a tyre size: write it as 195/50 R15"},
        {"Unit", [] { ReadUnit("knots"); }, "'knots' is not a unit of speed: km/h, m/s or mph"},
        {"NegativeTolerance", [] { ReadTolerance("-1", '.'); },
         "a tolerance is 0 % or more, not '-1'"},
        {"Gears", [] { ReadGearCount("7"); }, "'7' is not a number of gears: give 1 to 6"},
        // Readings beyond any car, whose errors could not be written as cells.
        {"SpeedBeyondAnyCar", [] { ReadMeasurement("5=110e20@2900", '.'); },
         "the road speed must be from 1 to 500 km/h (about 0.28 to 139 m/s, 0.63 to 311 mph), not "
         "'110e20'"},
        {"SpeedBeyondAnyCarInMph", [] { ReadMeasurement("5=311@2900", '.', kMph); },
         "the road speed must be from 1 to 500 km/h (about 0.28 to 139 m/s, 0.63 to 311 mph), not "
         "'311'"},
        {"SpeedBeyondAnyCarInMs", [] { ReadMeasurement("5=139@2900", '.', kMs); },
         "the road speed must be from 1 to 500 km/h (about 0.28 to 139 m/s, 0.63 to 311 mph), not "
         "'139'"},
        {"SpeedBelowAnyReading", [] { ReadMeasurement("5=0.5@2900", '.'); },
         "the road speed must be from 1 to 500 km/h (about 0.28 to 139 m/s, 0.63 to 311 mph), "
         "not '0.5'"},
        {"EngineSpeedBelowAnyEngine", [] { ReadMeasurement("5=110@99", '.'); },
         "the engine speed must be from 100 to 20000 rpm, not '99'"},
        {"EngineSpeedBeyondAnyEngine", [] { ReadMeasurement("5=110@2900e20", '.'); },
         "the engine speed must be from 100 to 20000 rpm, not '2900e20'"},
        {"RatioTooSmall", [] { ReadRatio("1e-17", '.'); },
         "'1e-17' is not a plausible ratio: give one from 0.01 to 1000"},
        {"RatioTooLarge", [] { ReadFigure("final=1000.1", Figure::kGear, '.'); },
         "'1000.1' is not a plausible ratio: give one from 0.01 to 1000"},
        {"TeethTooFew", [] { ReadRatio("1/101", '.'); },
         "'1/101' is not a plausible ratio: give one from 0.01 to 1000"},
        {"ToleranceAbove100", [] { ReadTolerance("1e30", '.'); },
         "a tolerance is at most 100 %, not '1e30'"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QueryInput, UnknownFamilyNamesTheFamilies) {
    try {
        ReadFamily("jx9", index());
        FAIL();
    } catch (const QueryError &e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "'jx9' is not a gearbox family; the families are JB0, JB2, JB4, ", 0),
                  0U)
            << e.what();
    }
    EXPECT_EQ(ReadFamily(" jb3 ", index()), "JB3");
    EXPECT_EQ(ReadRatio("41/11", '.'), ReadRatio(" 41 / 11 ", '.'));
    EXPECT_EQ(ReadRatio("3,727", ','), ReadRatio("3727/1000", ','));
}

// The bounds themselves are accepted, in each unit of speed.
TEST(QueryInput, TheBoundsAreReadings) {
    EXPECT_EQ(ReadRatio("0.01", '.'), kMinRatio);
    EXPECT_EQ(ReadRatio("1000", '.'), kMaxRatio);
    EXPECT_EQ(ReadTolerance("100", '.'), kMaxTolerance);
    EXPECT_EQ(ReadMeasurement("5=500@20000", '.').speed, 500);
    EXPECT_EQ(ReadMeasurement("5=500@20000", '.').rpm, kMaxEngineSpeed);
    EXPECT_EQ(ReadMeasurement("1=1@100", '.').rpm, kMinEngineSpeed);
    EXPECT_EQ(ReadMeasurement("5=138.8@3000", '.', kMs).gear, 5);
    EXPECT_EQ(ReadMeasurement("5=0.28@3000", '.', kMs).gear, 5);
    EXPECT_EQ(ReadMeasurement("5=310.6@3000", '.', kMph).gear, 5);
    EXPECT_EQ(ReadMeasurement("5=0.63@3000", '.', kMph).gear, 5);
}

// A figure too large to be written shows a placeholder instead of throwing:
// the window writes cells while it paints, where nothing may throw.
TEST(ResultCells, AFigureThatCannotBeWrittenShowsAPlaceholder) {
    Query query = ratios({"1=3.5"});
    query.measurements.push_back(ReadMeasurement("5=110@2900", '.'));
    query.circumference = ReadTyre("195/50 R15", '.');
    PrepareMeasurements(query);
    query.measurements[0].reduction = static_cast<Num>(1e30);
    Match match;
    match.box = &gearbox("JB0 000");
    match.errors = {static_cast<Num>(1e30), static_cast<Num>(-1e30)};
    match.predicted = {static_cast<Num>(1e30)};
    match.worst = static_cast<Num>(1e30);
    for (const Column &column : ResultColumns(query)) {
        std::string text;
        EXPECT_NO_THROW(text = CellText(match, column, query, '.')) << column.header;
        if (column.kind >= Column::kFigureError && column.kind <= Column::kWorst) {
            EXPECT_EQ(text, kUnwritableCell) << column.header;
        }
    }
    EXPECT_EQ(MeasurementText(query.measurements[0], kKmh, '.'),
              "5th: 110 km/h at 2900 rpm, overall ratio out of range");
}

// The page's fields read as the command's options do: a reading beyond the
// bounds marks its field and takes no part, and whatever the fields hold,
// every cell of every result can be written.
TEST(FindSessionFields, ReadingsBeyondTheBoundsMarkTheirFields) {
    TForm_Main form;
    form.FormCreate();
    form.FormShow();
    FindSession session;
    session.SetText(form, Field::Ratio1, "1e-17");
    session.SetText(form, Field::Tolerance, "1e30");
    session.SetText(form, Field::Speed1 + 4, "110e20");
    session.SetText(form, Field::Rpm1 + 4, "2900e20");
    EXPECT_EQ(session.error(Field::Ratio1),
              "'1e-17' is not a plausible ratio: give one from 0.01 to 1000");
    EXPECT_EQ(session.error(Field::Tolerance), "a tolerance is at most 100 %, not '1e30'");
    EXPECT_EQ(session.error(Field::Speed1 + 4), "the road speed must be from 1 to 500 km/h (about "
                                                "0.28 to 139 m/s, 0.63 to 311 mph), not '110e20'");
    EXPECT_EQ(session.error(Field::Rpm1 + 4),
              "the engine speed must be from 100 to 20000 rpm, not '2900e20'");
    // Within the bounds, with the widest tolerance: many gearboxes are
    // candidates, and every cell of each is a figure.
    session.SetText(form, Field::Ratio1, "3");
    session.SetText(form, Field::Tolerance, "100");
    session.SetText(form, Field::Speed1 + 4, "110");
    session.SetText(form, Field::Rpm1 + 4, "2900");
    for (int f = 0; f < kFieldCount; ++f)
        EXPECT_EQ(session.error(static_cast<Field>(f)), "") << f;
    EXPECT_GT(session.matches().size(), 10U);
    for (const Match &match : session.matches())
        for (const Column &column : session.columns())
            EXPECT_NE(CellText(match, column, session.query(), '.'), kUnwritableCell)
                << match.box->key << " " << column.header;
}

} // namespace
} // namespace drivolan::find
