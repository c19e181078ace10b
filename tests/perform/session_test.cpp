// The Performance page's state without a window: fields read into an engine
// and a car with a message on each bad one, figures of the comparison set's
// gearboxes, a ranking superseded by a newer request, saved engines and cars.
#include <gtest/gtest.h>

#include <cmath>

#include "../temp_folder.h"
#include "compare/figures.h"
#include "perform/gearbox.h"
#include "perform/session.h"

namespace drivolan::perform {
namespace {

Gearbox catalogue(const char *key) {
    return *FindCatalogueGearbox(key);
}

// A 1.4 l engine of 55 kW in a 1000 kg car.
void typical(PerformSession &s) {
    s.SetText(Field::PowerKw, "55");
    s.SetText(Field::PowerRpm, "5500");
    s.SetText(Field::PeakTorqueNm, "140");
    s.SetText(Field::PeakTorqueRpm, "3000");
    s.SetText(Field::Mass, "1000");
    s.SetText(Field::CdA, "0.65");
}

TEST(PerformSession, TypicalEngineGivesTheModelsFiguresForTheComparison) {
    PerformSession s;
    s.SetGearboxes({catalogue("JB3 010"), catalogue("JB1 175")});
    EXPECT_FALSE(s.model());
    EXPECT_EQ(s.figures().at(0).problem, "no engine and car yet");
    typical(s);
    ASSERT_TRUE(s.model()) << s.status();
    EXPECT_EQ(s.status(), "Engine 1000 to 6050 rpm, launch at 3000 rpm; car 1000 kg, C_d A "
                          "0.650 m\xc2\xb2, rolling circumference 176.03 cm.");
    ASSERT_EQ(s.figures().size(), 2U);
    for (const BoxFigures &f : s.figures()) {
        ASSERT_TRUE(f.report) << f.problem;
        // The same figures as the model run by itself, and plausible ones.
        const Report alone = s.model()->run(FromGearbox(catalogue(f.name.c_str())));
        EXPECT_EQ(f.report->to100kmh, alone.to100kmh);
        EXPECT_GT(*f.report->to100kmh, 9.0) << f.name;
        EXPECT_LT(*f.report->to100kmh, 16.0) << f.name;
        EXPECT_GT(f.report->topSpeed * 3.6, 150) << f.name;
        EXPECT_LT(f.report->topSpeed * 3.6, 190) << f.name;
    }
    const TextTable table = s.FiguresTable();
    EXPECT_EQ(table.columns, (std::vector<std::string>{"", "JB3 010", "JB1 175"}));
    EXPECT_EQ(table.rows[0][0].text, "0-100 km/h (s)");
    EXPECT_EQ(table.rows[0][1].text,
              FigureText(*FigureValue(*s.figures()[0].report, Figure::k0to100), 2));
    // Tyre A of the window changes the rolling circumference.
    const double before = s.model()->car().rollingCircumference;
    s.SetDefaultTyre("205/60 R15");
    EXPECT_GT(s.model()->car().rollingCircumference, before);
    const auto dump = s.Dump();
    EXPECT_EQ(dump["figures"][1]["gearbox"], "JB1 175");
    EXPECT_TRUE(dump["figures"][1]["t_0_100_s"].is_number());
    EXPECT_EQ(dump["inputs"]["Edit_Mass"], "1000");
}

struct FieldCase {
    std::string name;
    std::vector<std::pair<Field, std::string>> texts;
    Field field;
    std::string want;
};
void PrintTo(const FieldCase &c, std::ostream *out) {
    *out << c.name;
}

class BadField : public testing::TestWithParam<FieldCase> {};

TEST_P(BadField, IsAMessageOnTheFieldAndNoFigure) {
    const FieldCase &c = GetParam();
    PerformSession s;
    s.SetGearboxes({catalogue("JB3 010")});
    typical(s);
    for (const auto &[field, text] : c.texts)
        s.SetText(field, text);
    EXPECT_EQ(s.error(c.field), c.want);
    EXPECT_FALSE(s.model());
    EXPECT_FALSE(s.figures().at(0).report);
    EXPECT_EQ(s.status(), "Correct the fields marked in red.");
    EXPECT_EQ(s.Dump()["errors"][std::string(Info(c.field).control)], c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadField,
    testing::ValuesIn(std::vector<FieldCase>{
        {"NegativeMass", {{Field::Mass, "-5"}}, Field::Mass, "must be above 0"},
        {"MassNotANumber",
         {{Field::Mass, "1,000"}},
         Field::Mass,
         "'1,000' is not a number (write it with a full stop)"},
        {"OnePoint",
         {{Field::PowerKw, ""},
          {Field::PowerRpm, ""},
          {Field::PeakTorqueNm, ""},
          {Field::PeakTorqueRpm, ""},
          {Field::Torque, "1000:100"}},
         Field::Torque,
         "the torque curve needs at least two points (RPM:NM), not 1"},
        {"RpmNotIncreasing",
         {{Field::PowerKw, ""},
          {Field::PowerRpm, ""},
          {Field::PeakTorqueNm, ""},
          {Field::PeakTorqueRpm, ""},
          {Field::Torque, "3000:100,2000:120"}},
         Field::Torque,
         "the engine speeds must increase: 2000 rpm follows 3000 rpm"},
        {"PointsAndPeaks",
         {{Field::Torque, "1000:100,3000:140"}},
         Field::Torque,
         "give the torque points or the peaks below, not both"},
        {"PeaksThatDoNotFit",
         {{Field::PeakTorqueNm, "50"}},
         Field::PowerKw,
         "peak power 55 kW at 5500 rpm needs 95 N m there, more than the peak torque 50 N m"},
        {"RedlineBelowIdle",
         {{Field::Idle, "900"}, {Field::Redline, "800"}},
         Field::Redline,
         "the redline 800 rpm must be above the idle speed 900 rpm"},
        {"EfficiencyAboveOne",
         {{Field::Efficiency, "1.5"}},
         Field::Efficiency,
         "must be at most 1"},
        {"GripWithoutShare",
         {{Field::Grip, "1.0"}},
         Field::DrivenShare,
         "a grip cap needs both the grip coefficient and the driven axle's share"},
        {"DragTwice",
         {{Field::Cd, "0.3"}},
         Field::CdA,
         "give C_d with the area, or C_d A, not both"},
        {"BadTyre",
         {{Field::Tyre, "195-50-15"}},
         Field::Tyre,
         "'195-50-15' is not a tyre size W/P R, such as 195/50 R15"},
    }),
    [](const testing::TestParamInfo<FieldCase> &info) { return info.param.name; });

TEST(PerformSession, MissingFieldsAreNamedWithoutMarkingAField) {
    PerformSession s;
    EXPECT_EQ(s.status(), "Give the engine's torque points, or its peak power and peak torque, "
                          "the mass and the drag: C_d and the frontal area, or C_d A.");
    s.SetText(Field::PowerKw, "55");
    s.SetText(Field::Mass, "1000");
    s.SetText(Field::Cd, "0.3");
    EXPECT_EQ(s.status(), "Give its engine speed (at (rpm)), peak torque (Peak torque (N m)), "
                          "its engine speed (at (rpm)) and the frontal area with C_d.");
    for (const FieldInfo &f : Fields())
        EXPECT_EQ(s.error(f.field), "") << f.control;
    try {
        s.ClickRank();
        ADD_FAILURE();
    } catch (const InputError &e) {
        EXPECT_EQ(e.message(), "The catalogue cannot be ranked yet: " + s.status());
    }
    EXPECT_THROW(s.SetControlText("Edit_Nothing", "1"), InputError);
    s.SetControlText("Edit_Area", "2.1");
    EXPECT_EQ(s.text(Field::Area), "2.1");
}

TEST(PerformSession, GearboxThatCannotReach100IsNamed) {
    PerformSession s;
    typical(s);
    Gearbox tall = catalogue("JB3 010");
    tall.name = "tall";
    tall.gears = {"0.9", "0.8", "0.7", "", "", ""};
    tall.finalDrive = "1.5";
    s.SetGearboxes({tall});
    ASSERT_TRUE(s.figures()[0].report);
    EXPECT_EQ(s.figures()[0].problem.rfind("cannot reach 100 km/h (top speed ", 0), 0U)
        << s.figures()[0].problem;
}

// In mph the page shows 0-60 mph and the top speed in mph, ranks by them,
// and says a ranking by 0-100 km/h is stale until km/h is back.
TEST(PerformSession, MphShowsAndRanksByItsOwnFigures) {
    PerformSession s;
    typical(s);
    s.SetGearboxes({catalogue("JB3 010")});
    s.SetText(Field::RankFamily, "JB1");
    const RankRequest kmh = s.ClickRank();
    ASSERT_TRUE(s.RankFinished(kmh.id, RunRankRequest(kmh)));
    const std::string ranked = s.rankStatus();
    s.SetMph(true);
    EXPECT_EQ(s.rankStatus(), "The speed unit changed since this ranking: rank again.");
    s.SetMph(false);
    EXPECT_EQ(s.rankStatus(), ranked);
    s.SetMph(true);
    const Report &r = *s.figures()[0].report;
    const TextTable figures = s.FiguresTable();
    EXPECT_EQ(figures.rows[0][0].text, "0-60 mph (s)");
    EXPECT_EQ(figures.rows[0][1].text, FigureText(*FigureValue(r, Figure::k0to60mph), 2));
    EXPECT_EQ(figures.rows[4][0].text, "top speed (mph)");
    const double mph = std::round(r.topSpeed * 3.6 / 1.609344 * 10) / 10;
    EXPECT_EQ(figures.rows[4][1].text.substr(0, figures.rows[4][1].text.find(' ')),
              FigureText(mph, 1));
    const auto dump = s.Dump()["figures"][0];
    EXPECT_EQ(dump["top_speed_mph"], mph);
    EXPECT_TRUE(dump["t_0_60mph_s"].is_number());

    const RankRequest inMph = s.ClickRank();
    EXPECT_EQ(inMph.by, Figure::k0to60mph);
    ASSERT_TRUE(s.RankFinished(inMph.id, RunRankRequest(inMph)));
    const TextTable table = s.RankTable();
    EXPECT_EQ(table.columns[4], "0-60 mph");
    EXPECT_EQ(table.columns[8], "top speed (mph)");
    for (std::size_t i = 1; i < s.ranked().size(); ++i) {
        if (s.ranked()[i].report) {
            EXPECT_LE(*FigureValue(*s.ranked()[i - 1].report, Figure::k0to60mph),
                      *FigureValue(*s.ranked()[i].report, Figure::k0to60mph));
        }
    }
    // Back in km/h, the ranking by 0-60 mph is the stale one.
    s.SetMph(false);
    EXPECT_EQ(s.rankStatus(), "The speed unit changed since this ranking: rank again.");
    EXPECT_EQ(s.FiguresTable().rows[0][0].text, "0-100 km/h (s)");
    EXPECT_FALSE(s.Dump()["figures"][0].contains("top_speed_mph"));
}

// A newer request supersedes a running one: the older result, when it comes,
// is dropped, and the newer one is shown.
TEST(PerformSession, NewerRankingSupersedesARunningOne) {
    PerformSession s;
    typical(s);
    s.SetText(Field::RankFamily, "JB3");
    const RankRequest first = s.ClickRank();
    s.SetText(Field::RankBy, "top-speed");
    const RankRequest second = s.ClickRank();
    EXPECT_EQ(s.rankState(), RankState::kRunning);
    EXPECT_GT(second.id, first.id);
    EXPECT_EQ(second.by, Figure::kTopSpeed);
    for (const Candidate &c : second.candidates)
        EXPECT_EQ(c.family, "JB3") << c.box.name;
    const std::vector<Ranked> late = RunRankRequest(first);
    const std::vector<Ranked> rows = RunRankRequest(second);
    EXPECT_TRUE(s.RankFinished(second.id, rows));
    EXPECT_FALSE(s.RankFinished(first.id, late));
    EXPECT_EQ(s.rankedId(), second.id);
    ASSERT_FALSE(s.ranked().empty());
    EXPECT_EQ(s.ranked().size(), rows.size());
    for (std::size_t i = 1; i < s.ranked().size(); ++i) {
        if (s.ranked()[i].report) {
            // By the figure as shown; ties keep the catalogue's order.
            EXPECT_GE(*FigureValue(*s.ranked()[i - 1].report, Figure::kTopSpeed),
                      *FigureValue(*s.ranked()[i].report, Figure::kTopSpeed));
        }
    }
    const TextTable table = s.RankTable();
    EXPECT_EQ(table.columns[4], "top speed (km/h)");
    EXPECT_EQ(table.rows[0][1].text, s.ranked()[0].candidate.box.name);
    const std::string copied = s.RankText({0, 1});
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 3);
    EXPECT_EQ(s.Dump()["rank"]["state"], "done");
    // A change of the car makes the shown ranking stale.
    s.SetText(Field::Mass, "1200");
    EXPECT_EQ(s.rankStatus(), "The engine or the car changed since this ranking: rank again.");
}

TEST(PerformSession, SavedEnginesAndCarsFillTheFields) {
    TempFolder folder;
    {
        PerformSession s(folder.path());
        typical(s);
        EXPECT_THROW(s.SaveEngine(), InputError); // no name yet
        s.SetText(Field::EngineName, "1.4 55 kW");
        s.SaveEngine();
        s.SetText(Field::CarName, "Clio");
        s.SetText(Field::Tyre, "185/60 R15");
        s.SaveCar();
    }
    PerformSession s(folder.path());
    EXPECT_EQ(s.Dump()["engines"], nlohmann::ordered_json::array({"1.4 55 kW"}));
    s.PickEngine("1.4 55 kW");
    s.PickCar("Clio");
    EXPECT_EQ(s.text(Field::PowerKw), "55");
    EXPECT_EQ(s.text(Field::Tyre), "185/60 R15");
    EXPECT_TRUE(s.model()) << s.status();
    EXPECT_THROW(s.PickCar("none"), InputError);
    s.DeleteCar();
    EXPECT_TRUE(s.cars()->profiles().empty());
    EXPECT_THROW(s.DeleteCar(), StoreError);
}

// The measured circumference of a car's tyre: kept with a car saved with a
// blank tyre while tyre A has one, never with a tyre of its own; a file
// without it (as every older one) picks as it always did, one that cannot be
// read is said on the tyre field.
TEST(PerformSession, SavedCarKeepsTheMeasuredCircumferenceOfItsTyre) {
    TempFolder folder;
    const Num measured = ReadMeasuredCircumference("1790", kLengthMillimetres, '.');
    const double metres = static_cast<double>(measured) / 10000;
    {
        PerformSession s(folder.path());
        typical(s);
        s.SetDefaultCircumference(metres, "1790 mm", MeasuredMillimetresText(measured));
        s.SetText(Field::CarName, "measured");
        s.SaveCar();
        s.SetText(Field::Tyre, "185/60 R15");
        s.SetText(Field::CarName, "own tyre");
        s.SaveCar();
    }
    ProfileStore cars(folder.path(), ProfileKind::kCar);
    cars.load();
    EXPECT_EQ(cars.find("measured")->value("circumference"), "1790");
    EXPECT_EQ(cars.find("own tyre")->value("circumference"), "");
    cars.put({"older", {{"mass", "1000"}, {"cda", "0.65"}}});
    cars.put({"bad", {{"mass", "1000"}, {"cda", "0.65"}, {"circumference", "12"}}});

    PerformSession s(folder.path());
    typical(s);
    const double nominal = s.model()->car().rollingCircumference;
    s.PickCar("measured");
    ASSERT_TRUE(s.model()) << s.status();
    EXPECT_EQ(s.model()->car().rollingCircumference, metres);
    EXPECT_EQ(s.carCircumference(), "1790");
    s.PickCar("older");
    EXPECT_EQ(s.model()->car().rollingCircumference, nominal);
    EXPECT_EQ(s.carCircumference(), "");
    s.PickCar("bad");
    EXPECT_FALSE(s.model());
    EXPECT_EQ(s.error(Field::Tyre), "the car's measured circumference: '12' is not a measured "
                                    "rolling circumference: give a length in mm from 1000 to 4000");
    // Saved again as it is, it keeps what its file had.
    s.SetText(Field::CarName, "bad again");
    s.SaveCar();
    EXPECT_EQ(s.cars()->find("bad again")->value("circumference"), "12");
}

TEST(MeasuredMillimetresText, InMillimetresWithAFullStop) {
    const auto mm = [](const char *text, int unit) {
        return MeasuredMillimetresText(ReadMeasuredCircumference(text, unit, '.'));
    };
    EXPECT_EQ(mm("1790", kLengthMillimetres), "1790");
    EXPECT_EQ(mm("1790.25", kLengthMillimetres), "1790.25");
    EXPECT_EQ(mm("70.5", kLengthInches), "1790.7");
    EXPECT_EQ(mm("70.55", kLengthInches), "1791.97");
    EXPECT_EQ(mm("60", kLengthInches), "1524");
}

} // namespace
} // namespace drivolan::perform
