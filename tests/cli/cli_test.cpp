// drivolan-cli from the outside: replay scripts with expected dump fields,
// show in its three formats, and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "cli_run.h"
#include "core/entries.h"
#include "temp_folder.h"

namespace {

using nlohmann::json;

using drivolan::testing_support::cli;
using drivolan::testing_support::CliRun;

// Parses each output line as a JSON document of its own, so the size of the result is the number
// of dumps and error lines printed. The newline at the very end adds no element, but a blank line
// or plain text in between makes json::parse throw, which fails the calling test.
std::vector<json> lines(const std::string &out) {
    std::vector<json> parsed;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        parsed.push_back(json::parse(line));
    return parsed;
}

// No command comes before the dump, so these values are the state the program starts in. Other
// tests lean on it: the replay cases below that pick nothing still see X53 in the heading cell.
TEST(Replay, StartUpDump) {
    const CliRun run = cli("replay", "dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const json dump = lines(run.out).at(0);
    EXPECT_EQ(dump["focus"], "PageControl1");
    EXPECT_EQ(dump["ComboBox_Models"]["text"], "X53 - RENAULT 19");
    EXPECT_EQ(dump["ComboBox_Models"]["items"].size(), 8U);
    EXPECT_EQ(dump["ComboBox_Vehicle_Gearbox"]["items"][3], "RENAULT Sport Models");
    // Two heading rows plus one row for each index: 34 + 2 = 36, with the 34 also named in
    // Label_Gearbox_Model below.
    EXPECT_EQ(dump["G"]["RowCount"], 36);
    // Cells is addressed as [row][column] and holds more rows than RowCount counts, so a test can
    // also look at the rows after the last index.
    EXPECT_EQ(dump["G"]["Cells"].size(), 257U);
    EXPECT_EQ(dump["G"]["Cells"][0].size(), 34U);
    EXPECT_EQ(dump["G"]["Cells"][0][0], "X53");
    EXPECT_EQ(dump["Gear_View"].size(), 256U);
    EXPECT_EQ(dump["Gear_View"][0].size(), 21U);
    EXPECT_EQ(dump["Label_Gearbox_Model"], "Vehicle: X53,   Indexes: 34");
    EXPECT_EQ(dump["Rolling_Circumference"], "176.03 cm.");
    EXPECT_EQ(dump["Rolling_Circumference_3"], "");
    EXPECT_EQ(dump["RadioGroup_Sort"], 1);
    EXPECT_EQ(dump["CheckBox_Default_Tire_Size"], true);
    EXPECT_EQ(dump["ListBox_Select_Gearbox"], 6);
    EXPECT_EQ(dump["Image"], "Image_JBX_JCX");
    EXPECT_EQ(dump["Colors"],
              json({{"skin", "#A6CAF0"}, {"grid_skin", "#A6CAF0"}, {"skin_text", "#000000"}}));
    EXPECT_EQ(dump["GridLineWidth"], 0);
    EXPECT_EQ(dump["PageControl2"], "TabSheet_Gear_Ratios");
}

// A script, and the fields that its last dump must show.
struct ReplayCase {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits and underscores.
    const char *name;
    std::string script;
    // The JSON type counts in the comparison: a RowCount is the number 33, while an edit field
    // such as Width is the text "185", and the two kinds never compare equal.
    std::vector<std::pair<std::string, json>> fields; // JSON pointer, value
};

class ReplayScript : public testing::TestWithParam<ReplayCase> {};

// The final dump is appended here, so a case lists only the steps that lead to its state. The
// status is checked first because back() needs at least one parsed line. The dump is const and
// reading it creates no missing member, so each pointer has to name a field that the dump holds.
TEST_P(ReplayScript, EndsInTheExpectedState) {
    const CliRun run = cli("replay", GetParam().script + "\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const json dump = lines(run.out).back();
    for (const auto &[pointer, want] : GetParam().fields)
        EXPECT_EQ(dump[json::json_pointer(pointer)], want) << pointer;
}

// In /G/Cells/2/3 the 2 is the first row under the two headings and the 3 is the first gear. For
// JB0 000 the absolute ratio there is the gear's 3.545 times the final drive of 3.867 in column 9:
// 13.7085, shown as 13.71. The escape case passes two layers: the script receives a\"b\\c between
// its quotes and the field then holds a"b\c. That text is no entry of the list, and the heading
// cell stays at X53. In the comma case 57,6 cm is the 15 inch rim, 38.1 cm, plus twice 50 % of
// 19.5 cm.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ReplayScript,
    testing::Values(
        ReplayCase{"JB0InAbsoluteRatio",
                   "pick ComboBox_Vehicle_Gearbox \"RENAULT Gearbox Models\"\n"
                   "pick ComboBox_Models \"JB0 - 4 Gears\"\n"
                   "select RadioGroup_GearRatio_GearRatioNumber 2",
                   {{"/G/RowCount", 33},
                    {"/G/Cells/2/1", "JB0 000"},
                    {"/G/Cells/2/3", "13.71"},
                    {"/G/Cells/2/9", "3.867"},
                    {"/focus", "RadioGroup_GearRatio_GearRatioNumber"},
                    {"/Width", "185"}}},
        ReplayCase{"QuotedTextKeepsItsBlanks",
                   "type rpm \" 2000 \"",
                   {{"/rpm", " 2000 "}, {"/G/Cells/2/32", " 2000 "}, {"/focus", "rpm"}}},
        ReplayCase{"EscapesInQuotedText",
                   "type ComboBox_Models \"a\\\"b\\\\c\"",
                   {{"/ComboBox_Models/text", "a\"b\\c"}, {"/G/Cells/0/0", "X53"}}},
        ReplayCase{"CaptionPanelDoesNotTakeTheFocus",
                   "focus G\nclick Panel_Descending",
                   {{"/focus", "G"}, {"/RadioGroup_AD", 1}, {"/G/Cells/2/1", "JC5 002"}}},
        ReplayCase{"PagesAndTheList",
                   "page PageControl2 TabSheet_Lubricants_Capacity\n"
                   "select ListBox_Select_Gearbox 16",
                   {{"/PageControl2", "TabSheet_Lubricants_Capacity"},
                    {"/Image", "Image_UN5"},
                    {"/focus", "ListBox_Select_Gearbox"}}},
        ReplayCase{"CommaSeparator",
                   "separator ,\nclick BitBtn_Calculate",
                   {{"/G/Cells/2/3", "3,727"}, {"/Tire_Diameter", "57,6 cm."}}},
        ReplayCase{"CommentsAndBlankLines",
                   "# a comment\n\n   \nclick CheckBox_Grid",
                   {{"/GridLineWidth", 1}, {"/CheckBox_Grid", true}}}),
    [](const auto &info) { return info.param.name; });

// A value that a control's handler rejects is output, not a script error: it prints one JSON
// object to standard output and the status stays 0. Four script lines give three output lines,
// since the pick between the two errors succeeds and prints nothing. Compare ReplayRefuses, where
// the script itself is wrong and the run stops.
TEST(Replay, HandlerErrorsPrintOneLineAndTheScriptGoesOn) {
    const CliRun run = cli("replay", "type rpm 19x\npick rpm 3000\ntype Width \"\"\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 3U);
    EXPECT_EQ(out[0], json({{"error", "'19x' is not a valid floating point value."}}));
    EXPECT_EQ(out[1], json({{"error", "'' is not a valid floating point value."}}));
    // The pick that followed the first error took effect, so the rejected 19x did not block the
    // field.
    EXPECT_EQ(out[2]["rpm"], "3000");
}

struct ScriptErrorCase {
    const char *name;
    std::string script;
};

class ReplayRefuses : public testing::TestWithParam<ScriptErrorCase> {};

// The wrong line stands between two dumps. Exactly one line of output shows both halves of the
// rule: what came before the error is kept, and nothing after it runs.
TEST_P(ReplayRefuses, WithStatus2NamingTheLine) {
    const CliRun run = cli("replay", "dump\n" + GetParam().script + "\ndump\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
    EXPECT_EQ(lines(run.out).size(), 1U);
}

// Several cases differ from an accepted command in one detail only. "pick" needs an item of the
// list, so 196 is refused, whereas "type" takes free text. In BadEscape the script receives a
// backslash and an n, while the accepted escapes tested above are the quote and the backslash.
// BadQuote opens a quote that the line never closes.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayRefuses,
    testing::Values(ScriptErrorCase{"UnknownVerb", "press BitBtn_Exit"},
                    ScriptErrorCase{"UnknownControl", "click BitBtn_Nothing"},
                    ScriptErrorCase{"ItemNotListed", "pick Width 196"},
                    ScriptErrorCase{"IndexOutOfRange", "select RadioGroup_Sort 15"},
                    ScriptErrorCase{"NotANumber", "select RadioGroup_Sort one"},
                    ScriptErrorCase{"HiddenPage", "page PageControl2 TabSheet2"},
                    ScriptErrorCase{"BadQuote", "type rpm \"3000"},
                    ScriptErrorCase{"BadEscape", "type rpm \"\\n\""},
                    ScriptErrorCase{"MissingArgument", "type rpm"},
                    ScriptErrorCase{"LabelsTakeNoFocus", "focus Label_A"}),
    [](const auto &info) { return info.param.name; });

// The dump after the exit button prints nothing and is no error either: closing the window ends
// the replay with status 0.
TEST(Replay, ExitClosesTheWindow) {
    const CliRun run = cli("replay", "click BitBtn_Exit\ndump\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

// A whole find-then-compare session scripted from the command line, with
// the user's own gearboxes in a data folder: each page dumped on request.
TEST(Replay, FindThenCompareSession) {
    const drivolan::TempFolder folder;
    // Four dumps come out, in this order: the search by index, the search by ratios, the
    // comparison, and the whole window. Find_Index is emptied before the ratios are typed, so that
    // the second search does not stay narrowed to jb3-010. Each add-compare takes row 0 of the
    // results as they stand at that moment.
    const std::string script = "page PageControl1 TabSheet_Find_Gearbox\n"
                               "type Find_Index jb3-010\n"
                               "dump find\n"
                               "add-compare Find_Results 0\n"
                               "type Find_Index \"\"\n"
                               "type Find_Ratio_1 3.727\n"
                               "type Find_Final 3.867\n"
                               "dump find\n"
                               "add-compare Find_Results 0\n"
                               "open-found 0\n"
                               "page PageControl2 TabSheet_Gear_Chart\n"
                               "select List_Compare 1\n"
                               "click Button_Compare_Up\n"
                               "type Edit_Road_Speeds \"60 100\"\n"
                               "dump compare\n"
                               "dump\n";
    // The separator is given outright because the script types 3.727 and 3.867 with a point.
    const CliRun run =
        cli("replay --decimal-separator . --data-dir " + folder.path().string(), script);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> out = lines(run.out);
    ASSERT_EQ(out.size(), 4U) << run.out;
    // The search ignores case and takes the hyphen for the blank: jb3-010 finds JB3 010.
    EXPECT_EQ(out[0]["Find_Results"]["rows"][0][0], "JB3 010");
    EXPECT_EQ(out[1]["Find_Ratio_1"]["error"], "");
    // The test does not fix which index the ratios find first; it takes the name from the dump and
    // follows it through the later pages.
    const std::string found = out[1]["Find_Results"]["rows"][0][0];
    // JB3 010 was added first and the found index second, at position 1. Button_Compare_Up then
    // moved the selected second one to the top.
    EXPECT_EQ(out[2]["List_Compare"]["items"], json({found, "JB3 010"}));
    // The first speed typed into Edit_Road_Speeds, 60, gives its name to this column.
    EXPECT_EQ(out[2]["Table_Drive_Figures"]["headers"][6], "rpm at 60 km/h");
    EXPECT_EQ(out[2]["Chart_Gear"]["rows"].size(), 2U);
    EXPECT_EQ(out[3]["PageControl2"], "TabSheet_Gear_Chart");
    EXPECT_EQ(out[3]["focus"], "Edit_Road_Speeds");
    // The catalogue shows the found gearbox's family.
    EXPECT_EQ(out[3]["ComboBox_Models"]["text"].get<std::string>().substr(0, 3),
              found.substr(0, 3));
}

// The rows are split at the line feed alone while the CSV ends its lines with CR LF, so each row
// keeps a \r that the expected text must carry. The 33 rows are two headings and 31 indexes, the
// same as RowCount for JB0 in the replay case.
TEST(Show, CsvOfJB0) {
    const CliRun run = cli("show JB0 --format csv");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream in(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 33U);
    EXPECT_EQ(rows[0], "JB0,,,,,,,,,1-st,,,2-nd,,,3-rd,,,4-th,,,5-th,,,6-st,,\r");
    EXPECT_EQ(rows[1], ",,1-st,2-nd,3-rd,4-th,5-th,6-st,Final,A,B,Diff.,A,B,Diff.,A,B,Diff.,A,B,"
                       "Diff.,A,B,Diff.,A,B,Diff.\r");
    // The cut at 40 characters falls inside the final drive, 3.867. The two empty fields before it
    // are the fifth and sixth gears, which this four-speed gearbox lacks.
    EXPECT_EQ(rows[2].substr(0, 40), " A ,JB0 000,3.545,2.062,1.32,0.903,,,3.8");
}

TEST(Show, OptionsAndFormats) {
    const CliRun text = cli("show \"X57 - RENAULT Clio\" --default-tyre --speed mph --length in");
    ASSERT_EQ(text.status, 0) << text.err;
    // rfind with position 0 can match only at the start of the text, so the label has to be the
    // very first output line.
    EXPECT_EQ(text.out.rfind("Vehicle: X57,   Indexes: 13\n", 0), 0U);
    EXPECT_NE(text.out.find("22.74 in."), std::string::npos) << text.out;

    // Sets the options that mirror the window's controls in one call and reads them back from the
    // JSON. The two tyres are spelled with and without a blank before the R, and the entry is
    // given in lower case.
    const CliRun shown =
        cli("show jb3 --tyre-a \"205/55 R15\" --tyre-b 195/50R15 --sort \"1-st Gear "
            "Speed\" --descending --decimal-separator , --format json");
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto dump = nlohmann::json::parse(shown.out);
    EXPECT_EQ(dump["Width"], "205");
    EXPECT_EQ(dump["Profile_2"], "50");
    EXPECT_EQ(dump["RadioGroup_Sort"], 3);
    EXPECT_EQ(dump["RadioGroup_AD"], 1);
    // 205/55 R15: the rim is 15 × 2.54 = 38.1 cm and the two side walls are 2 × 0.55 × 20.5 =
    // 22.55 cm, together 60.65, printed with the comma asked for.
    EXPECT_EQ(dump["Tire_Diameter"], "60,65 cm.");
    EXPECT_EQ(dump["G"]["RowCount"], 113);
}

// The picture comes from a module that the program loads beside it.
TEST(Chart, WritesAPngPicture) {
#ifndef DRIVOLAN_CHART_MODULE
    // The skip returns from the test, so the lines below are still compiled in such a build but do
    // not run.
    GTEST_SKIP() << "built without the window, so without the picture module";
#endif
    const drivolan::testing_support::TempFolder folder;
    const std::string path = folder.file("chart.png");
    const CliRun run = cli("chart JB0 \"JB0 000\" --format png --output " + path);
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream picture(path, std::ios::binary);
    // The eight bytes that open every PNG file. The string starts out as zero bytes, so a missing
    // or shorter file fails the comparison.
    std::string signature(8, '\0');
    picture.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

// Status 2 stands for a command line that cannot be accepted: an unknown entry, unit, sort number
// or command, or a tyre without its profile and rim. Status 1 is for a calculation that fails
// after the arguments were accepted.
TEST(Show, ExitStatuses) {
    const CliRun unknown = cli("show X99");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("X99"), std::string::npos);
    EXPECT_EQ(cli("show X53 --speed furlongs").status, 2);
    EXPECT_EQ(cli("show X53 --sort 15").status, 2);
    EXPECT_EQ(cli("show X53 --tyre-a 195").status, 2);
    EXPECT_EQ(cli("frobnicate").status, 2);
    // 1e30 is a well-formed number, so it passes the reading of the options and fails only in the
    // calculation.
    const CliRun bad = cli("show X53 --rpm 1e30");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Invalid floating point operation.\n");
    EXPECT_EQ(cli("list").out.substr(0, 32), "RENAULT Models\n  X40 - RENAULT 5");
}

} // namespace

namespace {

// Loads every entry of every category as a user picks it and checks what the
// window shows: the row count, both labels, and the first and last index under
// the start-up order ("Model, Index", ascending), which are the smallest and
// the largest index text of the entry's table.
TEST(Replay, EveryEntryOfEveryCategory) {
    const drivolan::GearTables &tables = drivolan::BuiltInCatalogue();
    // One script loads all entries in a single run, which spares a process for each. Dump i is
    // compared with kEntries[i] below, so the categories have to list their entries in the order
    // of kEntries.
    std::string script;
    for (const drivolan::Category &category : drivolan::kCategories) {
        script += "pick ComboBox_Vehicle_Gearbox \"" + std::string(category.text) + "\"\n";
        for (const drivolan::Entry &entry : category.entries)
            script += "pick ComboBox_Models \"" + std::string(entry.listEntry) + "\"\ndump\n";
    }
    const CliRun run = cli("replay", script);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto dumps = lines(run.out);
    // Has to stop the test on a mismatch, because the loop indexes kEntries by the position of the
    // dump.
    ASSERT_EQ(dumps.size(), drivolan::kEntries.size());
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        const drivolan::Entry &entry = drivolan::kEntries[i];
        const json &dump = dumps[i];
        SCOPED_TRACE(std::string(entry.listEntry));
        const int n = entry.N;
        EXPECT_EQ(dump["G"]["RowCount"], n + 2);
        const std::string count = ",   Indexes: " + std::to_string(n);
        // Entries with T equal to 1 are labelled as gearbox models and show a lubricant capacity;
        // the others are labelled as vehicles and leave that label empty.
        if (entry.T == 1) {
            EXPECT_EQ(dump["Label_Gearbox_Model"],
                      "Gearbox Model: " + std::string(entry.GIndex) + count);
            EXPECT_EQ(dump["Label_Lubricant_Capacity"],
                      "Lubricant Capacity: " + std::string(entry.GCapacity) + " l");
        } else {
            EXPECT_EQ(dump["Label_Gearbox_Model"], "Vehicle: " + std::string(entry.GIndex) + count);
            EXPECT_EQ(dump["Label_Lubricant_Capacity"], "");
        }
        EXPECT_EQ(dump["G"]["Cells"][0][0], entry.GIndex);
        std::vector<std::string> indexes;
        const drivolan::GearString &table = drivolan::table(tables, entry.table);
        // The running number is the second argument of at() and starts at 1, the reverse of the
        // [row][column] order of Cells.
        for (int r = 1; r <= n; ++r)
            indexes.push_back(table.at(1, r));
        // With n indexes the grid fills rows 2 to n + 1; for n = 34 the smallest is in row 2, the
        // largest in row 35, and row 36 must be blank, so nothing is left from a longer table
        // picked earlier. Both sides compare as plain text. The entry needs at least one index,
        // since an empty list has no minimum to read.
        EXPECT_EQ(dump["G"]["Cells"][2][1], *std::min_element(indexes.begin(), indexes.end()));
        EXPECT_EQ(dump["G"]["Cells"][n + 1][1], *std::max_element(indexes.begin(), indexes.end()));
        EXPECT_EQ(dump["G"]["Cells"][n + 2][1], "");
    }
}

} // namespace

// The help of each level names what a user types: the command word at the
// top, the positional by its meaning.
TEST(Help, UsageLinesNameWhatToType) {
    // `has` must occur somewhere in the help and `hasNot` nowhere in it.
    struct Case {
        const char *arguments;
        const char *has;
        const char *hasNot;
    };
    for (const Case &c : {Case{"--help", "Usage: drivolan-cli [OPTIONS] COMMAND [ARGS]...", "[]"},
                          Case{"find --help", "  INDEX TEXT ", "TEXT TEXT"},
                          Case{"show --help", "Usage: drivolan-cli show [OPTIONS] ENTRY", "[]"}}) {
        const CliRun run = cli(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        EXPECT_NE(run.out.find(c.has), std::string::npos) << c.arguments << '\n' << run.out;
        EXPECT_EQ(run.out.find(c.hasNot), std::string::npos) << c.arguments << '\n' << run.out;
    }
}

// `tyres` in its three formats, and what it refuses.
TEST(Tyres, ListsSizesWithinTheTolerance) {
    const CliRun json = cli("tyres 195/50R15 --rim 16 --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    // The local variable json hides the alias of that name, hence the full type.
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["rolling_circumference"], "176.03 cm");
    EXPECT_EQ(doc["sizes"].size(), 34U);
    EXPECT_EQ(doc["sizes"][0]["size"], "155/55 R16");
    EXPECT_EQ(doc["sizes"][0]["difference"], "+0.15 %");
    // The first of the speeds is 50: 0.15 % more makes 50.075, shown as 50.1.
    EXPECT_EQ(doc["sizes"][0]["true_speeds"][0]["true"], "50.1");

    const CliRun csv = cli("tyres 205/55R16 --tolerance 1 --width 195 --format csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")),
              "size,rolling_circumference,difference_percent,true_speed_at_50,true_speed_at_90,"
              "true_speed_at_130,speedometer,verdict");

    // The separator works in both directions: it reads the tolerance 2,5 and prints it. The size
    // comes back in the catalogue's spelling, with a blank before the R.
    const CliRun text = cli("tyres 195/50R15 --tolerance 2,5 --decimal-separator ,");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Sizes within 2,5 % of 195/50 R15"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("never low"), std::string::npos);

    // A malformed size, a tolerance that is too large, one that is no number, and no size at all.
    // Each leaves standard output empty, so a program reading from a pipe gets no partial table.
    for (const char *bad : {"tyres 195x50", "tyres 195/50R15 --tolerance 25",
                            "tyres 195/50R15 --tolerance abc", "tyres"}) {
        const CliRun run = cli(bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_TRUE(run.out.empty()) << bad;
    }
}
