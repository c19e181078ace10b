// Comparing gearboxes: the set kept by index, gearboxes found across all
// tables, drive figures worked by hand and against the grid, the speedometer
// check of a hand-worked tyre pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "compare/figures.h"
#include "compare/session.h"
#include "compare/set.h"
#include "compare/tyre_sizes.h"
#include "core/events.h"

namespace drivolan {
namespace {

// Each test gets a fixture of its own, so the form starts fresh and tyres or picks made in one
// test do not reach the next.
class Compare : public testing::Test {
protected:
    // The form is created first and shown second, as at program start; the tests rely on the state
    // this leaves, such as the X53 table being the one on show.
    void SetUp() override {
        form.FormCreate();
        form.FormShow();
    }
    // Fills in tyre A from the first three texts and tyre B from the last three, whose fields end
    // in _2. Call it before ChartFrame(form), which takes the circumferences from what the form
    // holds at that moment.
    void tyres(const char *width, const char *profile, const char *wheel, const char *width2,
               const char *profile2, const char *wheel2) {
        TypeText(form, "Width", width);
        TypeText(form, "Profile", profile);
        TypeText(form, "Wheel", wheel);
        TypeText(form, "Width_2", width2);
        TypeText(form, "Profile_2", profile2);
        TypeText(form, "Wheel_2", wheel2);
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing key is recorded
    // as a failure and an empty gearbox is returned, which avoids dereferencing an empty optional.
    Gearbox catalogue(std::string_view key) {
        const auto box = FindCatalogueGearbox(key);
        EXPECT_TRUE(box) << key;
        return box ? *box : Gearbox{};
    }
    TForm_Main form;
};

TEST_F(Compare, FindsIndexesOfEveryFamilyByKey) {
    // Start-up shows X53; the keys come from other tables all the same.
    const Gearbox jc5 = catalogue("JC5 002");
    EXPECT_EQ(jc5.name, "JC5 002");
    EXPECT_EQ(jc5.table, static_cast<int>(TableKey::JC5));
    const Gearbox pk4 = catalogue("  pk4 001 ");
    EXPECT_EQ(pk4.name, "PK4 001");
    // The gears are counted from 0, so entry 5 is sixth gear; an absent gear is an empty string,
    // as the four-speed index below shows.
    EXPECT_EQ(pk4.gears[5], "31/46");
    EXPECT_EQ(pk4.finalDrive, "59/18");
    // A four-speed index: fifth and sixth gear absent.
    const Gearbox jb0 = catalogue("JB0 000");
    EXPECT_EQ(jb0.gears[3], "28/31");
    EXPECT_TRUE(jb0.gears[4].empty());
    EXPECT_FALSE(FindCatalogueGearbox("JB0 999"));
    EXPECT_FALSE(FindCatalogueGearbox(""));
    // A row picked in a vehicle table stays that table's row.
    const auto x53 = FindCatalogueGearbox(" JB0 017", static_cast<int>(TableKey::X53), "");
    ASSERT_TRUE(x53);
    EXPECT_EQ(x53->table, static_cast<int>(TableKey::X53));
}

TEST_F(Compare, SetKeepsItsGearboxesAcrossReorderAndLoad) {
    ComparisonSet set;
    // The blank and the small letters do not make this a different index, so the next line, with
    // the stored spelling, is refused as a duplicate.
    EXPECT_TRUE(set.add({" jb0 017", false}));
    EXPECT_FALSE(set.add({"JB0 017", false})); // there already
    EXPECT_TRUE(set.add({"JC5 002", false}));
    // Own gearboxes live outside the set: it holds just the name with the own flag set to true,
    // and ResolveSet looks the name up in this list.
    const std::vector<Gearbox> own = {
        {.name = "mine", .own = true, .gears = {"3.5", "2"}, .finalDrive = "4"}};
    EXPECT_TRUE(set.add({"mine", true}));
    // The set is resolved anew on each call, so a later comparison shows what the set gives at
    // that point and not a kept result.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const Gearbox &box : ResolveSet(set, own))
            out.push_back(box.name);
        return out;
    };
    const std::vector<std::string> before = names();
    EXPECT_EQ(before, (std::vector<std::string>{"JB0 017", "JC5 002", "mine"}));
    // Sorting the grid the other way and changing category both move the rows about. The set must
    // not notice, since it refers to gearboxes by key and not by row number.
    ClickControl(form, "Panel_Descending");
    PickItem(form, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    EXPECT_EQ(names(), before);

    // Item 2 goes up one place, which puts "mine" between the two indexes. Moves past either end
    // return false and leave the order as it is.
    EXPECT_TRUE(set.move(2, -1));
    EXPECT_FALSE(set.move(0, -1));
    EXPECT_FALSE(set.move(2, +1));
    EXPECT_EQ(names(), (std::vector<std::string>{"JB0 017", "mine", "JC5 002"}));
    // Takes out "mine", now at place 1. With "gone" added, the set has three items, of which two
    // resolve; the third is reported in missing instead of stopping the others.
    set.remove(1);
    std::vector<std::string> missing;
    set.add({"gone", true});
    EXPECT_EQ(ResolveSet(set, own, &missing).size(), 2U);
    EXPECT_EQ(missing, std::vector<std::string>{"gone"});
    // The keys run JB1 010, JB1 011 and so on, each a new one, so add can return false only
    // because the set is full. The unresolved "gone" still takes up a place. The set does not ask
    // whether a key is in the catalogue.
    for (int i = 0; set.add({"JB1 0" + std::to_string(10 + i), false}); ++i) {
    }
    EXPECT_TRUE(set.full());
    EXPECT_EQ(set.items().size(), kMaxCompared);
}

// Each gearbox keeps its colour while it is in the set: a newcomer takes the
// first colour free, moves and removals around it leave it alone.
struct ColourCase {
    const char *name;
    // "+KEY" adds, "-I" removes item I, "^I" and "vI" move item I up and down, "0" clears.
    std::vector<std::string> steps;
    // The colour numbers in the order the items stand after the last step, so one list checks both
    // order and colour.
    std::vector<int> want;
};

void PrintTo(const ColourCase &c, std::ostream *out) {
    *out << c.name;
}

class SetColours : public testing::TestWithParam<ColourCase> {};

// Replays the steps on an empty set and reads the colours only at the end.
TEST_P(SetColours, KeptWhileCompared) {
    const ColourCase &c = GetParam();
    ComparisonSet set;
    for (const std::string &step : c.steps) {
        // For "0" this is empty and not used. A lone "+" also gives an empty text, which is then
        // added as a key and refused.
        const std::string rest = step.substr(1);
        switch (step[0]) {
        case '+':
            set.add({rest, false});
            break;
        case '-':
            // Items are counted from 0 at the moment the step runs, so an earlier removal or move
            // changes which gearbox a number means.
            set.remove(std::stoul(rest));
            break;
        case '^':
            set.move(std::stoul(rest), -1);
            break;
        case 'v':
            set.move(std::stoul(rest), +1);
            break;
        default:
            set.clear();
        }
    }
    std::vector<int> colours;
    for (std::size_t i = 0; i < set.items().size(); ++i)
        colours.push_back(set.colour(i));
    EXPECT_EQ(colours, c.want);
}

// In MovedUpAndDown the colours start as 0 1 2; "^2" gives 0 2 1, "^1" gives 2 0 1 and "v1" gives
// 2 1 0. In EightThenOneOut, "-3" frees colour 3, A9 takes it at the end of the list, and A10 is
// refused because eight are in again.
INSTANTIATE_TEST_SUITE_P(
    Set, SetColours,
    testing::Values(
        ColourCase{"InTheOrderAdded", {"+JB0 017", "+JB0 019", "+JB1 023"}, {0, 1, 2}},
        ColourCase{
            "MovedUpAndDown", {"+JB0 017", "+JB0 019", "+JB1 023", "^2", "^1", "v1"}, {2, 1, 0}},
        ColourCase{"RemovedLeavesTheOthers", {"+JB0 017", "+JB0 019", "+JB1 023", "-0"}, {1, 2}},
        ColourCase{"NewcomerTakesTheFirstFree",
                   {"+JB0 017", "+JB0 019", "+JB1 023", "-1", "+JC5 002"},
                   {0, 2, 1}},
        ColourCase{"RefusedTakesNone", {"+JB0 017", "+JB0 017", "+", "+JB0 019"}, {0, 1}},
        ColourCase{"ClearFreesThemAll", {"+JB0 017", "+JB0 019", "0", "+JB1 023"}, {0}},
        ColourCase{"EightThenOneOut",
                   {"+A1", "+A2", "+A3", "+A4", "+A5", "+A6", "+A7", "+A8", "-3", "+A9", "+A10"},
                   {0, 1, 2, 4, 5, 6, 7, 3}}),
    [](const auto &info) { return std::string(info.param.name); });

// The road speeds field reads blanks, commas and decimals, and names what it
// leaves out.
struct RoadSpeedsCase {
    const char *name, *in;
    std::vector<int> speeds;
    // The whole message is compared, so its wording and the order of its parts are fixed by these
    // cases. It is empty when everything was taken as written.
    const char *note;
};

void PrintTo(const RoadSpeedsCase &c, std::ostream *out) {
    *out << c.name;
}

class RoadSpeedsField : public testing::TestWithParam<RoadSpeedsCase> {};

TEST_P(RoadSpeedsField, ReadsAndNamesWhatIsLeft) {
    const RoadSpeedsCase &c = GetParam();
    const RoadSpeedsRead read = ReadRoadSpeeds(c.in);
    EXPECT_EQ(read.speeds, c.speeds);
    EXPECT_EQ(read.note, c.note);
}

// A half is rounded up, so 90.5 becomes 91, while 70.0 is whole already and not mentioned.
// Exponents and a point without digits on both sides are not read. In BeyondSix the unreadable
// entries do not use up places: 70 is left out as the seventh good speed, and 501, 0 and x are
// named separately.
INSTANTIATE_TEST_SUITE_P(
    Compare, RoadSpeedsField,
    testing::ValuesIn(std::vector<RoadSpeedsCase>{
        {"Blanks", " 60  100 +120 ", {60, 100, 120}, ""},
        {"Commas", "60,100,120", {60, 100, 120}, ""},
        {"CommasAndBlanks", "60, 100;120\t130", {60, 100, 120, 130}, ""},
        {"Decimal",
         "90.5 80.25 70.0",
         {91, 80, 70},
         "Taken to whole speeds: 90.5 as 91, 80.25 as 80."},
        {"Words", "abc 60", {60}, "Not read: abc (speeds from 1 to 500)."},
        {"OutOfRange",
         "0 501 -5 500.5 1e2 90. .5",
         {},
         "Not read: 0, 501, -5, 500.5, 1e2, 90., .5 (speeds from 1 to 500)."},
        {"BeyondSix",
         "10 20 30 40 50 60 70 501 0 x",
         {10, 20, 30, 40, 50, 60},
         "Not read: 501, 0, x (speeds from 1 to 500). Six at most; left out: 70."},
        {"Empty", "", {}, ""},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// Worked by hand (to 40 digits) from the tooth counts at 3000 rpm.
struct DriveCase {
    const char *name, *key;
    // Width, profile and wheel of tyre A, followed by the same three of tyre B.
    const char *tyres[6];
    std::string finalDrive;
    // One row per gear that exists, so a four-speed index has four rows; the step of the top gear
    // is empty as no gear follows it.
    std::vector<std::vector<std::string>> texts; // ratio, overall, per 1000 A/B, at rpm A/B, step
    std::vector<std::vector<std::int64_t>> rpmA, rpmB; // at 50, 90, 110 and 130 km/h
    // Engine speed in this gear after changing up into it at 3000 rpm, stored with the higher gear
    // of the pair.
    std::vector<std::int64_t> afterUpshift;            // 0 for first gear
};

// Uses WithParamInterface because Compare is a testing::Test already; TestWithParam would bring in
// that base a second time.
class DriveFiguresByHand : public Compare, public testing::WithParamInterface<DriveCase> {};

TEST_P(DriveFiguresByHand, EveryGear) {
    const DriveCase &c = GetParam();
    tyres(c.tyres[0], c.tyres[1], c.tyres[2], c.tyres[3], c.tyres[4], c.tyres[5]);
    // The tyres have to be typed before this, since the frame is read from the form here. The
    // engine speed is left at the form's own value, the 3000 rpm of the worked figures.
    const DriveFigures figures =
        MakeDriveFigures(ChartFrame(form), {catalogue(c.key)}, DefaultRoadSpeeds(kKmh));
    ASSERT_EQ(figures.tables.size(), 1U);
    const DriveTable &table = figures.tables[0];
    EXPECT_EQ(table.finalDrive, c.finalDrive);
    // Must stop the test on a mismatch, since the loop uses the same counter for the gears and for
    // the expected rows.
    ASSERT_EQ(table.gears.size(), c.texts.size());
    for (std::size_t k = 0; k < c.texts.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const DriveGear &g = table.gears[k];
        EXPECT_EQ((std::vector<std::string>{g.ratio, g.overall, g.per1000A, g.per1000B, g.atRpmA,
                                            g.atRpmB, g.step}),
                  c.texts[k]);
        EXPECT_EQ(g.rpmA, c.rpmA[k]);
        EXPECT_EQ(g.rpmB, c.rpmB[k]);
        // First gear has no upshift into it and holds no value, which the cases write as 0.
        EXPECT_EQ(g.afterUpshift.value_or(0), c.afterUpshift[k]);
    }
}

// First gear of JB0 000: 39/11 x 58/15 = 13.71 overall. At 3000 rpm the wheel turns 218.8 times a
// minute, and with 176.03 cm per turn that is 23.1 km/h, or 7.7 per 1000 rpm. The step to second
// is 3.545 / 2.0625, so 71.9 % more, and changing up at 3000 leaves 3000 x 2.0625 / 3.545 = 1745
// rpm. Zeros at the end are dropped, as in "5.1".
INSTANTIATE_TEST_SUITE_P(
    Indexes, DriveFiguresByHand,
    testing::Values(
        // 39/11 33/16 33/25 28/31, final drive 58/15; tyres 195/50 R15 and 205/55 R15.
        DriveCase{"FourSpeed",
                  "JB0 000",
                  {"195", "50", "15", "205", "55", "15"},
                  "3.867",
                  {{"3.545", "13.71", "7.7", "8.1", "23.1", "24.3", "71.9"},
                   {"2.062", "7.98", "13.2", "13.9", "39.7", "41.8", "56.2"},
                   {"1.32", "5.1", "20.7", "21.8", "62.1", "65.4", "46.1"},
                   {"0.903", "3.49", "30.2", "31.8", "90.7", "95.5", ""}},
                  {{6490, 11682, 14278, 16874},
                   {3775, 6796, 8306, 9816},
                   {2416, 4349, 5316, 6282},
                   {1653, 2976, 3637, 4299}},
                  {{6164, 11095, 13560, 16026},
                   {3586, 6454, 7888, 9323},
                   {2295, 4131, 5049, 5966},
                   {1570, 2826, 3455, 4083}},
                  {0, 1745, 1920, 2053}},
        // 43/11 40/19 43/31 44/43 35/43 31/46, final drive 59/18; tyres
        // 195/50 R15 and 205/55 R16.
        DriveCase{"SixSpeed",
                  "PK4 001",
                  {"195", "50", "15", "205", "55", "16"},
                  "3.278",
                  {{"3.909", "12.81", "8.2", "9", "24.7", "27.1", "85.7"},
                   {"2.105", "6.9", "15.3", "16.8", "45.9", "50.4", "51.8"},
                   {"1.387", "4.55", "23.2", "25.5", "69.7", "76.5", "35.6"},
                   {"1.023", "3.35", "31.5", "34.5", "94.5", "103.6", "25.7"},
                   {"0.814", "2.67", "39.6", "43.4", "118.8", "130.3", "20.8"},
                   {"0.674", "2.21", "47.8", "52.5", "143.4", "157.4", ""}},
                  {{6066, 10919, 13345, 15771},
                   {3267, 5880, 7187, 8494},
                   {2152, 3874, 4735, 5596},
                   {1588, 2858, 3493, 4128},
                   {1263, 2273, 2779, 3284},
                   {1046, 1882, 2301, 2719}},
                  {{5529, 9953, 12164, 14376},
                   {2978, 5360, 6551, 7742},
                   {1962, 3532, 4316, 5101},
                   {1447, 2605, 3184, 3763},
                   {1151, 2072, 2533, 2993},
                   {953, 1716, 2097, 2478}},
                  {0, 1616, 1977, 2213, 2386, 2484}}),
    [](const testing::TestParamInfo<DriveCase> &info) { return std::string(info.param.name); });

// Every row of several tables, found by its key and the table it stands in,
// gives the grid's texts at the `rpm` value, in each unit; the chart of the
// set draws the same lines as the chart of the grid rows.
TEST_F(Compare, SpeedsAtTheEngineSpeedAreTheGridsTexts) {
    tyres("185", "60", "14", "205", "45", "17");
    // A value other than the start-up one, so figures that ignored the field and kept the default
    // would not match.
    TypeText(form, "rpm", "4567");
    for (const char *category : {"RENAULT Models", "RENAULT Gearbox Models"}) {
        PickItem(form, "ComboBox_Vehicle_Gearbox", category);
        // The list is copied first, because picking an entry works on the same form that owns the
        // list being walked.
        for (const std::string &entry : std::vector<std::string>(form.combo(Combo::Models).Items)) {
            PickItem(form, "ComboBox_Models", entry);
            // Turns the list entry into its table number. The result is dereferenced without a
            // check for the end, so each entry offered in these two categories has to be in
            // kEntries.
            const int table = static_cast<int>(
                std::find_if(kEntries.begin(), kEntries.end(), [&](const Entry &e) {
                    return e.listEntry == entry;
                })->table);
            for (const int unit : {kKmh, kMph}) {
                // The unit constant is used directly as the index of the radio button, so the two
                // must keep the same numbering.
                form.SetItemIndex(Radio::km_h_m_s, unit);
                for (int row = 2; row < form.G.RowCount; ++row) {
                    SCOPED_TRACE(entry + " row " + std::to_string(row));
                    // Column 1 holds the index and column 0 the group. Both are needed, along with
                    // the table, to get this very row back, as one index can stand in several
                    // tables and in two groups.
                    const auto box =
                        FindCatalogueGearbox(form.G.at(1, row), table, form.G.at(0, row));
                    // A row with nothing in column 3 is not simply skipped: the lookup must find
                    // no gearbox for it either.
                    if (form.G.at(3, row).empty()) {
                        EXPECT_FALSE(box);
                        continue;
                    }
                    ASSERT_TRUE(box);
                    const DriveFigures figures =
                        MakeDriveFigures(ChartFrame(form), {*box}, DefaultRoadSpeeds(unit));
                    for (const DriveGear &g : figures.tables.at(0).gears) {
                        // Each gear takes three columns in the grid, hence the factor 3; the
                        // speeds with tyre A and tyre B stand side by side. ASSERT ends the test
                        // at the first difference instead of reporting it for row after row.
                        ASSERT_EQ(g.atRpmA, form.G.at(11 + 3 * g.gear, row));
                        ASSERT_EQ(g.atRpmB, form.G.at(12 + 3 * g.gear, row));
                    }
                    const Chart set = MakeComparisonChart(ChartFrame(form), {*box});
                    const Chart grid = MakeChart(form, {row});
                    // Equal gear counts are required first, since the loops below walk both charts
                    // with one pair of counters.
                    ASSERT_EQ(set.rows.at(0).gears.size(), grid.rows.at(0).gears.size());
                    for (std::size_t k = 0; k < set.rows[0].gears.size(); ++k)
                        for (std::size_t p = 0; p < set.rows[0].gears[k].points.size(); ++p)
                            ASSERT_EQ(set.rows[0].gears[k].points[p].speedB,
                                      grid.rows[0].gears[k].points[p].speedB);
                }
            }
        }
    }
}

// An own gearbox is made from a catalogue one with its final drive replaced, so one reduction is
// formed from both kinds of text.
TEST_F(Compare, OwnGearboxMixesToothCountsAndDecimals) {
    Gearbox box = catalogue("JB3 010");
    box.name = "my JB3 4.21";
    box.own = true;
    box.finalDrive = "4.21";
    const DriveFigures figures = MakeDriveFigures(ChartFrame(form), {box}, {100});
    const DriveGear &first = figures.tables.at(0).gears.at(0);
    // First gear read as its tooth counts, the final drive as a decimal.
    const Num R = RatioValue(box.gears[0]) * ReadNumber("4.21", '.');
    EXPECT_EQ(first.atRpmA,
              SpeedText(static_cast<Num>(SpeedTenths(3000, R, ChartFrame(form).circumferenceA)),
                        kKmh, '.'));
    EXPECT_EQ(figures.tables[0].finalDrive, "4.21");
}

// One pair of tyres with the figures expected of it. The tolerance is in percent, as the user
// gives it.
struct SpeedoCase {
    const char *name;
    int unit;
    const char *a[3], *b[3];
    double tolerance;
    // In hundredths of a percent and signed: 970 is 9.70 % further per turn for tyre B, and -884
    // is 8.84 % less.
    std::int64_t difference;
    // Turns per kilometre, or per mile when the unit is mph.
    std::int64_t revolutionsA, revolutionsB;
    // The true speeds at three speedometer readings, as they are shown, without a zero at the end.
    std::vector<std::string> readings;
    bool warning;
    // The odometer over 10,000 shown: the distance truly driven, and what it
    // shows after 10,000 truly driven.
    const char *trueDistance, *shownDistance;
};

class Speedometer : public testing::TestWithParam<SpeedoCase> {};

// 195/50 R15: tyre diameter 5760, circumference 18096, rolling circumference
// 17603 hundredths of a cm; 205/55 R16: 6319, 19852, 19311. B rolls
// 1708 / 17603 = 9.703 % further: 568 and 518 turns per km (10^7 / RC), 914
// and 833 per mile; shown 50 km/h is 50 x 19311 / 17603 = 54.85 true, and
// 10,000 shown on the odometer are 10970.29 driven, 10,000 driven show 9115.53.
TEST_P(Speedometer, HandWorkedTyrePair) {
    const SpeedoCase &c = GetParam();
    const std::string a[3] = {c.a[0], c.a[1], c.a[2]}, b[3] = {c.b[0], c.b[1], c.b[2]};
    // The odometer distance is not passed, so the check further down also fixes its default of
    // 10,000.
    const SpeedoCheck check = MakeSpeedoCheck({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, c.unit,
                                              static_cast<Num>(c.tolerance), '.');
    EXPECT_EQ(check.difference, c.difference);
    EXPECT_EQ(check.revolutionsA, c.revolutionsA);
    EXPECT_EQ(check.revolutionsB, c.revolutionsB);
    std::vector<std::string> readings;
    for (const SpeedoReading &r : check.readings)
        readings.push_back(r.trueSpeed);
    EXPECT_EQ(readings, c.readings);
    EXPECT_EQ(check.warning, c.warning) << check.message;
    EXPECT_EQ(check.odometerShown, 10000);
    EXPECT_EQ(check.trueDistance, c.trueDistance);
    EXPECT_EQ(check.shownDistance, c.shownDistance);
}

// The mph case reads at 30, 55 and 80: 30 x 19311 / 17603 = 32.9. With kMs the check works in
// km/h, as 50 x 17603 / 19311 = 45.6 shows. WithinTolerance has 9.70 against 9.71 and gives no
// warning. Nor does Equal, with no difference at a tolerance of 0, so the warning needs more than
// the tolerance.
INSTANTIATE_TEST_SUITE_P(Tyres, Speedometer,
                         testing::Values(SpeedoCase{"Kmh",
                                                    kKmh,
                                                    {"195", "50", "15"},
                                                    {"205", "55", "16"},
                                                    3,
                                                    970,
                                                    568,
                                                    518,
                                                    {"54.9", "98.7", "142.6"},
                                                    true,
                                                    "10970.3",
                                                    "9115.5"},
                                         SpeedoCase{"Mph",
                                                    kMph,
                                                    {"195", "50", "15"},
                                                    {"205", "55", "16"},
                                                    3,
                                                    970,
                                                    914,
                                                    833,
                                                    {"32.9", "60.3", "87.8"},
                                                    true,
                                                    "10970.3",
                                                    "9115.5"},
                                         SpeedoCase{"WithinTolerance",
                                                    kKmh,
                                                    {"195", "50", "15"},
                                                    {"205", "55", "16"},
                                                    9.71,
                                                    970,
                                                    568,
                                                    518,
                                                    {"54.9", "98.7", "142.6"},
                                                    false,
                                                    "10970.3",
                                                    "9115.5"},
                                         // Swapped: B rolls 1708 / 19311 = 8.845 % less.
                                         SpeedoCase{"Smaller",
                                                    kMs,
                                                    {"205", "55", "16"},
                                                    {"195", "50", "15"},
                                                    3,
                                                    -884,
                                                    518,
                                                    568,
                                                    {"45.6", "82", "118.5"},
                                                    true,
                                                    "9115.5",
                                                    "10970.3"},
                                         SpeedoCase{"Equal",
                                                    kKmh,
                                                    {"195", "50", "15"},
                                                    {"195", "50", "15"},
                                                    0,
                                                    0,
                                                    568,
                                                    568,
                                                    {"50", "90", "130"},
                                                    false,
                                                    "10000",
                                                    "10000"}),
                         [](const testing::TestParamInfo<SpeedoCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(SpeedometerText, SaysWhichWayItReads) {
    const std::string a[3] = {"195", "50", "15"}, b[3] = {"205", "55", "16"};
    // The comma passed last is the decimal separator and must appear in the texts below, while the
    // numbers behind them stay the same.
    const SpeedoCheck check = MakeSpeedoCheck({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, kKmh, 3, ',');
    EXPECT_EQ(check.differenceText, "+9,7 %");
    EXPECT_EQ(check.circumferenceB, "193,11 cm");
    // Tyre B goes further per turn, so the car is faster than the speedometer shows.
    EXPECT_NE(check.message.find("reads low"), std::string::npos) << check.message;
    // A text that only begins with a number is refused as a whole; the 5 of "5x" is not taken.
    const std::string bad[3] = {"195", "5x", "15"};
    EXPECT_THROW(MakeSpeedoCheck({a[0], a[1], a[2]}, {bad[0], bad[1], bad[2]}, kKmh, 3, ','),
                 NumberError);
}

// 195/50 R15 rolls 17603 hundredths of a cm. Worked out apart from the
// program, over the 3003 sizes: 232 lie within 3 %; 325/30 R15 rolls the same;
// 245/45 R14 and 315/35 R14 roll 17606 (+0.02 %), 205/60 R13 17609 (+0.03 %),
// 275/40 R14 17590 (-0.07 %). Equal differences list the size that makes the
// speedometer read high first.
TEST(TyreSizes, WithinThreePerCentOf195_50R15) {
    const std::string w = "195", p = "50", r = "15";
    const TyreSizeList list = TyreSizesWithin({w, p, r}, 3, kKmh, '.');
    EXPECT_EQ(list.size, "195/50 R15");
    EXPECT_EQ(list.circumference, "176.03 cm");
    // Has to be an ASSERT, as the lines below index into the list and take its last entry.
    ASSERT_EQ(list.sizes.size(), 232U);
    const std::vector<std::pair<std::string, std::string>> first = {
        {"195/50 R15", "0 %"},     {"325/30 R15", "0 %"},     {"245/45 R14", "+0.02 %"},
        {"315/35 R14", "+0.02 %"}, {"205/60 R13", "+0.03 %"}, {"275/40 R14", "-0.07 %"}};
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(list.sizes[i].size, first[i].first) << i;
        EXPECT_EQ(list.sizes[i].differenceText, first[i].second) << i;
    }
    EXPECT_EQ(list.sizes[0].reads, "true");
    // The sign decides the word: entry 2 rolls 0.02 % further and reads low, entry 5 rolls 0.07 %
    // less and reads high.
    EXPECT_EQ(list.sizes[2].reads, "low");
    EXPECT_EQ(list.sizes[5].reads, "high");
    // The order goes by the size of the difference without its sign, so larger and smaller tyres
    // are mixed in the list.
    for (std::size_t i = 1; i < list.sizes.size(); ++i)
        EXPECT_LE(std::llabs(list.sizes[i - 1].difference), std::llabs(list.sizes[i].difference));
    const TyreSizeMatch &last = list.sizes.back();
    // Differences are in hundredths of a percent, so 300 is the 3 % asked for. The verdict names
    // the narrowest step that holds, which is why the first entry says 1 % and the last 3 %.
    EXPECT_LE(std::llabs(last.difference), 300);
    EXPECT_EQ(last.verdict, "within 3 %");
    EXPECT_EQ(list.sizes[0].verdict, "within 1 %");
    // The true speeds are the speedometer check's, size by size.
    const std::string w2 = "205", p2 = "35", r2 = "17";
    // The same pair is put through the speedometer check, to make sure that the list and the check
    // cannot drift apart in their true speeds.
    const SpeedoCheck check = MakeSpeedoCheck({w, p, r}, {w2, p2, r2}, kKmh, 3, '.');
    const auto it = std::find_if(list.sizes.begin(), list.sizes.end(),
                                 [](const TyreSizeMatch &m) { return m.size == "205/35 R17"; });
    // Stops here if the size is not in the list, because the iterator is dereferenced next.
    ASSERT_NE(it, list.sizes.end());
    ASSERT_EQ(it->readings.size(), check.readings.size());
    for (std::size_t i = 0; i < check.readings.size(); ++i)
        EXPECT_EQ(it->readings[i].trueSpeed, check.readings[i].trueSpeed);
}

TEST(TyreSizes, FiltersAndLimits) {
    const std::string w = "195", p = "50", r = "15";
    // The first filter keeps one rim size; the second is left unset and so takes nothing away.
    const TyreSizeList rim16 = TyreSizesWithin({w, p, r}, 3, kMph, '.', {16, std::nullopt});
    EXPECT_EQ(rim16.sizes.size(), 34U);
    EXPECT_EQ(rim16.unitName, "mph");
    for (const TyreSizeMatch &m : rim16.sizes)
        EXPECT_EQ(m.rim, 16);
    const TyreSizeList exact = TyreSizesWithin({w, p, r}, 0, kKmh, '.');
    // A tolerance of 0 leaves the tyre itself and 325/30 R15, which rolls exactly the same.
    ASSERT_EQ(exact.sizes.size(), 2U);
    EXPECT_EQ(exact.sizes[0].verdict, "within 0 %");
    // A tolerance that is too large or negative is refused with an error; it is not cut back to
    // the nearest allowed one.
    EXPECT_THROW(TyreSizesWithin({w, p, r}, static_cast<Num>(20.5), kKmh, '.'), NumberError);
    EXPECT_THROW(TyreSizesWithin({w, p, r}, -1, kKmh, '.'), NumberError);
    // The second character is the letter O, not a zero, so the profile is no number.
    const std::string bad = "5O";
    EXPECT_THROW(TyreSizesWithin({w, bad, r}, 3, kKmh, '.'), NumberError);
}

} // namespace
} // namespace drivolan

namespace drivolan {
namespace {

// --- A measured rolling circumference ------------------------------------------

struct MeasuredCase {
    const char *name;
    const char *text;
    // Inches are read only for kLengthInches; the cases with 0 are read as millimetres, like those
    // with kLengthMillimetres.
    int lengthUnit;
    char separator;
    // The value 0 is free to mark a refusal, since the shortest length accepted gives 10000.
    double want; // hundredths of a cm; 0 for a refusal
};

void PrintTo(const MeasuredCase &c, std::ostream *out) {
    *out << c.name;
}

class MeasuredField : public testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasuredField, ReadsMillimetresOrInches) {
    const MeasuredCase &c = GetParam();
    // Returns early, as a refused text gives no length to compare.
    if (c.want == 0) {
        EXPECT_THROW(ReadMeasuredCircumference(c.text, c.lengthUnit, c.separator), NumberError);
        return;
    }
    EXPECT_EQ(ReadMeasuredCircumference(c.text, c.lengthUnit, c.separator),
              static_cast<Num>(c.want));
}

// A millimetre is ten hundredths of a cm, so 1790.5 gives 17905. Both ends of the range, 1000 and
// 4000 mm, are accepted themselves. The range also catches a wrong unit: 1790 typed as inches
// would be over 45 metres and is refused.
INSTANTIATE_TEST_SUITE_P(Compare, MeasuredField,
                         testing::ValuesIn(std::vector<MeasuredCase>{
                             {"millimetres", "1790", kLengthMillimetres, '.', 17900},
                             {"millimetres_in_cm_unit", "1790.5", 0, '.', 17905},
                             {"comma_separator", "1790,5", kLengthMillimetres, ',', 17905},
                             // 70.5 in x 254 hundredths of a cm.
                             {"inches", "70.5", kLengthInches, '.', 17907},
                             {"lowest", "1000", kLengthMillimetres, '.', 10000},
                             {"highest", "4000", kLengthMillimetres, '.', 40000},
                             {"too_short", "999.9", kLengthMillimetres, '.', 0},
                             {"too_long", "4000.1", kLengthMillimetres, '.', 0},
                             // 39.37 in is 999.998 mm; 39.38 in the first taken.
                             {"inches_too_short", "39.37", kLengthInches, '.', 0},
                             {"mm_typed_as_inches", "1790", kLengthInches, '.', 0},
                             {"not_a_number", "abc", kLengthMillimetres, '.', 0},
                             {"empty", "", kLengthMillimetres, '.', 0},
                         }),
                         [](const testing::TestParamInfo<MeasuredCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(MeasuredField, MessageNamesUnitAndRange) {
    // Written with try and catch instead of EXPECT_THROW because the message itself is checked;
    // FAIL covers the case where nothing is thrown.
    try {
        ReadMeasuredCircumference("12", kLengthInches, '.');
        FAIL();
    } catch (const NumberError &e) {
        // The limits are 1000 and 4000 mm in inches, rounded inwards so that both can be typed:
        // 39.37 would fall just short, so 39.38 is named, while 157.48 in is 3999.99 mm and still
        // fits.
        EXPECT_EQ(e.message(), "'12' is not a measured rolling circumference: give a length in in "
                               "from 39.38 to 157.48");
    }
}

// Tyre A measured at 1760 mm and tyre B at 2640 mm, one and a half times as
// far per turn: the figures follow the measured circumferences, not the
// tyres' (195/50 R15 and 205/55 R16 roll 17603 and 19311 hundredths).
TEST_F(Compare, MeasuredCircumferencesReplaceTheTyres) {
    tyres("195", "50", "15", "205", "55", "16");
    MeasuredCircumferences measured;
    // The reader returns hundredths of a cm, here 17600, whereas the frame below holds 176 in cm;
    // SetMeasuredCircumferences does the conversion.
    measured.a = ReadMeasuredCircumference("1760", kLengthMillimetres, '.');
    measured.b = ReadMeasuredCircumference("2640", kLengthMillimetres, '.');
    // These texts are only for display and are added to the tyre's name, as tyreA shows below. The
    // calculation uses a and b.
    measured.textA = "1760 mm";
    measured.textB = "2640 mm";
    Chart frame = ChartFrame(form);
    // Changes the frame in place, so it has to come before the figures are made from it.
    SetMeasuredCircumferences(frame, measured);
    EXPECT_EQ(frame.circumferenceA, static_cast<Num>(176));
    EXPECT_EQ(frame.circumferenceB, static_cast<Num>(264));
    EXPECT_EQ(frame.tyreA, "195/50 R15, measured 1760 mm");
    EXPECT_TRUE(frame.measuredA && frame.measuredB);

    const DriveFigures figures = MakeDriveFigures(frame, {catalogue("JB0 017")}, {50, 100});
    // Gives the total reduction of each gear, from which the expected figures are worked out
    // without going through the table under test.
    const std::vector<ChartGearInput> gears = ChartGears(catalogue("JB0 017"));
    ASSERT_EQ(figures.tables.at(0).gears.size(), gears.size());
    for (std::size_t k = 0; k < gears.size(); ++k) {
        const DriveGear &g = figures.tables[0].gears[k];
        const Num R = gears[k].reduction;
        EXPECT_EQ(g.per1000A, SpeedText(static_cast<Num>(SpeedTenths(1000, R, 176)), kKmh, '.'));
        EXPECT_EQ(g.per1000B, SpeedText(static_cast<Num>(SpeedTenths(1000, R, 264)), kKmh, '.'));
        // EngineSpeed takes tenths of km/h, so 500 and 1000 stand for the road speeds 50 and 100.
        // Rounding to whole rpm moves each figure by up to a half, so 2A - 3B can be off by 2.5 at
        // most, and by 2 as a whole number.
        for (std::size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(g.rpmA[s], EngineSpeed(s == 0 ? 500 : 1000, R, 176));
            // Before rounding, B turns the engine at two thirds of A's speed.
            EXPECT_LE(std::llabs(2 * g.rpmA[s] - 3 * g.rpmB[s]), 2) << k << " " << s;
        }
    }

    // The speedometer check and the odometer: exactly +50 %.
    const SpeedoCheck check = MakeSpeedoCheck({"195", "50", "15"}, {"205", "55", "16"}, kKmh, 3,
                                              '.', 10000, measured.a, measured.b);
    EXPECT_EQ(check.circumferenceA, "176 cm measured");
    EXPECT_EQ(check.circumferenceB, "264 cm measured");
    EXPECT_EQ(check.difference, 5000);
    std::vector<std::string> readings;
    for (const SpeedoReading &r : check.readings)
        readings.push_back(r.trueSpeed);
    EXPECT_EQ(readings, (std::vector<std::string>{"75", "135", "195"}));
    EXPECT_EQ(check.trueDistance, "15000");
    EXPECT_EQ(check.shownDistance, "6666.7");
    // Tyre B's own circumference where only A is measured.
    const SpeedoCheck onlyA =
        MakeSpeedoCheck({"195", "50", "15"}, {"205", "55", "16"}, kKmh, 3, '.', 10000, measured.a);
    EXPECT_EQ(onlyA.circumferenceB, "193.11 cm");
}

TEST(CompareFields, ShiftSpeedsAndOdometerDistance) {
    CompareSession session;
    // Holds each kind of entry at once: a number, an ordinal, a comma, a word, a speed of 0 and a
    // gear given twice.
    session.SetShiftSpeeds("1=5500, 2nd=6000 x 3=0 1=4000");
    std::string note;
    const ShiftSpeeds shifts = session.Shifts('.', &note);
    // The first speed given for a gear stands, so first gear keeps 5500 and the later 4000 goes
    // into the note. Gears without a usable speed stay empty, as third does after its 0 was
    // refused.
    EXPECT_EQ(shifts, (ShiftSpeeds{"5500", "6000", "", "", ""}));
    EXPECT_NE(note.find("Not read: x ("), std::string::npos) << note;
    EXPECT_NE(note.find("3=0 ("), std::string::npos) << note;
    EXPECT_NE(note.find("A gear given twice; left out: 1=4000."), std::string::npos) << note;

    // An empty field means the default distance and is not an error, unlike the texts in the loop
    // below. Otherwise whole numbers from 1 to 1,000,000 are taken, both ends included.
    EXPECT_EQ(ReadOdometerDistance(""), kDefaultOdometerDistance);
    EXPECT_EQ(ReadOdometerDistance(" 500 "), 500);
    EXPECT_EQ(ReadOdometerDistance("1000000"), 1000000);
    for (const char *bad : {"0", "-5", "1000001", "12.5", "abc"})
        EXPECT_THROW(ReadOdometerDistance(bad), NumberError) << bad;
}

} // namespace
} // namespace drivolan
