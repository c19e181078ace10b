// The gear chart's figures: hand-worked rows, agreement with the grid's speed
// columns, the choice of rows, and a window that shows no trace of the chart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/commands.h"
#include "cli_run.h"
#include "compare/figures.h"
#include "core/chart.h"
#include "core/events.h"
#include "temp_folder.h"

namespace drivolan {
namespace {

class ChartFigures : public testing::Test {
protected:
    void SetUp() override {
        form.FormCreate();
        form.FormShow();
    }
    // Picks an entry of the gearbox category and types the tyres and engine speed.
    void load(const char *entry, const char *tyreA, const char *tyreB, const char *rpm) {
        PickItem(form, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
        PickItem(form, "ComboBox_Models", entry);
        const char *boxes[] = {"Width", "Profile", "Wheel", "Width_2", "Profile_2", "Wheel_2"};
        std::istringstream a(tyreA), b(tyreB);
        for (int i = 0; i < 6; ++i) {
            std::string part;
            std::getline(i < 3 ? a : b, part, '/');
            TypeText(form, boxes[i], part);
        }
        TypeText(form, "rpm", rpm);
    }
    ChartRow only(std::string_view index) {
        const Chart chart = MakeChart(form, FindGridRows(form, index));
        EXPECT_EQ(chart.rows.size(), 1U) << index;
        return chart.rows.empty() ? ChartRow{} : chart.rows.front();
    }
    TForm_Main form;
};

// Worked by hand from the tooth counts, the tyre sizes and the road speed
// arithmetic, at 3000 rpm.
struct HandWorked {
    const char *entry, *index, *tyreA, *tyreB;
    std::vector<const char *> speedA, speedB;
    std::vector<std::int64_t> upshifts; // 3000 x next ratio / this ratio
    std::vector<std::int64_t> cruiseA, cruiseB;
    const char *spread;
};

TEST_F(ChartFigures, RowsWorkedByHand) {
    const HandWorked cases[] = {
        // JB0 000: 39/11 33/16 33/25 28/31, final drive 58/15.
        // Upshifts: 3000 x 363/624 = 1745.19, x 16/25 = 1920, x 700/1023 = 2052.79.
        // Top gear R = 1624/465; tyre A turns 33.0676 rpm per km/h, tyre B 31.4047.
        {"JB0 - 4 Gears",
         "JB0 000",
         "195/50/15",
         "205/55/15",
         {"23.1", "39.7", "62.1", "90.7"},
         {"24.3", "41.8", "65.4", "95.5"},
         {1745, 1920, 2053},
         {1653, 2976, 3637, 4299},
         {1570, 2826, 3455, 4083},
         "3.93"},
        // PK4 001: 43/11 40/19 43/31 44/43 35/43 31/46, final drive 59/18.
        // Tyre A 225/40 R18 (63.72 cm), B 195/50 R15 (57.6 cm).
        {"PK4 - 6 Gears",
         "PK4 001",
         "225/40/18",
         "195/50/15",
         {"27.4", "50.8", "77.1", "104.5", "131.4", "158.7"},
         {"24.7", "45.9", "69.7", "94.5", "118.8", "143.4"},
         {1616, 1977, 2213, 2386, 2484},
         {945, 1702, 2080, 2458},
         {1046, 1882, 2301, 2719},
         "5.8"},
    };
    for (const HandWorked &c : cases) {
        SCOPED_TRACE(c.index);
        load(c.entry, c.tyreA, c.tyreB, "3000");
        const ChartRow row = only(c.index);
        ASSERT_EQ(row.gears.size(), c.speedA.size());
        for (std::size_t k = 0; k < row.gears.size(); ++k) {
            EXPECT_EQ(row.gears[k].gear, static_cast<int>(k) + 1);
            EXPECT_EQ(row.gears[k].atRpm.speedA, c.speedA[k]) << "gear " << k + 1;
            EXPECT_EQ(row.gears[k].atRpm.speedB, c.speedB[k]) << "gear " << k + 1;
        }
        ASSERT_EQ(row.upshifts.size(), c.upshifts.size());
        for (std::size_t k = 0; k < row.upshifts.size(); ++k) {
            EXPECT_EQ(row.upshifts[k].from, static_cast<int>(k) + 1);
            EXPECT_EQ(row.upshifts[k].to, static_cast<int>(k) + 2);
            EXPECT_EQ(row.upshifts[k].rpm, c.upshifts[k]);
            EXPECT_EQ(row.upshifts[k].at.speedA, c.speedA[k]);
        }
        ASSERT_EQ(row.cruise.size(), 4U);
        const char *speeds[] = {"50 km/h", "90 km/h", "110 km/h", "130 km/h"};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(row.cruise[k].speed, speeds[k]);
            EXPECT_EQ(row.cruise[k].rpmA, c.cruiseA[k]) << speeds[k];
            EXPECT_EQ(row.cruise[k].rpmB, c.cruiseB[k]) << speeds[k];
        }
        EXPECT_EQ(row.spreadText, c.spread);
    }
}

TEST_F(ChartFigures, CruisingSpeedsFollowTheUnit) {
    load("JB0 - 4 Gears", "195/50/15", "205/55/15", "3000");
    // In mph the cruising speeds are 30, 55, 70 and 80 mph: 48.28, 88.51,
    // 112.65 and 128.75 km/h, at 33.0676 rpm per km/h in the top gear.
    ClickControl(form, "Panel_mph");
    ChartRow row = only("JB0 000");
    const char *mph[] = {"30 mph", "55 mph", "70 mph", "80 mph"};
    const std::int64_t rpm[] = {1597, 2927, 3725, 4257};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(row.cruise[k].speed, mph[k]);
        EXPECT_EQ(row.cruise[k].rpmA, rpm[k]);
    }
    // In m/s they stay the km/h speeds of the road signs.
    ClickControl(form, "Panel_m_s");
    row = only("JB0 000");
    EXPECT_EQ(row.cruise[3].speed, "130 km/h");
    EXPECT_EQ(row.cruise[3].rpmA, 4299);
    EXPECT_EQ(row.gears[3].atRpm.speedA, "25.19");
}

// Every gear of every row, in each unit and at several engine speeds, reads
// at the `rpm` value exactly what the grid's speed columns read.
TEST_F(ChartFigures, AgreesWithTheGridAtTheRpmValue) {
    struct Case {
        const char *category, *entry;
    };
    const Case entries[] = {{"RENAULT Models", "X57 - RENAULT Clio"},
                            {"RENAULT Gearbox Models", "PK4 - 6 Gears"},
                            {"RENAULT Gearbox Models", "TL4 - 6 Gears"},
                            {"RENAULT Gearbox Models", "JB3 - 5 Gears"}};
    for (const Case &c : entries) {
        PickItem(form, "ComboBox_Vehicle_Gearbox", c.category);
        PickItem(form, "ComboBox_Models", c.entry);
        TypeText(form, "Width_2", "215");
        for (const char *rpm : {"3000", "4321.5", "750", "9000"}) {
            TypeText(form, "rpm", rpm);
            for (const char *unit : {"Panel_km_h", "Panel_m_s", "Panel_mph"}) {
                ClickControl(form, unit);
                SCOPED_TRACE(std::string(c.entry) + " at " + rpm + " " + unit);
                std::vector<int> rows;
                for (int row = 2; row < form.G.RowCount; ++row)
                    rows.push_back(row);
                for (std::size_t first = 0; first < rows.size(); first += kChartMaxRows) {
                    const Chart chart =
                        MakeChart(form, std::vector<int>(rows.begin() + static_cast<long>(first),
                                                         rows.end()));
                    for (const ChartRow &row : chart.rows) {
                        std::size_t k = 0;
                        for (int gear = 1; gear <= 6; ++gear) {
                            const std::string &gridA = form.G.at(11 + 3 * gear, row.gridRow);
                            if (gridA.empty())
                                continue;
                            ASSERT_LT(k, row.gears.size());
                            const ChartGear &g = row.gears[k++];
                            EXPECT_EQ(g.gear, gear);
                            EXPECT_EQ(g.atRpm.speedA, gridA) << row.index << " gear " << gear;
                            EXPECT_EQ(g.atRpm.speedB, form.G.at(12 + 3 * gear, row.gridRow));
                            // The line passes through the grid's value.
                            const auto at =
                                std::find_if(g.points.begin(), g.points.end(),
                                             [&](const ChartPoint &p) { return p.rpmText == rpm; });
                            ASSERT_NE(at, g.points.end());
                            EXPECT_EQ(at->speedA, gridA);
                        }
                        EXPECT_EQ(k, row.gears.size());
                    }
                }
            }
        }
    }
}

TEST_F(ChartFigures, LinesRunFromStandstillToTheTopOfTheRpmList) {
    load("JB0 - 4 Gears", "195/50/15", "195/50/15", "3250");
    const ChartRow row = only("JB0 000");
    const ChartGear &first = row.gears.front();
    // 0, 500, ..., 8000 and the rpm value between 3000 and 3500.
    ASSERT_EQ(first.points.size(), 18U);
    EXPECT_EQ(first.points.front().speedA, "0");
    EXPECT_EQ(first.points[7].rpmText, "3250");
    EXPECT_EQ(first.points[8].rpmText, "3500");
    EXPECT_EQ(first.points.back().rpmText, "8000");
    // 8000 rpm in first gear: 616.3 tenths of a km/h.
    EXPECT_EQ(first.points.back().speedA, "61.6");
    // An engine speed above the list stretches the lines to it.
    TypeText(form, "rpm", "8200");
    const ChartRow stretchedRow = only("JB0 000");
    const ChartGear &stretched = stretchedRow.gears.front();
    EXPECT_EQ(stretched.points.back().rpmText, "8500");
    EXPECT_EQ(stretched.points[16].rpmText, "8000");
    EXPECT_EQ(stretched.points[17].rpmText, "8200");
}

// The top of the lines follows the `rpm` value up to 20000 rpm and stops
// there, so that the samples stay few whatever the box says; an `rpm` value
// above it keeps the grid's speeds in atRpm and is left off the lines.
TEST_F(ChartFigures, TheTopFollowsTheRpmValueUpTo20000Rpm) {
    struct Case {
        const char *rpm;
        int top;
        std::size_t points;
        bool above;
    };
    load("JB0 - 4 Gears", "195/50/15", "205/55/15", "3000");
    for (const Case &c : {Case{"19999", 20000, 42, false}, Case{"20000", 20000, 41, false},
                          Case{"20000.5", 20000, 41, true}, Case{"1e8", 20000, 41, true},
                          Case{"3e9", 20000, 41, true}, Case{"9.9e15", 20000, 41, true}}) {
        SCOPED_TRACE(c.rpm);
        TypeText(form, "rpm", c.rpm);
        const Chart chart = MakeChart(form, FindGridRows(form, "JB0 000"));
        EXPECT_EQ(chart.topRpm, c.top);
        EXPECT_EQ(chart.rpmAboveTop, c.above);
        ASSERT_EQ(chart.rows.size(), 1U);
        const ChartRow &row = chart.rows[0];
        for (const ChartGear &gear : row.gears) {
            ASSERT_EQ(gear.points.size(), c.points);
            EXPECT_EQ(gear.points.back().rpmText, "20000");
            EXPECT_EQ(gear.atRpm.speedA, form.G.at(11 + 3 * gear.gear, row.gridRow));
            EXPECT_EQ(gear.atRpm.speedB, form.G.at(12 + 3 * gear.gear, row.gridRow));
        }
    }
}

// An upshift engine speed chosen for a gear moves that gear's drop, in the
// chart and in the drive figures, and leaves the others at the `rpm` value.
TEST_F(ChartFigures, AChosenUpshiftSpeedMovesOnlyItsGearsDrop) {
    load("JB0 - 4 Gears", "195/50/15", "205/55/15", "3000");
    ShiftSpeeds shifts;
    shifts[0] = "6000";
    const Chart chart = MakeChart(form, FindGridRows(form, "JB0 000"), shifts);
    ASSERT_EQ(chart.rows.size(), 1U);
    const ChartRow &row = chart.rows[0];
    ASSERT_EQ(row.upshifts.size(), 3U);
    // 6000 x 363/624 = 3490.38; the others as at 3000 rpm.
    EXPECT_EQ(row.upshifts[0].rpm, 3490);
    EXPECT_EQ(row.upshifts[1].rpm, 1920);
    EXPECT_EQ(row.upshifts[2].rpm, 2053);
    // The shift is at 6000 rpm in first gear: the line's own sample there.
    const ChartPoint &at6000 = row.gears[0].points[12];
    ASSERT_EQ(at6000.rpmText, "6000");
    EXPECT_EQ(row.upshifts[0].at.speedA, at6000.speedA);
    EXPECT_EQ(row.upshifts[0].at.speedB, at6000.speedB);
    EXPECT_EQ(row.upshifts[1].at.speedA, row.gears[1].atRpm.speedA);

    Chart frame = ChartFrame(form);
    SetShiftSpeeds(frame, shifts);
    const Gearbox box = *FindCatalogueGearbox("JB0 000");
    const DriveFigures figures = MakeDriveFigures(frame, {box}, {50, 100});
    ASSERT_EQ(figures.tables.size(), 1U);
    EXPECT_EQ(figures.tables[0].gears[1].afterUpshift, 3490);
    EXPECT_EQ(figures.tables[0].gears[2].afterUpshift, 1920);

    // A shift above the top of the rpm list raises the top, as the `rpm` value does.
    shifts[2] = "8200";
    EXPECT_EQ(MakeChart(form, FindGridRows(form, "JB0 000"), shifts).topRpm, 8500);
}

TEST_F(ChartFigures, ChoiceOfRows) {
    // The start-up table X53: its four-speed indexes carry a leading blank,
    // and either spelling finds them.
    EXPECT_EQ(form.G.at(1, 2), " JB0 017");
    EXPECT_EQ(FindGridRows(form, " JB0 017"), std::vector<int>{2});
    EXPECT_EQ(FindGridRows(form, "JB0 017"), std::vector<int>{2});
    EXPECT_EQ(FindGridRows(form, "JB1 023"), std::vector<int>{8});
    EXPECT_TRUE(FindGridRows(form, "JB0 000").empty());
    EXPECT_TRUE(FindGridRows(form, "").empty());
    // Header rows and rows below the table are left out, the order is kept,
    // and no more than eight rows are charted.
    const int last = form.G.RowCount - 1;
    Chart chart = MakeChart(form, {0, 1, 5, 3, last + 1, 255});
    ASSERT_EQ(chart.rows.size(), 2U);
    EXPECT_EQ(chart.rows[0].gridRow, 5);
    EXPECT_EQ(chart.rows[1].gridRow, 3);
    chart = MakeChart(form, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_EQ(chart.rows.size(), 8U);
    EXPECT_EQ(chart.rows.back().gridRow, 9);
    EXPECT_EQ(chart.tyreA, "195/50 R15");
    EXPECT_EQ(chart.unitName, "km/h");
}

TEST_F(ChartFigures, UnreadableBoxesFailAsTheGridDoes) {
    load("JB0 - 4 Gears", "195/50/15", "195/50/15", "3000");
    form.combo(Combo::rpm).Text = "3x";
    EXPECT_THROW(MakeChart(form, {2}), NumberError);
    form.combo(Combo::rpm).Text = "";
    const ChartRow row = MakeChart(form, {2}).rows.at(0);
    EXPECT_EQ(row.gears[0].atRpm.speedA, "0");
    EXPECT_EQ(row.upshifts[0].rpm, 0);
    form.combo(Combo::Wheel_2).Text = "";
    EXPECT_THROW(MakeChart(form, {2}), NumberError);
}

// The chart's page is a page like the others: showing it changes nothing of
// the state but the page on show, and the next pipeline run brings the grid back.
TEST(ChartPage, LeavesNoTraceInTheReplay) {
    const std::string common = "pick ComboBox_Vehicle_Gearbox \"RENAULT Gearbox Models\"\n"
                               "pick ComboBox_Models \"PK4 - 6 Gears\"\n"
                               "type rpm 4500\n";
    const auto lastDump = [](const std::string &script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        EXPECT_EQ(RunReplay(in, out, err, '.'), 0) << err.str();
        std::string line, last;
        for (std::istringstream lines(out.str()); std::getline(lines, line);)
            last = line;
        return last;
    };
    const std::string visited = lastDump(common + "page PageControl2 TabSheet_Gear_Chart\n"
                                                  "click Panel_mph\ndump\n");
    const std::string notVisited = lastDump(common + "focus PageControl2\nclick Panel_mph\ndump\n");
    EXPECT_EQ(visited, notVisited);
    EXPECT_NE(visited.find("\"TabSheet_Gear_Ratios\""), std::string::npos);
    const std::string shown = lastDump(common + "page PageControl2 TabSheet_Gear_Chart\ndump\n");
    EXPECT_NE(shown.find("\"TabSheet_Gear_Chart\""), std::string::npos);
}

} // namespace
} // namespace drivolan

namespace drivolan {
namespace {

struct ChartRun {
    int status;
    std::string out, err;
};

ChartRun runChart(ChartOptions options) {
    std::ostringstream out, err;
    const int status = RunChart(options, out, err, [](const Chart &chart, const std::string &) {
        return chart.rows.size() == 1 ? Problem() : Problem("drawn");
    });
    return {status, out.str(), err.str()};
}

TEST(ChartCommand, PrintsTheFiguresOfTheNamedIndexes) {
    ChartOptions options;
    options.show.entry = "x53";
    options.show.tyreB = "205/55R15";
    options.indexes = {"JB0 017"};
    ChartRun run = runChart(options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("index,figure,gear,tyre,rpm,speed (km/h),value\r\n"));
    EXPECT_NE(run.out.find("\r\n JB0 017,speed,1,A,3000,"), std::string::npos);
    EXPECT_NE(run.out.find("\r\n JB0 017,spread,1-4,,,,"), std::string::npos);
    options.format = "json";
    options.show.speed = kMph;
    run = runChart(options);
    EXPECT_NE(run.out.find("\"unit\":\"mph\""), std::string::npos);
    EXPECT_NE(run.out.find("\"speed\":\"80 mph\""), std::string::npos);
    options.format = "png";
    options.output = "chart.png";
    EXPECT_EQ(runChart(options).status, 0);
}

// The SVG is laid out in the program itself: the picture module is never
// asked. It goes to standard output, or whole to the file --output names.
TEST(ChartCommand, WritesTheSvgWithoutThePictureModule) {
    ChartOptions options;
    options.show.entry = "x53";
    options.indexes = {"JB0 017", "JB0 035"};
    options.format = "svg";
    options.fullLines = true;
    const auto run = [&] {
        std::ostringstream out, err;
        const int status = RunChart(options, out, err, [](const Chart &, const std::string &) {
            ADD_FAILURE() << "the picture module was asked for an SVG";
            return Problem("asked");
        });
        return ChartRun{status, out.str(), err.str()};
    };
    const ChartRun shown = run();
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(shown.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_NE(shown.out.find("width=\"1100\" height=\"640\""), std::string::npos);
    EXPECT_NE(shown.out.find(">Engine speed against road speed</text>"), std::string::npos);
    EXPECT_NE(shown.out.find(">JB0 035</text>"), std::string::npos);

    const testing_support::TempFolder folder;
    options.output = folder.file("chart.svg");
    ChartRun written = run();
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(testing_support::ReadWholeFile(options.output), shown.out);

    options.output = folder.file("no folder/chart.svg");
    written = run();
    EXPECT_EQ(written.status, 1);
    EXPECT_EQ(written.err, "drivolan-cli chart: cannot write '" + options.output +
                               "': No such file or directory\n");
}

TEST(ChartCommand, SaysWhenTheRpmValueLiesAboveTheChart) {
    ChartOptions options;
    options.show.entry = "pk4";
    options.indexes = {"PK4 001"};
    options.format = "json";
    options.show.rpm = "3e9";
    ChartRun run = runChart(options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"top_rpm\":20000,\"rpm_above_top\":true"), std::string::npos);
    EXPECT_EQ(run.err, "drivolan-cli chart: 3e9 rpm lies above the top of the chart, 20000 rpm; "
                       "the chart stops there\n");
    options.show.rpm = "9000";
    run = runChart(options);
    EXPECT_NE(run.out.find("\"top_rpm\":9000,\"rpm_above_top\":false"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(ChartCommand, RefusesWhatCannotBeCharted) {
    ChartOptions options;
    options.show.entry = "jb3";
    options.indexes = {"JB3 010", "JB3 999"};
    ChartRun run = runChart(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("has no index 'JB3 999'"), std::string::npos);
    options.indexes.assign(9, "JB3 010");
    EXPECT_EQ(runChart(options).status, 2);
    options.indexes = {"JB3 010"};
    options.format = "png";
    EXPECT_EQ(runChart(options).status, 2); // no --output
    options.format = "csv";
    options.show.rpm = "3x";
    EXPECT_EQ(runChart(options).status, 1);
    options.show.entry = "nothing";
    EXPECT_EQ(runChart(options).status, 2);
}

TEST(ChartCommand, ShiftsOutOfChosenGearsAtTheirOwnEngineSpeeds) {
    ChartOptions options;
    options.show.entry = "jb0";
    options.indexes = {"JB0 000"};
    options.show.tyreA = "195/50R15";
    options.shifts = {"1st=6000", "3=4000"};
    ChartRun run = runChart(options);
    ASSERT_EQ(run.status, 0) << run.err;
    // 6000 x 363/624 and 4000 x 700/1023 after the shift; 2-3 at the rpm value.
    EXPECT_NE(run.out.find("\nJB0 000,upshift,1-2,A,3490,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nJB0 000,upshift,2-3,A,1920,"), std::string::npos);
    EXPECT_NE(run.out.find("\nJB0 000,upshift,3-4,A,2737,"), std::string::npos);
    options.format = "json";
    run = runChart(options);
    EXPECT_NE(run.out.find("{\"from\":1,\"to\":2,\"shift_rpm\":\"6000\",\"rpm\":3490,"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("{\"from\":2,\"to\":3,\"shift_rpm\":\"3000\",\"rpm\":1920,"),
              std::string::npos);
}

TEST(ChartCommand, RefusesAShiftItCannotRead) {
    struct Case {
        const char *shift, *message;
    };
    const Case cases[] = {
        {"6000", "'6000': write GEAR=RPM"},
        {"7=6000", "'7' is not a gear"},
        {"6th=6000", "there is no upshift out of 6th gear"},
        {"2=fast", "not a valid"},
        {"2=0", "the upshift out of gear 2 at 0 rpm: give an engine speed from 1 to 20000 rpm"},
        {"2=25000", "give an engine speed from 1 to 20000 rpm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shift);
        ChartOptions options;
        options.show.entry = "jb0";
        options.indexes = {"JB0 000"};
        options.shifts = {c.shift};
        const ChartRun run = runChart(options);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("drivolan-cli chart: --shift: ")) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    ChartOptions twice;
    twice.gearboxes = {"JB0 000"};
    twice.shifts = {"2=5000", "2nd=6000"};
    const ChartRun run = runChart(twice);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "drivolan-cli chart: --shift: the upshift out of gear 2 is given twice\n");
}

// A chart of several gearboxes whose figures fail for one of them says which.
TEST(ChartOfGearboxes, AFailureNamesTheGearbox) {
    TForm_Main form;
    form.FormCreate();
    form.FormShow();
    Gearbox huge;
    huge.name = "huge";
    huge.gears[0] = "1e20";
    huge.finalDrive = "4";
    const Gearbox plain = *FindCatalogueGearbox("JB1 023");
    const auto message = [&](const auto &make) {
        try {
            make();
        } catch (const NumberError &e) {
            return ErrorBoxText(e.message());
        }
        return std::string("no failure");
    };
    const std::string want =
        "the figures of \"huge\" cannot be computed: Invalid floating point operation.";
    EXPECT_EQ(message([&] { MakeComparisonChart(ChartFrame(form), {plain, huge}); }), want);
    EXPECT_EQ(message([&] { MakeDriveFigures(ChartFrame(form), {plain, huge}, {50}); }), want);
}

TEST(ChartOfGearboxes, TheCommandNamesTheOwnGearboxThatFails) {
    const TempFolder folder;
    TempFolder::write(folder.path() / "gearboxes.json",
                      R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
                      R"({"name": "huge", "ratios": ["1e20"], "final": "4"}]})");
    ChartOptions options;
    options.gearboxes = {"JB1 023", "huge"};
    options.dataDir = folder.path().string();
    options.format = "json";
    const ChartRun run = runChart(options);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    // Whether the file's reader or the chart refuses the ratio, the message
    // names the gearbox.
    EXPECT_NE(run.err.find("huge"), std::string::npos) << run.err;
}

// Tyre A measured at 1760 mm and tyre B at 2640 mm: the top gear turns the
// engine two thirds as fast on B at every cruising speed (to the rounding of
// each), the tyres are named measured, and a length out of range is refused.
TEST(ChartCommand, MeasuredCircumferences) {
    ChartOptions options;
    options.gearboxes = {"JB0 017"};
    options.circumferenceA = "1760";
    options.circumferenceB = "2640";
    options.format = "json";
    ChartRun run = runChart(options);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["tyre_a"], "195/50 R15, measured 1760 mm");
    EXPECT_EQ(json["tyre_b"], "195/50 R15, measured 2640 mm");
    options.format = "csv";
    run = runChart(options);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::int64_t> a, b;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(",cruise,") == std::string::npos)
            continue;
        // index,figure,gear,tyre,rpm,...
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, ',');)
            cells.push_back(cell);
        (cells.at(3) == "A" ? a : b).push_back(std::stoll(cells.at(4)));
    }
    ASSERT_EQ(a.size(), 4U);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_LE(std::llabs(2 * a[i] - 3 * b[i]), 2) << a[i] << " " << b[i];

    options.circumferenceB = "40";
    run = runChart(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "drivolan-cli chart: --circumference-b: '40' is not a measured rolling "
                       "circumference: give a length in mm from 1000 to 4000\n");
    EXPECT_EQ(run.out, "");
}

} // namespace
} // namespace drivolan
