// Identification from readings, worked out by hand on 195/50 R15 (rolling
// circumference 176.027 cm: a reading of v km/h at n rpm gives the overall
// reduction R = n x 176.027 x 0.006 / (10 v)): a low first-gear reading that a
// flat tolerance loses, two gearboxes that only their third gear tells apart
// and the reading that settles it, a speedometer reading 6 % high; the
// resolution of what was typed, the bound and the settings' readers.
#include <gtest/gtest.h>

#include <cmath>

#include "find/identify.h"
#include "find/results.h"

namespace drivolan::find {
namespace {

Query readings(const std::vector<const char *> &pairs, SpeedSource source = SpeedSource::kGps) {
    Query query;
    query.tyre = "195/50 R15";
    query.circumference = ReadTyre(query.tyre, '.');
    query.uncertainty.source = source;
    for (const char *p : pairs)
        query.measurements.push_back(ReadMeasurement(p, '.'));
    PrepareMeasurements(query);
    return query;
}

// "KEYS: predicted error ... score likelihood".
std::string row(const Match &match, const Query &query) {
    std::string line = CellText(match, {Column::kIndex, 0, 0, {}}, query, '.') + ":";
    for (const Column &c : ResultColumns(query))
        if (c.kind == Column::kPredicted || c.kind == Column::kMeasuredError)
            line += " " + CellText(match, c, query, '.');
    for (const Column::Kind kind : {Column::kScore, Column::kLikelihood})
        line += " " + CellText(match, {kind, 0, 0, {}}, query, '.');
    return line;
}

struct Case {
    const char *name;
    std::vector<const char *> readings;
    SpeedSource source;
    std::string first;  // the row of the most likely candidate
    std::string listed; // the row of a candidate further down, or empty
    std::string gone;   // a key that no candidate holds, or empty
    std::string hint;   // the next reading proposed, or empty
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class Identification : public testing::TestWithParam<Case> {};

TEST_P(Identification, RanksListsAndProposes) {
    const Case &c = GetParam();
    const Query query = readings(c.readings, c.source);
    const std::vector<Match> found = Identify(GearboxIndex::BuiltIn(), query);
    ASSERT_FALSE(found.empty());
    if (!c.first.empty()) {
        EXPECT_EQ(row(found.front(), query), c.first);
    }
    if (!c.listed.empty()) {
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Match &m) {
            return row(m, query) == c.listed;
        })) << c.listed;
    }
    for (const Match &m : found) {
        for (const IndexedGearbox *b : m.members()) {
            EXPECT_NE(b->key, c.gone);
        }
    }
    const auto next = SuggestReading(found, query);
    EXPECT_EQ(next ? NextReadingText(*next, query, '.') : "", c.hint);
    // Most likely first; the likelihoods share 100 %; each score within the bound.
    double total = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_LE(found[i].score, PlausibleScore(query.measurements.size()));
        if (i > 0) {
            EXPECT_LE(found[i - 1].score, found[i].score);
        }
        total += found[i].likelihood;
    }
    EXPECT_NEAR(total, 100, 1e-9);
}

// 1. One reading in first gear, 15 km/h at 2050 rpm. JB0 000 (39/11 x 58/15 =
//    13.7091) predicts 2050 x 176.027 x 0.006 / 13.7091 = 157.93 tenths,
//    15.8 km/h, +5.29 %: beyond a flat 3 %. But "15" is known to +-0.5 km/h
//    and "2050" to +-25 rpm, evenly, and the instruments add 0.5 % each (GPS
//    1 % / 2, tachometer 3 % / 6) and 1.5 % common to all readings (3 % / 2):
//      s^2 = ((25 / 2050)^2 + (0.5 / 15)^2) / 3 + 0.005^2 + 0.005^2 = 4.6994e-4
//      e   = ln(157.93 / 150) = 0.05153
//      S   = e^2 / (s^2 + 0.015^2) = 0.0026553 / 6.9494e-4 = 3.82,
//    well within 15.14, the 99.99 % point of chi-square with one degree of
//    freedom. JB0 000 stays, with every index of the same 1st gear.
// 2. PK4 008 and PK6 012 differ only in 3rd gear (5.2220 and 5.5822 overall).
//    Readings of PK6 012 at 3000 rpm in the other five gears leave them one
//    candidate. A reading near 3000 rpm in 3rd parts them best: their mean
//    3rd gear, 5.4003 with the fitted factor, turns 3000 rpm into 58.7 km/h,
//    about 60, where they predict 600 x 5.2220 / 1.05616 = 2970 rpm and
//    600 x 5.5822 / 1.05616 = 3170 rpm.
// 3. Reading 3170 rpm at 60 km/h in 3rd settles it: PK6 012 alone, and
//    PK4 008, off by 7 % in 3rd with the rest right, no longer plausible.
// 4. ND0 000 read at 3000 rpm from a speedometer 6 % high: 26, 42, 59, 78,
//    102 and 122 km/h for 24.7, 40, 55.9, 73.7, 96.1 and 115.6. Its errors of
//    -4.71 % to -5.75 % are one factor, -5.45 % (a speedometer 5.6 % high),
//    within the speedometer's 0 to 10 %: the rest scatter, score 0.40.
// 5. The same readings taken for GPS speeds: the 5.5 % lies beyond what GPS
//    and tachometer explain; ND0 000 scores 12.11 and PK4 018 leads.
INSTANTIATE_TEST_SUITE_P(
    Find, Identification,
    testing::ValuesIn(std::vector<Case>{
        {"FirstGearAt15KmhKeepsItsIndex",
         {"1=15@2050"},
         SpeedSource::kGps,
         "",
         "JB0 000, JB0 004, JB1 002, JB1 004, JB1 006: 15.8 +5.29 3.82 1.1",
         "",
         "Read 4th gear at about 80 km/h: JB0 008 and 2 more predict 2650 rpm, JB1 011 and 4 "
         "more 2830 rpm, JB1 061 and 3 more 3020 rpm, JC5 004 and JB0 035 2740 rpm."},
        {"OnlyThirdGearTellsTwoIndexesApart",
         {"1=21.5@3000", "2=40.0@3000", "4=76.3@3000", "5=93.8@3000", "6=111.3@3000"},
         SpeedSource::kGps,
         "PK4 008, PK6 012: 21.5 +0.14 40 -0.06 76.3 +0.04 93.8 -0.02 111.3 +0.01 0.02 98.6",
         "",
         "",
         "Read 3rd gear at about 60 km/h: PK4 008 predicts 2970 rpm, PK6 012 3170 rpm."},
        {"TheProposedReadingTellsThemApart",
         {"1=21.5@3000", "2=40.0@3000", "4=76.3@3000", "5=93.8@3000", "6=111.3@3000", "3=60@3170"},
         SpeedSource::kGps,
         "PK6 012: 21.5 +0.14 40 -0.06 76.3 +0.04 93.8 -0.02 111.3 +0.01 60 -0.04 0.05 100",
         "PK4 016: 21.1 -1.88 39.2 -2.07 74.8 -1.97 91.9 -2.03 105.7 -5.07 58.8 -2.05 19.22 0",
         "PK4 008",
         ""},
        {"SpeedometerFactorTakesASixPerCentHighReading",
         {"1=26@3000", "2=42@3000", "3=59@3000", "4=78@3000", "5=102@3000", "6=122@3000"},
         SpeedSource::kSpeedometer,
         "ND0 000, ND0 020: 24.7 -5.09 40 -4.71 55.9 -5.3 73.7 -5.48 96.1 -5.75 115.6 -5.28 0.4 "
         "96.1",
         "",
         "",
         ""},
        {"GpsDoesNotTakeIt",
         {"1=26@3000", "2=42@3000", "3=59@3000", "4=78@3000", "5=102@3000", "6=122@3000"},
         SpeedSource::kGps,
         "PK4 018, PK4 019: 26.1 +0.49 41.3 -1.71 58 -1.76 78.3 +0.43 98.5 -3.38 119.3 -2.22 "
         "7.73 89.9",
         "ND0 000, ND0 020: 24.7 -5.09 40 -4.71 55.9 -5.3 73.7 -5.48 96.1 -5.75 115.6 -5.28 12.11 "
         "10.1",
         "",
         "Read 4th gear at about 80 km/h: PK4 018 predicts 3020 rpm, ND0 000 3100 rpm."},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// The step an engine speed was read to, from what was typed: the coarsest
// that every engine speed given is a multiple of, unless set.
TEST(ReadingResolution, FollowsWhatWasTyped) {
    EXPECT_EQ(EffectiveRpmStep(readings({"5=110@3000"})), 100);
    EXPECT_EQ(EffectiveRpmStep(readings({"5=110@3000", "4=90@2950"})), 50);
    EXPECT_EQ(EffectiveRpmStep(readings({"5=110@3000", "4=90@2930"})), 10);
    EXPECT_EQ(EffectiveRpmStep(readings({"5=110@2934"})), 1);
    EXPECT_EQ(EffectiveRpmStep(readings({"5=110@2934.5"})), 0.1);
    Query set = readings({"5=110@2934"});
    set.uncertainty.rpmStep = 200;
    EXPECT_EQ(EffectiveRpmStep(set), 200);
    // A speed typed with a decimal is known ten times better: the same
    // reading as case 1 above, 15.0 km/h, has
    //   s^2 = ((25 / 2050)^2 + (0.05 / 15)^2) / 3 + 0.005^2 + 0.005^2 = 1.0328e-4
    //   S   = 0.0026553 / (1.0328e-4 + 0.015^2) = 8.09.
    const auto scoreText = [](const char *reading) {
        const Query query = readings({reading});
        for (const Match &m : Identify(GearboxIndex::BuiltIn(), query))
            if (m.box->key == "JB0 000")
                return CellText(m, {Column::kScore, 0, 0, {}}, query, '.');
        return std::string("not listed");
    };
    EXPECT_EQ(scoreText("1=15@2050"), "3.82");
    EXPECT_EQ(scoreText("1=15.0@2050"), "8.09");
}

// The 99.99 % points of the chi-square distribution: with two degrees of
// freedom -2 ln(0.0001); the others from tables.
TEST(PlausibleScore, IsTheChiSquarePoint) {
    EXPECT_NEAR(PlausibleScore(1), 15.137, 0.001);
    EXPECT_NEAR(PlausibleScore(2), -2 * std::log(1e-4), 1e-9);
    EXPECT_NEAR(PlausibleScore(3), 21.108, 0.001);
    EXPECT_NEAR(PlausibleScore(6), 27.856, 0.001);
    EXPECT_NEAR(PlausibleScore(12), 39.134, 0.001);
}

} // namespace
} // namespace drivolan::find
