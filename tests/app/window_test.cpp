// The whole window as the replay drives it: the Find, Compare and Performance
// pages reached by the same verbs as the catalogue, their dumps, the verbs
// without a control, the own gearboxes, engines and cars of a data folder, and
// the runner's errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../temp_folder.h"
#include "compare/store.h"
#include "compare/tyre_sizes.h"
#include "script/run.h"

namespace drivolan {
namespace {

using nlohmann::json;

struct Replayed {
    std::vector<json> lines; // dumps and errors, in order
    std::string failure;     // the script error, if any
};

Replayed replay(const std::string &script, const std::filesystem::path &dataFolder = {}) {
    Replayed run;
    Window window(dataFolder);
    window.catalogue.DecimalSeparator = '.';
    const ScriptOutput output{[&run](const std::string &line, std::uint64_t) {
        run.lines.push_back(json::parse(line));
        return true;
    }};
    try {
        if (StartWindow(window, output)) {
            std::istringstream in(script);
            ScriptReader reader(in);
            RunScript(window, reader, output);
        }
    } catch (const ScriptError &e) {
        run.failure = e.message();
    }
    return run;
}

// Keeps gearboxes of the user's own in a data folder, as an earlier session would have.
void keepOwn(const std::filesystem::path &folder, const std::vector<Gearbox> &boxes) {
    GearboxStore store(folder);
    store.load();
    for (const Gearbox &box : boxes)
        store.add(box);
}

// A script and what its last output line holds at some JSON pointers.
struct Case {
    const char *name;
    const char *script;
    std::vector<std::pair<const char *, json>> want;
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << c.name;
}

class WindowReplay : public testing::TestWithParam<Case> {};

TEST_P(WindowReplay, LastLineHolds) {
    const Case &c = GetParam();
    const Replayed run = replay(c.script);
    ASSERT_EQ(run.failure, "");
    ASSERT_FALSE(run.lines.empty());
    const json &last = run.lines.back();
    for (const auto &[pointer, want] : c.want) {
        // A wanted text that is a pointer itself names another place of the line.
        const bool other = want.is_string() && want.get<std::string>().starts_with("/");
        EXPECT_EQ(last[json::json_pointer(pointer)],
                  other ? last[json::json_pointer(want.get<std::string>())] : want)
            << pointer;
    }
}

// A typical engine (55 kW, 140 N m) in a 1000 kg car, with JB3 010 and JB1
// 175 compared.
#define kTypical                                                                                   \
    "page PageControl1 TabSheet_Find_Gearbox\ntype Find_Index \"JB3 010\"\n"                       \
    "add-compare Find_Results 0\ntype Find_Index \"JB1 175\"\nadd-compare Find_Results 0\n"        \
    "page PageControl1 TabSheet_Gearboxes\npage PageControl2 TabSheet_Performance\n"               \
    "type Edit_Power_kW 55\ntype Edit_Power_rpm 5500\ntype Edit_Peak_Torque_Nm 140\n"              \
    "type Edit_Peak_Torque_rpm 3000\ntype Edit_Mass 1000\ntype Edit_CdA 0.65\ndump perform\n"

// clang-format off
const Case kCases[] = {
    {"LookupPacked", "type Find_Index jb3010\ndump find\n",
     {{"/Find_Results/rows/0/0", "JB3 010"}, {"/Find_Results/current", 0},
      {"/Find_Status", "2 gearboxes match."}, {"/Find_Results/rows/1/0", "JB3 010"}}},
    {"LookupHyphenated", "type Find_Index JB3-010\ndump find\n",
     {{"/Find_Results/rows/0/0", "JB3 010"}, {"/Find_Index/error", ""}}},
    {"LookupFollowsTyreAndUnit",
     "pick Width 205\nselect RadioGroup_km_h_m_s 2\ndump find\n",
     {{"/Find_Tyre/text", "205/50 R15"}, {"/Find_Unit/text", "mph"}}},
    {"OwnTyreStaysAfterTyreAChanges",
     "type Find_Tyre \"185/60 R14\"\npick Width 205\ndump find\n",
     {{"/Find_Tyre/text", "185/60 R14"}}},
    {"EmptiedTyreFollowsTyreAAtOnce",
     "type Find_Tyre \"185/60 R14\"\ntype Find_Tyre \"\"\ndump find\n",
     {{"/Find_Tyre/text", "195/50 R15"}, {"/Find_Tyre/error", ""}}},
    {"EmptiedTyreFollowsTyreAFromThenOn",
     "type Find_Tyre \"185/60 R14\"\ntype Find_Tyre \" \"\npick Width 205\ndump find\n",
     {{"/Find_Tyre/text", "205/50 R15"}}},
    {"ListsPickedByTheirItems",
     "pick Find_Gears 6\npick Find_Speed_Source speedometer\nclick Find_Tyre_Wear\ndump find\n",
     {{"/Find_Gears/text", "6"}, {"/Find_Speed_Source/text", "speedometer"},
      {"/Find_Tyre_Wear", true}}},
    {"RatioSearch", "type Find_Ratio_5 31/39\ntype Find_Tolerance 0.5\ndump find\n",
     {{"/Find_Ratio_5/error", ""}, {"/Find_Tolerance/error", ""}}},
    {"BadFigureMarksItsField", "type Find_Ratio_1 abc\ndump find\n",
     {{"/Find_Ratio_1/text", "abc"}}},
    {"FindToCompare",
     "type Find_Index jb3010\nadd-compare Find_Results 0\ntype Find_Index \"JB1 023\"\n"
     "add-compare Find_Results 0\ndump compare\n",
     {{"/List_Compare/items", json({"JB3 010", "JB1 023"})},
      {"/Chart_Gear/rows/1/index", "JB1 023"}}},
    {"UpDownRemoveClear",
     "add-compare G 2\nadd-compare G 3\nadd-compare G 4\nselect List_Compare 2\n"
     "click Button_Compare_Up\nclick Button_Compare_Up\nclick Button_Compare_Remove\n"
     "dump compare\n",
     {{"/List_Compare/current", 0}, {"/List_Compare/items/0", "JB0 017"},
      {"/List_Compare/items/1", "JB0 019"}}},
    // JB0 000: JB0 003 has its gears with another final drive; JB0 004 is
    // the same gearbox under another index, the nearest.
    {"RelativesOfAResult", "type Find_Index \"JB0 000\"\nrelatives-found 0\ndump find\n",
     {{"/Find_Relatives_Of", "JB0 000"}, {"/Find_Results/headers/3", "Relation"},
      {"/Find_Results/rows/0/0", "JB0 003"}, {"/Find_Results/rows/0/3", "same gears"},
      {"/Find_Results/rows/0/4", ""}, {"/Find_Results/current", 0},
      {"/Find_Index/text", "JB0 000"}}},
    {"RelativesAddedToTheComparison",
     "type Find_Index \"JB0 000\"\nrelatives-found 0\nadd-compare Find_Results 0\n"
     "dump compare\n",
     {{"/List_Compare/items", json({"JB0 003"})}}},
    {"RelativesLeftWhenAFieldChanges",
     "type Find_Index \"JB0 000\"\nrelatives-found 0\ntype Find_Index \"JB0 004\"\ndump find\n",
     {{"/Find_Results/rows/0/0", "JB0 004"}, {"/Find_Results/headers/3", "1st"}}},
    {"ClearEmptiesTheSet", "add-compare G 2\nclick Button_Compare_Clear\ndump compare\n",
     {{"/List_Compare/items", json::array()}, {"/List_Compare/current", -1}}},
    {"FirstShowTakesTheChosenRow",
     "select G 5\npage PageControl2 TabSheet_Gear_Chart\ndump compare\n",
     {{"/List_Compare/items", json({"JB0 035"})}}},
    {"FirstShowTakesTheFirstRow", "page PageControl2 TabSheet_Gear_Chart\ndump compare\n",
     {{"/List_Compare/items", json({"JB0 017"})}}},
    {"ClearedSetStaysEmptyOnTheNextShow",
     "page PageControl2 TabSheet_Gear_Chart\nclick Button_Compare_Clear\nselect G 5\n"
     "page PageControl2 TabSheet_Gear_Ratios\npage PageControl2 TabSheet_Gear_Chart\ndump compare\n",
     {{"/List_Compare/items", json::array()}}},
    {"SetRemovedToEmptyStaysEmpty",
     "add-compare G 3\nselect List_Compare 0\nclick Button_Compare_Remove\n"
     "page PageControl2 TabSheet_Gear_Chart\ndump compare\n",
     {{"/List_Compare/items", json::array()}}},
    {"SeveralResultsAddedAtOnce",
     "type Find_Index jb3\nadd-compare Find_Results 2 0 1\ndump compare\n",
     {{"/List_Compare/items", json({"JB3 003", "JB3 001", "JB3 002"})}}},
    {"SeveralGridRowsAddedAtOnce", "add-compare G 3 2\ndump compare\n",
     {{"/List_Compare/items", json({"JB0 019", "JB0 017"})}}},
    {"FindClearBlanksTheFieldsAndFollowsAgain",
     "type Find_Index jb3\ntype Find_Tyre \"185/60 R14\"\npick Find_Unit mph\n"
     "click Button_Find_Clear\npick Width 205\ndump find\n",
     {{"/Find_Index/text", ""}, {"/Find_Tyre/text", "205/50 R15"}, {"/Find_Unit/text", "km/h"},
      {"/Find_Results/rows", json::array()}}},
    {"RoadSpeedsAtMostSixUpTo500",
     "add-compare G 2\ntype Edit_Road_Speeds \"60 x 501 0 80 90 100 110 120 130\"\ndump compare\n",
     {{"/Table_Drive_Figures/headers/6", "rpm at 60 km/h"},
      {"/Table_Drive_Figures/headers/11", "rpm at 120 km/h"},
      {"/Table_Drive_Figures/headers/12", "Step to next"}}},
    {"RoadSpeedsInMph",
     "add-compare G 2\nselect RadioGroup_km_h_m_s 2\ndump compare\n",
     {{"/Table_Drive_Figures/headers/6", "rpm at 30 mph"}}},
    {"ToleranceToOneDecimalWithin50",
     "type Spin_Tolerance 72\ndump compare\n", {{"/Spin_Tolerance", 50.0}}},
    {"ToleranceRounded", "type Spin_Tolerance 2.46\ndump compare\n", {{"/Spin_Tolerance", 2.5}}},
    {"FullLines", "click CheckBox_Full_Lines\ndump compare\n", {{"/CheckBox_Full_Lines", true}}},
    {"NinthRefused",
     "add-compare G 2\nadd-compare G 3\nadd-compare G 4\nadd-compare G 5\nadd-compare G 6\n"
     "add-compare G 7\nadd-compare G 8\nadd-compare G 9\nadd-compare G 10\n",
     {{"/error", "The comparison holds up to eight gearboxes; not added: JB1 027"}}},
    {"AddedTwiceIsLeftAlone", "add-compare G 2\nadd-compare G 2\ndump compare\n",
     {{"/List_Compare/items", json({"JB0 017"})}}},
    {"OpenFoundLoadsItsTable",
     "type Find_Index \"JB1 023\"\nopen-found 0\ndump\n",
     {{"/ComboBox_Models/text", "JB1 - 5 Gears"}, {"/focus", "ComboBox_Models"}}},
    {"CatalogueFailureIsAnErrorLine", "type Width x\n",
     {{"/error", "'x' is not a valid floating point value."}}},
    // The Performance page.
    {"PerformFiguresOfTheComparisonSet", kTypical,
     {{"/figures/0/gearbox", "JB3 010"}, {"/figures/1/gearbox", "JB1 175"},
      {"/figures/0/problem", ""}, {"/figures/1/top_speed_gear", 5},
      {"/Table_Performance_Figures/headers", json({"", "JB3 010", "JB1 175"})},
      {"/Button_Rank", true}, {"/errors", json::object()}}},
    {"PerformFollowsARemovedGearbox",
     "add-compare G 2\nadd-compare G 3\nselect List_Compare 0\nclick Button_Compare_Remove\n"
     "dump perform\n",
     {{"/figures/0/gearbox", "JB0 019"}, {"/figures/0/problem", "no engine and car yet"},
      {"/Table_Performance_Figures/headers", json({"", "JB0 019"})}}},
    {"PerformTyreAIsTheDefault", "pick Width 205\npick Wheel 16\ndump perform\n",
     {{"/inputs/default_tyre", "205/50 R16"}, {"/inputs/Edit_Tyre", ""}}},
    {"PerformOwnTyreStays",
     "type Edit_Tyre \"185/60 R14\"\npick Width 205\ndump perform\n",
     {{"/inputs/default_tyre", "205/50 R15"}, {"/inputs/Edit_Tyre", "185/60 R14"}}},
    {"PerformTyreAThatIsNoTyreMarksTheField", "type Width x\ndump perform\n",
     {{"/errors/Edit_Tyre", "tyre A: the tyre x/50 R15 cannot be read: 'x' is not a valid "
                             "floating point value"}}},
    {"PerformFieldError", "type Edit_Mass -5\ndump perform\n",
     {{"/errors/Edit_Mass", "must be above 0"},
      {"/Label_Performance_Status", "Mass with driver (kg): must be above 0"},
      {"/Button_Rank", false}}},
    {"PerformRankByPickedOrTyped",
     "pick Combo_Rank_By \"top speed\"\ndump perform\ntype Combo_Rank_By 80-120-4th\n"
     "dump perform\n",
     {{"/inputs/Combo_Rank_By", "80-120-4th"},
      {"/Combo_Rank_By/text", "80-120 km/h in 4th"}}},
    {"PerformRankRunsAtOnce",
     "type Edit_Torque \"1000:80,3000:130,6000:100\"\ntype Edit_Mass 1000\n"
     "type Edit_CdA 0.65\ntype Edit_Rank_Family JB3\ntype Edit_Rank_Gears 5\n"
     "pick Combo_Rank_By \"top speed\"\nclick Button_Rank\nselect Table_Ranking 1\n"
     "dump perform\n",
     {{"/rank/state", "done"}, {"/rank/by", "top-speed"}, {"/Table_Ranking/chosen", json({1})},
      {"/Table_Ranking/headers/4", "top speed (km/h)"}, {"/Table_Ranking/rows/0/0", "1"}}},
    {"PerformRankedAddedToTheComparison",
     "type Edit_Torque \"1000:80,3000:130,6000:100\"\ntype Edit_Mass 1000\n"
     "type Edit_CdA 0.65\ntype Edit_Rank_Family JB1\nclick Button_Rank\n"
     "select Table_Ranking 0\nclick Button_Add_Ranked\ndump perform\n",
     {{"/figures/0/problem", ""}, {"/Table_Ranking/chosen", json({0})},
      {"/figures/0/gearbox", "/Table_Ranking/rows/0/1"}}},
    {"PerformMore", "click Button_More\ndump perform\n", {{"/Button_More", true}}},
    {"PerformRankWithoutEngine", "click Button_Rank\n",
     {{"/error", "The catalogue cannot be ranked yet: Give the engine's torque points, or its "
                 "peak power and peak torque, the mass and the drag: C_d and the frontal area, "
                 "or C_d A."}}},
    {"PerformAddWithNothingChosen", "click Button_Add_Ranked\n",
     {{"/error", "Select the gearboxes to add in the ranking first."}}},
    {"PerformSaveWithoutDataFolder", "type Combo_Engine_Name e\nclick Button_Save_Engine\n",
     {{"/error", "there is no data folder to keep engines in"}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Pages, WindowReplay, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Actions the window cannot perform end the script, naming the line.
TEST(WindowReplayRefuses, WhatNoPageOffers) {
    EXPECT_EQ(replay("type Find_Nothing x\n").failure,
              "line 1: 'Find_Nothing' is not an editable combo box");
    EXPECT_EQ(replay("pick Find_Gears 7\n").failure,
              "line 1: 'Find_Gears' does not list the item '7'");
    EXPECT_EQ(replay("open-found 0\n").failure, "line 1: 'Find_Results' has no item 0");
    EXPECT_EQ(replay("relatives-found 0\n").failure, "line 1: 'Find_Results' has no item 0");
    EXPECT_EQ(replay("add-compare G 1\n").failure, "line 1: 'G' has no row 1");
    EXPECT_EQ(replay("add-compare G\n").failure, "line 1: 'add-compare' takes 2 arguments");
    // One result that is not there refuses them all.
    const Replayed some =
        replay("type Find_Index jb3\nadd-compare Find_Results 0 999\ndump compare\n");
    EXPECT_EQ(some.failure, "line 2: 'Find_Results' has no item 999");
    EXPECT_TRUE(some.lines.empty());
    EXPECT_EQ(replay("\nselect List_Compare 0\n").failure, "line 2: 'List_Compare' has no item 0");
    EXPECT_EQ(replay("type Spin_Tolerance -1\n").failure,
              "line 1: '-1' is not a tolerance in per cent");
    EXPECT_EQ(replay("pick ComboBox_Own_Gearboxes x\n").failure,
              "line 1: 'ComboBox_Own_Gearboxes' does not list the item 'x'");
    EXPECT_EQ(replay("dump catalogue\n").failure,
              "line 1: 'dump' takes no argument, or 'find', 'compare', 'perform' or 'tyres'");
    EXPECT_EQ(replay("pick Combo_Rank_By \"0-60 mph\"\n").failure,
              "line 1: 'Combo_Rank_By' does not list the item '0-60 mph'");
    EXPECT_EQ(replay("type Combo_Rank_By fast\n").failure,
              "line 1: 'Combo_Rank_By' does not list the item 'fast'");
    EXPECT_EQ(replay("pick Combo_Engine_Name x\n").failure,
              "line 1: 'Combo_Engine_Name' does not list the item 'x'");
    EXPECT_EQ(replay("select Table_Ranking 0\n").failure, "line 1: 'Table_Ranking' has no item 0");
    EXPECT_EQ(replay("click Button_Copy_Ranking\n").failure,
              "line 1: 'Button_Copy_Ranking' cannot be clicked");
}

// The pages beside the catalogue leave the catalogue's dump as it was, but
// for the focus that moved to them.
TEST(WindowReplayPages, LeaveTheCatalogueAlone) {
    const Replayed run = replay("dump\npage PageControl1 TabSheet_Find_Gearbox\n"
                                "type Find_Index jb3\nadd-compare Find_Results 1\n"
                                "type Edit_Road_Speeds 70\npage PageControl2 TabSheet_Performance\n"
                                "type Edit_Mass 1000\nclick Button_More\n"
                                "page PageControl2 TabSheet_Gear_Ratios\nfocus PageControl1\n"
                                "page PageControl1 TabSheet_Gearboxes\ndump\n");
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 2U);
    EXPECT_EQ(run.lines[0], run.lines[1]);
}

// The buttons of the top bar act on the catalogue; the Find and Performance
// pages stay on show, and the catalogue's own pages (Compare Gearboxes, the
// chart page, among them) go to the grid as the record has it.
struct TopBarCase {
    const char *name;
    const char *button;
    const char *page; // a "page" line that shows the page
    const char *page1, *page2;
};

void PrintTo(const TopBarCase &c, std::ostream *out) {
    *out << c.name;
}

class TopBarButtons : public testing::TestWithParam<TopBarCase> {};

TEST_P(TopBarButtons, LeaveTheNewPagesOnShow) {
    const TopBarCase &c = GetParam();
    const Replayed run =
        replay(std::string("add-compare G 3\n") + c.page + "\nclick " + c.button + "\ndump\n");
    ASSERT_EQ(run.failure, "");
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back()["PageControl1"], c.page1);
    EXPECT_EQ(run.lines.back()["PageControl2"], c.page2);
}

// clang-format off
const TopBarCase kTopBarCases[] = {
    {"ClearOnFind", "BitBtn_Clear", "page PageControl1 TabSheet_Find_Gearbox",
     "TabSheet_Find_Gearbox", "TabSheet_Gear_Ratios"},
    {"CalculateOnFind", "BitBtn_Calculate", "page PageControl1 TabSheet_Find_Gearbox",
     "TabSheet_Find_Gearbox", "TabSheet_Gear_Ratios"},
    {"DefaultTyreOnFind", "BitBtn_Default_Tire_Size", "page PageControl1 TabSheet_Find_Gearbox",
     "TabSheet_Find_Gearbox", "TabSheet_Gear_Ratios"},
    {"CalculateOnCompareShowsTheGrid", "BitBtn_Calculate",
     "page PageControl2 TabSheet_Gear_Chart", "TabSheet_Gearboxes", "TabSheet_Gear_Ratios"},
    {"ClearOnPerformance", "BitBtn_Clear", "page PageControl2 TabSheet_Performance",
     "TabSheet_Gearboxes", "TabSheet_Performance"},
    {"ClearOnLubricantsShowsTheGrid", "BitBtn_Clear", "page PageControl2 TabSheet_Lubricants_Capacity",
     "TabSheet_Gearboxes", "TabSheet_Gear_Ratios"},
    {"AboutOnFindShowsAbout", "BitBtn_About", "page PageControl1 TabSheet_Find_Gearbox",
     "TabSheet_About", "TabSheet_Gear_Ratios"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Window, TopBarButtons, testing::ValuesIn(kTopBarCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Own gearboxes in a data folder: chosen, added, deleted from the file.
TEST(WindowReplayOwn, ChosenAddedAndDeleted) {
    TempFolder folder;
    keepOwn(folder.path(),
            {Gearbox{.name = "mine", .gears = {"3.5", "2", "1.3"}, .finalDrive = "4"},
             Gearbox{.name = "other", .gears = {"3.2", "1.8"}, .finalDrive = "4.2"}});
    const Replayed run = replay("dump compare\npick ComboBox_Own_Gearboxes other\n"
                                "click Button_Own_Add\nadd-compare G 2\ndump compare\n"
                                "click Button_Own_Delete\ndump compare\n",
                                folder.path());
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 3U);
    EXPECT_EQ(run.lines[0]["ComboBox_Own_Gearboxes"],
              json({{"text", "mine"}, {"items", {"mine", "other"}}}));
    EXPECT_EQ(run.lines[1]["List_Compare"]["items"], json({"other  (yours)", "JB0 017"}));
    EXPECT_EQ(run.lines[1]["Chart_Gear"]["rows"][0]["index"], "other");
    EXPECT_EQ(run.lines[2]["ComboBox_Own_Gearboxes"],
              json({{"text", "mine"}, {"items", {"mine"}}}));
    EXPECT_EQ(run.lines[2]["Label_Compare_Missing"], "Not found (no longer in your file): other");
    GearboxStore after(folder.path());
    after.load();
    ASSERT_EQ(after.gearboxes().size(), 1U);
    EXPECT_EQ(after.gearboxes()[0].name, "mine");
}

// A compared gearbox keeps its colour for as long as it is compared: in the
// list, the chart and the drive figures, across a move and the deletion of an
// own gearbox, which stays in the list as missing.
TEST(WindowColours, KeptAcrossMovesAndADeletedOwnGearbox) {
    TempFolder folder;
    keepOwn(folder.path(),
            {Gearbox{.name = "mine", .gears = {"3.5", "2", "1.3"}, .finalDrive = "4"}});
    Window window(folder.path());
    window.catalogue.DecimalSeparator = '.';
    window.Start();
    PickItem(window, kOwnGearboxes, "mine");
    ClickControl(window, kOwnAdd);
    AddToComparison(window, kGrid, {2, 3});
    SelectItem(window, kCompareList, 2);
    ClickControl(window, kCompareUp);
    ClickControl(window, kOwnDelete);
    ShowPage(window, kPageControl2, kTabGearChart);

    const std::vector<CompareEntry> entries = window.compare.entries();
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].text, "mine  (yours)");
    EXPECT_TRUE(entries[0].missing);
    EXPECT_EQ(entries[1].text, "JB0 019");
    EXPECT_FALSE(entries[1].missing);
    EXPECT_EQ(entries[0].colour, 0);
    EXPECT_EQ(entries[1].colour, 2);
    EXPECT_EQ(entries[2].colour, 1);

    const ComparisonView view = ShowComparison(window.compare, window.catalogue);
    ASSERT_TRUE(view.chart);
    ASSERT_EQ(view.chart->rows.size(), 2U);
    EXPECT_EQ(view.chart->rows[0].index, "JB0 019");
    EXPECT_EQ(view.chart->rows[0].colour, 2);
    EXPECT_EQ(view.chart->rows[1].colour, 1);
    ASSERT_FALSE(view.figures.owners.empty());
    EXPECT_EQ(view.figures.owners.front(), 2);
    EXPECT_EQ(view.figures.owners.back(), 1);

    // The one deleted leaves; the others keep theirs, and a newcomer takes the free one.
    SelectItem(window, kCompareList, 0);
    ClickControl(window, kCompareRemove);
    AddToComparison(window, kGrid, {5});
    const std::vector<CompareEntry> after = window.compare.entries();
    ASSERT_EQ(after.size(), 3U);
    EXPECT_EQ(after[0].colour, 2);
    EXPECT_EQ(after[1].colour, 1);
    EXPECT_EQ(after[2].colour, 0);
}

// The two rows of one index are told apart by their group wherever the page
// shows them; the dump keeps the key alone.
TEST(WindowNames, TwoRowsOfOneIndexShowTheirGroup) {
    Window window;
    window.catalogue.DecimalSeparator = '.';
    window.Start();
    TypeText(window, "Find_Index", "jb3010");
    AddToComparison(window, kFindResults, {0, 1});
    AddToComparison(window, kGrid, {2});
    ShowPage(window, kPageControl2, kTabGearChart);
    std::vector<std::string> texts;
    for (const CompareEntry &entry : window.compare.entries(true))
        texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"JB3 010 A", "JB3 010 C", "JB0 017"}));
    const ComparisonView shown = ShowComparison(window.compare, window.catalogue, true);
    EXPECT_EQ(shown.list, texts);
    ASSERT_TRUE(shown.chart);
    ASSERT_EQ(shown.chart->rows.size(), 3U);
    EXPECT_EQ(shown.chart->rows[1].index, "JB3 010 C");
    EXPECT_EQ(shown.figures.rows.front().front().rfind("JB3 010 A (final ", 0), 0U);
    const ComparisonView dumped = ShowComparison(window.compare, window.catalogue);
    EXPECT_EQ(dumped.list, (std::vector<std::string>{"JB3 010", "JB3 010", "JB0 017"}));
    EXPECT_EQ(dumped.chart->rows[1].index, "JB3 010");
}

// The set named again by its texts (as a link holds it) is the same set:
// the very rows of each index, the table a grid row came from, an own
// gearbox whose name holds the separator. An index the catalogue lacks is
// left out and named; an own gearbox gone is listed as missing; a table
// outside the catalogue is not followed.
TEST(WindowComparisonTexts, NameTheSameSetAgain) {
    TempFolder folder;
    keepOwn(folder.path(),
            {Gearbox{.name = "mine;2", .gears = {"3.5", "2", "1.3"}, .finalDrive = "4"}});
    Window window(folder.path());
    window.catalogue.DecimalSeparator = '.';
    window.Start();
    TypeText(window, "Find_Index", "jb3010");
    AddToComparison(window, kFindResults, {1});
    AddToComparison(window, kGrid, {3});
    PickItem(window, kOwnGearboxes, "mine;2");
    ClickControl(window, kOwnAdd);
    const std::vector<std::string> texts = ComparisonTexts(window);
    EXPECT_EQ(texts, (std::vector<std::string>{"JB3 010;C;6", "JB0 019;;27", "yours;mine;2"}));

    Window again(folder.path());
    again.catalogue.DecimalSeparator = '.';
    again.Start();
    AddToComparison(again, kGrid, {2});
    CompareNamed(again, texts);
    EXPECT_EQ(ComparisonTexts(again), texts);
    const auto shown = [](const Window &w) {
        std::vector<std::string> out;
        for (const CompareEntry &entry : w.compare.entries(true))
            out.push_back(entry.text + (entry.missing ? " missing" : ""));
        return out;
    };
    EXPECT_EQ(shown(again), shown(window));

    try {
        CompareNamed(again, {"JB9 999", "JB3 010;C;77", "yours;gone", "JB0 019;Z;27"});
        ADD_FAILURE() << "an index the catalogue lacks is named";
    } catch (const CompareError &e) {
        EXPECT_EQ(e.message(), "The catalogue has no index \u201cJB9 999\u201d.");
    }
    EXPECT_EQ(shown(again), (std::vector<std::string>{"JB3 010 C", "gone  (yours) missing"}));
    EXPECT_EQ(ComparisonTexts(again), (std::vector<std::string>{"JB3 010;C;", "yours;gone"}));
}

// A speed typed keeps the unit it was typed in when the Gearboxes page
// changes its unit, and the status says so; with no speed typed the unit follows.
TEST(WindowFindUnit, TypedSpeedsKeepTheirUnit) {
    const Replayed run = replay("type Find_Speed_5 110\ntype Find_Rpm_5 2900\ndump find\n"
                                "select RadioGroup_km_h_m_s 2\ndump find\n"
                                "type Find_Speed_5 \"\"\ntype Find_Rpm_5 \"\"\n"
                                "select RadioGroup_km_h_m_s 0\ndump find\n"
                                "click Button_Find_Clear\nselect RadioGroup_km_h_m_s 2\n"
                                "dump find\n");
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 4U);
    const json &before = run.lines[0], &after = run.lines[1];
    EXPECT_EQ(after["Find_Unit"]["text"], "km/h");
    EXPECT_EQ(after["Find_Results"]["rows"], before["Find_Results"]["rows"]);
    const std::string status = after["Find_Status"];
    EXPECT_NE(status.find("The speeds typed stay in km/h; the Gearboxes page shows mph."),
              std::string::npos)
        << status;
    // The unit stays the user's own, without a note once the page agrees...
    EXPECT_EQ(run.lines[2]["Find_Unit"]["text"], "km/h");
    EXPECT_EQ(run.lines[2]["Find_Status"].get<std::string>().find("stay in"), std::string::npos);
    // ... and follows the page again after Clear.
    EXPECT_EQ(run.lines[3]["Find_Unit"]["text"], "mph");
}

// A speed typed without its engine speed is named while the status asks
// for an index or readings.
TEST(WindowFindHalfTyped, SpeedWithoutItsRpmIsNamed) {
    Window window;
    window.catalogue.DecimalSeparator = '.';
    window.Start();
    TypeText(window, "Find_Speed_5", "110");
    EXPECT_EQ(window.find.halfTyped(), "5th: give the engine speed as well.");
    TypeText(window, "Find_Index", "jb3");
    EXPECT_EQ(window.find.status(), "5th: give the engine speed as well.");
    EXPECT_EQ(window.find.halfTyped(), "");
    TypeText(window, "Find_Rpm_5", "2900");
    EXPECT_EQ(window.find.halfTyped(), "");
}

// An unreadable file stays as it is until a new one is started.
TEST(WindowReplayOwn, UnreadableFileKeptAside) {
    TempFolder folder;
    const std::string broken = "{\"format\": \"drivolan gearboxes\", \"gear";
    TempFolder::write(folder.path() / "gearboxes.json", broken);
    const Replayed run =
        replay("dump compare\nclick Button_Store_New_File\ndump compare\n", folder.path());
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 2U);
    EXPECT_EQ(run.lines[0]["Button_Store_New_File"], true);
    EXPECT_NE(run.lines[0]["Label_Store_Problem"].get<std::string>().find("not valid JSON"),
              std::string::npos);
    EXPECT_EQ(run.lines[1]["Button_Store_New_File"], false);
    EXPECT_NE(run.lines[1]["Label_Store_Problem"].get<std::string>().find("kept as"),
              std::string::npos);
    EXPECT_EQ(TempFolder::read(folder.path() / "gearboxes.json.unreadable-1"), broken);
}

// Engines and cars in a data folder: saved under their names, picked back
// into the fields, deleted; the data folder's file holds what the page shows.
TEST(WindowReplayPerform, EnginesAndCarsKept) {
    TempFolder folder;
    const Replayed run = replay("type Edit_Power_kW 55\ntype Edit_Power_rpm 5500\n"
                                "type Combo_Engine_Name \"1.4 55 kW\"\nclick Button_Save_Engine\n"
                                "type Edit_Mass 1000\ntype Combo_Car_Name Clio\n"
                                "click Button_Save_Car\ntype Edit_Power_kW 60\ndump perform\n"
                                "pick Combo_Engine_Name \"1.4 55 kW\"\ndump perform\n"
                                "click Button_Delete_Car\nclick Button_Delete_Car\ndump perform\n",
                                folder.path());
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 4U);
    EXPECT_EQ(run.lines[0]["engines"], json({"1.4 55 kW"}));
    EXPECT_EQ(run.lines[0]["cars"], json({"Clio"}));
    EXPECT_EQ(run.lines[1]["inputs"]["Edit_Power_kW"], "55");
    EXPECT_EQ(run.lines[1]["Combo_Engine_Name"], "1.4 55 kW");
    EXPECT_EQ(run.lines[2], json({{"error", "there is no car named \"Clio\""}}));
    EXPECT_EQ(run.lines[3]["cars"], json::array());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "engines.json"));
    EXPECT_EQ(json::parse(TempFolder::read(folder.path() / "cars.json"))["cars"], json::array());
}

// A car saved while tyre A has a measured circumference (here in inches)
// keeps it, in mm: picked once the measurement is gone, it gives the very
// figures it gave when saved, until its tyre is changed.
TEST(WindowReplayPerform, CarKeepsTheMeasuredCircumferenceOfItsTyre) {
    TempFolder folder;
    const Replayed run = replay("type Edit_Power_kW 55\ntype Edit_Power_rpm 5500\n"
                                "type Edit_Peak_Torque_Nm 140\ntype Edit_Peak_Torque_rpm 3000\n"
                                "type Edit_Mass 1000\ntype Edit_CdA 0.65\n"
                                "page PageControl2 TabSheet_Gear_Chart\n"
                                "select RadioGroup_cm_in_mm 1\ntype Edit_Circumference_A 70.5\n"
                                "dump perform\n"
                                "type Combo_Car_Name Clio\nclick Button_Save_Car\n"
                                "type Edit_Circumference_A \"\"\ndump perform\n"
                                "pick Combo_Car_Name Clio\ndump perform\n"
                                "type Edit_Tyre \"195/50 R15\"\ndump perform\n",
                                folder.path());
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 4U);
    const json &measured = run.lines[0], &nominal = run.lines[1], &picked = run.lines[2],
               &retyred = run.lines[3];
    ASSERT_TRUE(measured["figures"][0]["t_0_100_s"].is_number()) << measured.dump();
    EXPECT_EQ(measured["inputs"]["default_circumference"], "70.5 in");
    EXPECT_EQ(json::parse(TempFolder::read(folder.path() / "cars.json"))["cars"][0],
              json::parse(R"({"name": "Clio", "mass": "1000", "cda": "0.65",)"
                          R"( "circumference": "1790.7"})"));
    EXPECT_NE(nominal["figures"], measured["figures"]);
    EXPECT_FALSE(nominal["inputs"].contains("default_circumference"));
    // 70.5 in is 1790.7 mm exactly: the same figures to the last bit.
    EXPECT_EQ(picked["figures"], measured["figures"]);
    EXPECT_EQ(picked["inputs"]["car_circumference"], "1790.7");
    EXPECT_NE(picked["status"].get<std::string>().find(
                  "rolling circumference 179.07 cm measured (1790.7 mm, kept with the car)."),
              std::string::npos)
        << picked["status"];
    // A tyre typed is the car's tyre now: its own circumference.
    EXPECT_FALSE(retyred["inputs"].contains("car_circumference"));
    EXPECT_EQ(retyred["figures"], nominal["figures"]);
}

// The own gearboxes of the data folder are ranked beside the catalogue.
TEST(WindowReplayPerform, OwnGearboxesRanked) {
    TempFolder folder;
    keepOwn(folder.path(),
            {Gearbox{.name = "mine", .gears = {"3.5", "2", "1.3", "1", "0.8"}, .finalDrive = "4"}});
    const Replayed run = replay("type Edit_Torque \"1000:80,3000:130,6000:100\"\n"
                                "type Edit_Mass 1000\ntype Edit_CdA 0.65\n"
                                "type Edit_Rank_Family JB1\nclick Button_Rank\ndump perform\n",
                                folder.path());
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 1U);
    bool mine = false;
    for (const json &row : run.lines[0]["Table_Ranking"]["rows"])
        mine = mine || row[1] == "mine (own)";
    EXPECT_FALSE(mine); // own gearboxes of no family stay out of a family's ranking
    const Replayed all = replay("type Edit_Torque \"1000:80,3000:130,6000:100\"\n"
                                "type Edit_Mass 1000\ntype Edit_CdA 0.65\ntype Edit_Rank_Gears 5\n"
                                "click Button_Rank\ndump perform\n",
                                folder.path());
    ASSERT_EQ(all.lines.size(), 1U);
    for (const json &row : all.lines[0]["Table_Ranking"]["rows"])
        mine = mine || row[1] == "mine (own)";
    EXPECT_TRUE(mine);
}

} // namespace
} // namespace drivolan

namespace drivolan {
namespace {

// The catalogue's dump without the focus, which the typing moves.
json withoutFocus(json dump) {
    dump.erase("focus");
    return dump;
}

// A circumference measured for tyre A goes to the Compare page, the Find
// page's measurements (while its tyre follows tyre A) and the Performance
// page's blank tyre; the catalogue's arithmetic stays as it was, and so do
// the pages once the field is emptied again.
TEST(WindowMeasured, UsedWhereTyreAIsFollowed) {
    const char *readings = "page PageControl1 TabSheet_Find_Gearbox\n"
                           "type Find_Speed_4 100\n"
                           "type Find_Rpm_4 3000\n"
                           "page PageControl1 TabSheet_Gearboxes\n"
                           "page PageControl2 TabSheet_Gear_Chart\n";
    const Replayed run =
        replay(std::string(readings) + "dump\ndump find\ndump perform\ndump compare\ndump tyres\n"
                                       "type Edit_Circumference_A 1790\n"
                                       "dump\ndump find\ndump perform\ndump compare\ndump tyres\n"
                                       "type Edit_Circumference_A \"\"\n"
                                       "dump\ndump find\ndump perform\ndump compare\ndump tyres\n"
                                       "type Edit_Circumference_A 1790\n"
                                       "type Find_Tyre \"205/55 R16\"\n"
                                       "dump find\n");
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 16U);
    const json *before = &run.lines[0], *measured = &run.lines[5], *after = &run.lines[10];
    EXPECT_EQ(withoutFocus(measured[0]), withoutFocus(before[0]));
    EXPECT_EQ(withoutFocus(after[0]), withoutFocus(before[0]));
    for (int page = 1; page < 5; ++page)
        EXPECT_EQ(after[page], before[page]) << page;
    // Find: the measurement's overall ratio is worked out on 1790 mm.
    EXPECT_FALSE(before[1].contains("Find_Circumference"));
    EXPECT_EQ(measured[1]["Find_Circumference"], "1790 mm");
    EXPECT_NE(measured[1]["Find_Results"], before[1]["Find_Results"]);
    // Performance: the blank tyre takes it.
    EXPECT_FALSE(before[2]["inputs"].contains("default_circumference"));
    EXPECT_EQ(measured[2]["inputs"]["default_circumference"], "1790 mm");
    // Compare: the field, the chart's tyre, the check marked measured.
    EXPECT_FALSE(before[3].contains("Edit_Circumference_A"));
    EXPECT_EQ(measured[3]["Edit_Circumference_A"], "1790");
    EXPECT_EQ(measured[3]["Chart_Gear"]["tyreA"], "195/50 R15, measured 1790 mm");
    EXPECT_EQ(measured[3]["Table_Speedometer"]["rows"][0][1], "179 cm measured");
    EXPECT_EQ(measured[4]["Table_Odometer"]["headers"][0], "Odometer (A measured)");
    // The list of sizes compares sizes: the same with or without it.
    EXPECT_EQ(measured[4]["Table_Tyre_Sizes"], before[4]["Table_Tyre_Sizes"]);
    // A tyre typed on the Find page is its own: the measured one is not taken.
    EXPECT_FALSE(run.lines[15].contains("Find_Circumference"));
}

TEST(WindowTyres, OdometerSizesAndShiftSpeeds) {
    const Replayed run = replay("type Width_2 205\ntype Profile_2 55\ntype Wheel_2 16\n"
                                "page PageControl2 TabSheet_Gear_Chart\n"
                                "dump tyres\n"
                                "type Edit_Odometer_Distance 500\n"
                                "type Edit_Shift_Speeds \"1=5500 9=1\"\n"
                                "type Edit_Circumference_B 12\n"
                                "dump tyres\ndump compare\n"
                                "type Edit_Odometer_Distance 0\n"
                                "dump tyres\n");
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.lines.size(), 4U);
    const json &first = run.lines[0];
    // 10,000 km shown are 10970.3 km driven on 205/55 R16 (+9.70 %).
    EXPECT_EQ(first["Table_Odometer"]["rows"],
              json::parse(R"([["Over a distance shown","10000 km","10970.3 km"],)"
                          R"(["Over a distance driven","9115.5 km","10000 km"]])"));
    EXPECT_EQ(first["Label_Tyre_Sizes"], "Sizes within 3 % of tyre A 195/50 R15 (176.03 cm): 232");
    EXPECT_EQ(first["Table_Tyre_Sizes"]["rows"][2],
              json::parse(R"(["245/45 R14","176.06 cm","+0.02 %","50 km/h","90 km/h",)"
                          R"("130 km/h","within 1 %","low"])"));
    EXPECT_EQ(first["Label_Speedometer_Law"], kSpeedometerLawNote);
    EXPECT_EQ(run.lines[1]["Table_Odometer"]["rows"][0][2], "548.5 km");
    const json &compare = run.lines[2];
    EXPECT_EQ(compare["Edit_Shift_Speeds"], "1=5500 9=1");
    EXPECT_NE(compare["Label_Shift_Speeds_Note"].get<std::string>().find("Not read: 9=1"),
              std::string::npos);
    // 5500 rpm in first (41/11) is 3021 rpm in second (43/21).
    EXPECT_EQ(compare["Chart_Gear"]["rows"][0]["upshifts"][0], json::parse("[1,2,3021]"));
    EXPECT_EQ(compare["Label_Circumference_Note"],
              "Tyre B: '12' is not a measured rolling circumference: give a length in mm "
              "from 1000 to 4000.");
    EXPECT_NE(run.lines[3]["Label_Odometer_Note"].get<std::string>().find("'0' is not a distance"),
              std::string::npos);
    EXPECT_EQ(run.lines[3]["Table_Odometer"]["rows"][0][1], "10000 km");
}

} // namespace
} // namespace drivolan
