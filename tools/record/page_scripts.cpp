// The record's scripts of the Find Gearbox, Compare Gearboxes and Performance
// pages: lookups in every spelling, ratio and measurement searches, the
// comparison filled, reordered and emptied, the user's own gearboxes of a data
// folder, unit, tyre and separator changes, seeded random sequences over every
// control of the Find and Compare pages; an engine and a car with the
// comparison's gearboxes, the fields' messages, rankings of a family of the
// catalogue, engines and cars kept. The Performance page's figures are
// dumped rounded as the page shows them, so that they are the same on every
// processor.
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "app/window.h"
#include "scripts.h"

namespace drivolan::record {
namespace {

// Wraps a text in double quotes for a script line. An empty text becomes the two characters "", so
// it still counts as an argument, and a"b becomes "a\"b". Line breaks pass through unchanged, so a
// text must not hold one: it would split the command.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // The backslash is escaped as well as the quote, otherwise a text ending in a backslash
        // would hide the closing quote.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The name goes in bare and the text quoted, so a name must hold no blank while a text may. Typing
// "" is how the scripts empty a field.
std::string type(std::string_view name, std::string_view text) {
    return "type " + std::string(name) + ' ' + quoted(text) + '\n';
}

// Items are quoted because some hold blanks, such as "as typed" or "my JB3 4.21". Picks written
// out by hand below leave the quotes off for plain numbers.
std::string pick(std::string_view name, std::string_view item) {
    return "pick " + std::string(name) + ' ' + quoted(item) + '\n';
}

std::string click(std::string_view name) {
    return "click " + std::string(name) + '\n';
}

std::string select(std::string_view name, int index) {
    return "select " + std::string(name) + ' ' + std::to_string(index) + '\n';
}

// The page commands carry their own line break, so they can be joined straight to the next
// command.
constexpr std::string_view kFindPage = "page PageControl1 TabSheet_Find_Gearbox\n";
constexpr std::string_view kComparePage = "page PageControl2 TabSheet_Gear_Chart\n";

// One script types the fifteen spellings one after the other into the same field, with a dump
// after each. A dump therefore belongs to the spelling just before it, and the empty text in the
// middle shows the field after it has been filled and cleared.
void lookups(std::vector<Script> &out) {
    static const std::string_view spellings[] = {
        "JB3 010", "jb3010", "JB3-010", " jb3 010 ", "Jb3 010", "jb3", "JB3 01",   "JB1",
        "jb",      "PK6",    "x53",     "JB3 0",     "",        "ZZ9", "JB3 010 X"};
    Script s{"pages-find-lookups", std::string(kFindPage), true};
    for (const std::string_view spelling : spellings)
        s.text += type("Find_Index", spelling) + "dump find\n";
    out.push_back(std::move(s));
}

// Two scripts, one by ratios and one by measured speeds. The fields are not reset between dumps,
// so each search adds to the criteria typed before it, and moving a step changes what the later
// dumps show.
void searches(std::vector<Script> &out) {
    Script ratios{"pages-find-ratios", std::string(kFindPage)};
    // 3.727 is the decimal form of 41/11, the first ratio of the JB3 gearbox in
    // OwnGearboxesFile().
    ratios.text += type("Find_Ratio_1", "3.727") + type("Find_Final", "3.867") + "dump find\n";
    // A ratio may also be typed as a pair of tooth counts: 31/39 is about 0.795.
    ratios.text += type("Find_Ratio_5", "31/39") + "dump find\n";
    ratios.text += type("Find_Tolerance", "0.5") + "dump find\n";
    ratios.text += pick("Find_Gears", "5") + pick("Find_Family", "JB1") + "dump find\n";
    // The earlier criteria are set back to "any" or emptied before the overall ratios are typed,
    // otherwise the search would still be narrowed by them. The tolerance of 0.5 is left in place.
    ratios.text += pick("Find_Gears", "any") + pick("Find_Family", "any") +
                   type("Find_Ratio_1", "") + type("Find_Final", "") + type("Find_Ratio_5", "") +
                   type("Find_Overall_4", "4.5") + type("Find_Overall_5", "3.6") + "dump find\n";
    // A text that is no number and a negative tolerance, typed while the two overall ratios are
    // still filled in.
    ratios.text += type("Find_Ratio_2", "2,1x") + type("Find_Tolerance", "-1") + "dump find\n";
    out.push_back(std::move(ratios));

    Script measured{"pages-find-measured", std::string(kFindPage)};
    // A speed without its engine speed comes first, so the dump shows the page with half a
    // measurement. The next step completes the pair for 5th and adds a second pair for 3rd.
    measured.text += type("Find_Speed_5", "110") + "dump find\n";
    measured.text += type("Find_Rpm_5", "2900") + type("Find_Speed_3", "60") +
                     type("Find_Rpm_3", "3000") + "dump find\n";
    measured.text +=
        pick("Find_Speed_Source", "speedometer") + type("Find_Speed_Error", "5") + "dump find\n";
    measured.text += pick("Find_Rpm_Step", "50") + type("Find_Rpm_Error", "2") +
                     click("Find_Tyre_Wear") + "dump find\n";
    measured.text += pick("Find_Unit", "mph") + "dump find\n";
    measured.text += "pick Width 205\npick Profile 55\ndump find\n";
    // The page's own tyre is typed first and the catalogue's Width is changed after it, so the
    // dump shows the two side by side.
    measured.text += type("Find_Tyre", "185/60 R14") + "pick Width 175\ndump find\n";
    measured.text += "select RadioGroup_km_h_m_s 1\nseparator ,\ndump find\n";
    // "177,5" is written with the comma that the step before made the separator. The rounding of
    // engine speeds goes back to "as typed" at the same time.
    measured.text +=
        pick("Find_Rpm_Step", "as typed") + type("Find_Speed_5", "177,5") + "dump find\n";
    out.push_back(std::move(measured));
}

// Four independent scripts: results opened, relatives listed, the comparison's list edited, and
// its figures under changing fields. Each sets up its own state, so none relies on another having
// run.
void comparison(std::vector<Script> &out) {
    Script open{"pages-find-open", std::string(kFindPage)};
    open.text += type("Find_Index", "JB1 023") + "open-found 0\ndump\ndump find\n";
    // The Find page is asked for again before each new lookup, so these steps do not depend on the
    // page open-found left in front. The last lookup selects result 1 and dumps before opening it,
    // which separates the effect of choosing from that of opening.
    open.text += std::string(kFindPage) + type("Find_Index", "jb3010") + "open-found 1\ndump\n" +
                 std::string(kFindPage) + type("Find_Index", "PK6") +
                 "select Find_Results 1\ndump find\nopen-found 1\ndump\n";
    out.push_back(std::move(open));

    // The relatives of a result listed in its place, added to the comparison,
    // and left for a search when a field changes.
    Script relatives{"pages-find-relatives", std::string(kFindPage)};
    relatives.text += type("Find_Index", "JB0 000") + "relatives-found 0\ndump find\n" +
                      "add-compare Find_Results 0 2\ndump compare\n";
    relatives.text += type("Find_Index", "JB1") + "relatives-found 3\ndump find\n" +
                      type("Find_Ratio_5", "31/39") + "dump find\n";
    out.push_back(std::move(relatives));

    // Follows the list from empty, through adding, moving and removing, to cleared, with the empty
    // state dumped at both ends.
    Script set{"pages-compare-set", ""};
    set.text += std::string(kComparePage) + "dump compare\n";
    // Row 3 is added twice on purpose, so that the dump shows what a repeated gearbox does.
    set.text += "add-compare G 3\nadd-compare G 4\nadd-compare G 3\ndump compare\n";
    set.text += std::string(kFindPage) + type("Find_Index", "jb3010") +
                "add-compare Find_Results 0\nadd-compare Find_Results 1\n" +
                type("Find_Index", "JB1 023") + "add-compare Find_Results 0\n" +
                "page PageControl1 TabSheet_Gearboxes\ndump compare\n";
    // Six adds came before, one of them a repeat. Index 4 therefore exists even if the repeat adds
    // nothing, as long as the other five differ: 2 + 2 + 1 = 5 entries.
    set.text += select("List_Compare", 4) + click("Button_Compare_Up") +
                click("Button_Compare_Up") + "dump compare\n";
    // Moving up from index 0 has nowhere to go. The removal follows directly, so the dump shows
    // which entry was still chosen after that.
    set.text += click("Button_Compare_Down") + select("List_Compare", 0) +
                click("Button_Compare_Up") + click("Button_Compare_Remove") + "dump compare\n";
    // Ten more rows, 2 to 11, on top of what is left. Rows 3 and 4 were added before, so the run
    // mixes repeats with new gearboxes.
    for (int row = 2; row < 12; ++row)
        set.text += "add-compare G " + std::to_string(row) + '\n';
    set.text += "dump compare\n" + click("Button_Compare_Clear") + "dump compare\n";
    out.push_back(std::move(set));

    Script figures{"pages-compare-figures", ""};
    figures.text += "add-compare G 2\nadd-compare G 5\n" + std::string(kComparePage);
    figures.text += type("Edit_Road_Speeds", "60 100") + "dump compare\n";
    // Seven plain speeds are followed by 501, 0 and a text that is no number, so one dump covers a
    // long list and its doubtful entries together.
    figures.text += type("Edit_Road_Speeds", "10 20 30 40 50 60 70 501 0 x") + "dump compare\n";
    figures.text += type("Spin_Tolerance", "0.5") + click("CheckBox_Full_Lines") + "dump compare\n";
    // The command is written out here, but the text is the same as type() gives for an empty
    // string: the list of speeds is cleared.
    figures.text += "select RadioGroup_km_h_m_s 2\ntype Edit_Road_Speeds \"\"\ndump compare\n";
    figures.text += "pick Width_2 225\npick Profile_2 45\npick Wheel_2 17\ndump compare\n";
    figures.text += "pick rpm 6000\nseparator ,\ntype Spin_Tolerance 72\ndump compare\n";
    figures.text += "type Wheel_2 x\ndump compare\n";
    // Wheel_2 is put back to 17 before the huge engine speed is typed, so this dump shows one odd
    // value and not two.
    figures.text += "type Wheel_2 17\ntype rpm 1e9\ndump compare\n";
    out.push_back(std::move(figures));
}

// The names picked here must match those in OwnGearboxesFile() letter for letter. Renaming a
// gearbox there means changing these commands too.
void own(std::vector<Script> &out) {
    Script s{"pages-own-gearboxes", "", false, true};
    s.text += "dump compare\n" + pick("ComboBox_Own_Gearboxes", "my JB3 4.21") +
              click("Button_Own_Add") + "add-compare G 2\n" + std::string(kComparePage) +
              "dump compare\n";
    // Two measured pairs, 110 at 3100 rpm in 5th and 90 at 3000 rpm in 4th, are searched while the
    // user's own gearboxes are present.
    s.text += std::string(kFindPage) + type("Find_Speed_5", "110") + type("Find_Rpm_5", "3100") +
              type("Find_Speed_4", "90") + type("Find_Rpm_4", "3000") + "dump find\n";
    // Both pages are dumped after the deletion, since the gearbox could have been showing in the
    // comparison as well as in the search.
    s.text += click("Button_Own_Delete") + "dump compare\ndump find\n";
    // "short box" has four ratios where "my JB3 4.21" has five, so the comparison gets columns of
    // different length.
    s.text +=
        pick("ComboBox_Own_Gearboxes", "short box") + click("Button_Own_Add") + "dump compare\n";
    out.push_back(std::move(s));
}

// Seeded random sequences over the controls of the two pages, with some of
// the catalogue's controls that they follow.
class Random {
public:
    // The standard fixes the output of mt19937_64, so a seed gives the same script with every
    // library.
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Gives 0 to n - 1 from exactly one draw; n must be above zero, as it is the divisor. An added
    // or dropped call shifts every later choice of the same script.
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    // The length comes from the array's type, so a longer table needs no other change here, but it
    // does alter the scripts drawn. The result refers into the table, which is why the tables are
    // static. For a table of rows it is a whole row.
    template <typename T, std::size_t N> const T &of(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

private:
    std::mt19937_64 engine_;
};

// Every action is one the window can perform whatever state it is in, so
// that no script of the record ends early.
std::string randomAction(Random &random) {
    // One pool serves fields of different kinds, so a gear ratio can land in a speed field or a
    // tyre size in a ratio field. Adding, removing or reordering an entry changes the scripts of
    // the existing seeds.
    static const std::string_view texts[] = {
        "",          "jb3",  "JB3 010",     "jb1-02", "3.727", "31/39",      "2,1",
        "4.5",       "110",  "2900",        "3000",   "60",    "x",          "-1",
        "0",         "1e30", "12",          "0.5",    "5",     "195/50 R15", "185/60 R14",
        "195/50 15", "yes",  "speedometer", "100",    " ",     "50 90 110"};
    static const std::string_view tolerances[] = {"0", "0.5", "3", "12", "72", "0.05"};
    // Each row is a box's name and four items. Boxes with fewer choices repeat some, so that a
    // draw of 1 to 4 lands on a real item whatever the row.
    static const std::string_view lists[][5] = {
        {"Find_Gears", "any", "4", "5", "6"},
        {"Find_Family", "any", "JB1", "JB3", "JC5"},
        {"Find_Speed_Source", "GPS", "speedometer", "GPS", "speedometer"},
        {"Find_Rpm_Step", "as typed", "100", "50", "10"},
        {"Find_Unit", "km/h", "m/s", "mph", "km/h"}};
    static const std::string_view buttons[] = {
        "Button_Compare_Up", "Button_Compare_Down", "Button_Compare_Remove", "Button_Compare_Clear",
        "Button_Own_Add",    "Button_Own_Delete",   "CheckBox_Full_Lines",   "Find_Tyre_Wear"};
    // Twelve equal chances: typing into a Find field takes three of them, the other actions one
    // each, the default being reached by 11 alone.
    switch (random.below(12)) {
    case 0:
    case 1:
    case 2: {
        // One draw after the other: the order in which a call's arguments are
        // worked out differs between compilers and processors (the text was
        // drawn first where the record was taken).
        const std::string_view text = random.of(texts);
        // kFindEdits must hold at least 30 entries; those past the thirtieth would not be drawn.
        const std::string_view edit = kFindEdits[static_cast<std::size_t>(random.below(30))].name;
        return type(edit, text);
    }
    case 3: {
        // The row is drawn in a statement of its own, before its item, which keeps the order of
        // the two draws fixed.
        const auto &list = random.of(lists);
        return pick(list[0], list[1 + random.below(4)]);
    }
    case 4:
        return click(random.of(buttons));
    // below(34) gives 0 to 33, so the rows run from 2 to 35. This action writes two commands, so a
    // script can have more lines than actions.
    case 5:
        // A row of X53's 34, and that row of the comparison chosen.
        return "add-compare G " + std::to_string(2 + random.below(34)) + '\n' +
               select("List_Compare", 0);
    case 6: {
        static const std::string_view spellings[] = {"jb3010", "JB3-010", " jb1 023 ",
                                                     "pk",     "JC5 0",   "nd"};
        return type("Find_Index", random.of(spellings));
    }
    // The tolerances have a table of their own holding numbers only. They are written with a point
    // even when an earlier action has switched the separator to a comma.
    case 7:
        return type("Spin_Tolerance", random.of(tolerances));
    case 8:
        return type("Edit_Road_Speeds", random.of(texts));
    case 9: {
        // These are finished commands with their line breaks, returned as they stand. Both
        // separators and two speed units are among them, so a script can switch back as well as
        // away.
        static const char *const catalogue[] = {"pick Width 205\n",
                                                "pick Width_2 225\n",
                                                "select RadioGroup_km_h_m_s 2\n",
                                                "select RadioGroup_km_h_m_s 0\n",
                                                "separator ,\n",
                                                "separator .\n",
                                                "pick rpm 5000\n",
                                                "click Panel_Descending\n",
                                                "select G 7\n",
                                                "page PageControl2 TabSheet_Gear_Chart\n",
                                                "page PageControl2 TabSheet_Gear_Ratios\n",
                                                "focus List_Compare\n"};
        return random.of(catalogue);
    }
    case 10:
        return "dump find\n";
    default:
        return "dump compare\n";
    }
}

// Forty scripts, each with a generator of its own. A change to the length of one leaves the others
// as they were.
void sequences(std::vector<Script> &out) {
    for (int n = 0; n < 40; ++n) {
        Random random(0x9A6E0000ULL + static_cast<std::uint64_t>(n));
        char name[32];
        std::snprintf(name, sizeof name, "pages-random-%02d", n);
        // Every fourth script, ten in all, sets the same last field as own() does.
        Script s{name, "", false, n % 4 == 0};
        // The length, 10 to 49 actions, is the first draw, so it is settled before any action is
        // chosen.
        const int length = 10 + random.below(40);
        for (int k = 0; k < length; ++k)
            s.text += randomAction(random);
        // Closing dumps show the state after the last action, which may itself have been no dump.
        s.text += "dump\ndump find\ndump compare\n";
        out.push_back(std::move(s));
    }
}

constexpr std::string_view kPerformPage = "page PageControl2 TabSheet_Performance\n";

// JB3 010 and JB1 175 compared, the Performance page shown.
std::string comparedPair() {
    // Both page controls are set at the end: the Find page was shown in PageControl1, while the
    // Performance page belongs to PageControl2. Result 0 of each lookup is the one added.
    return std::string(kFindPage) + type("Find_Index", "JB3 010") + "add-compare Find_Results 0\n" +
           type("Find_Index", "JB1 175") + "add-compare Find_Results 0\n" +
           "page PageControl1 TabSheet_Gearboxes\n" + std::string(kPerformPage);
}

// A 1.4 l engine of 55 kW and 140 N m in a car of 1000 kg.
std::string typicalEngine() {
    // Fills the six fields and empties none. Torque points typed earlier would stay beside these
    // figures, so scripts using both call this before torquePoints().
    return type("Edit_Power_kW", "55") + type("Edit_Power_rpm", "5500") +
           type("Edit_Peak_Torque_Nm", "140") + type("Edit_Peak_Torque_rpm", "3000") +
           type("Edit_Mass", "1000") + type("Edit_CdA", "0.65");
}

// The same engine by its torque points.
std::string torquePoints() {
    // The power and peak torque fields are emptied first, so that the engine is described by its
    // points alone; mass and CdA stay as they were. The points are rpm:N m pairs with rising
    // engine speed, 3000:140 being the peak that typicalEngine() types, and the redline equals the
    // last point's 6200.
    return type("Edit_Power_kW", "") + type("Edit_Power_rpm", "") +
           type("Edit_Peak_Torque_Nm", "") + type("Edit_Peak_Torque_rpm", "") +
           type("Edit_Torque", "1000:95,2000:125,3000:140,4000:136,5000:118,5500:105,6200:85") +
           type("Edit_Redline", "6200");
}

void performance(std::vector<Script> &out) {
    Script typical{"pages-perform-typical", comparedPair(), true};
    // The first dump comes before any engine is typed, so it shows the page with two gearboxes and
    // empty fields.
    typical.text += "dump perform\n" + typicalEngine() + "dump perform\n";
    typical.text += torquePoints() + "dump perform\n";
    typical.text += "pick Width 205\npick Profile 55\ndump perform\n";
    typical.text += click("Button_More") + type("Edit_Tyre", "185/60 R14") +
                    type("Edit_Crr", "0.015") + type("Edit_Shift_Time", "0.5") + "dump perform\n";
    typical.text += type("Edit_Grip", "1.0") + type("Edit_Driven_Share", "0.6") +
                    type("Edit_Launch_rpm", "4000") + "dump perform\n";
    // The page's own tyre is emptied before Width 175 is picked, so only the catalogue's size is
    // left to work with.
    typical.text +=
        type("Edit_Tyre", "") + "pick Width 175\nselect RadioGroup_km_h_m_s 2\n" + "dump perform\n";
    out.push_back(std::move(typical));

    // Starts from a complete engine and car, so that a message in a dump comes from the one field
    // just spoilt.
    Script fields{"pages-perform-fields", comparedPair() + typicalEngine()};
    // A field, a text it refuses, and the text it had before.
    struct Bad {
        std::string_view name, text, before;
    };
    // The last column must agree with what typicalEngine() leaves: 1000 and 55 for the two fields
    // it fills, empty for those it does not. Some texts meet other fields: the torque points are
    // typed beside the power figures, and Edit_Cd beside a filled Edit_CdA.
    const Bad bad[] = {
        {"Edit_Mass", "-5", "1000"},     {"Edit_Torque", "1000:100,3000:140", ""},
        {"Edit_Power_kW", "x", "55"},    {"Edit_Redline", "500", ""},
        {"Edit_Efficiency", "1.5", ""},  {"Edit_Grip", "1.1", ""},
        {"Edit_Cd", "0.32", ""},         {"Edit_Tyre", "195 50 15", ""},
        {"Edit_Rank_Family", "ZZ9", ""}, {"Edit_Rank_Gears", "9", ""},
    };
    // Each field is restored after its dump and before the next one is spoilt, so the refusals do
    // not pile up.
    for (const Bad &b : bad)
        fields.text += type(b.name, b.text) + "dump perform\n" + type(b.name, b.before);
    // Torque points: too few, not increasing, too weak for 100 km/h.
    fields.text += torquePoints() + type("Edit_Redline", "") + type("Edit_Torque", "3000:140") +
                   "dump perform\n";
    // 2000 follows 3000, which breaks the rising order, and a ranking is asked for with these
    // points in place.
    fields.text +=
        type("Edit_Torque", "1000:100,3000:140,2000:120") + click("Button_Rank") + "dump perform\n";
    // 25 N m at 2000 rpm is 25 x 2 x pi x 2000 / 60, about 5.2 kW. Air drag alone takes about 8.4
    // kW at 100 km/h with a CdA of 0.65, so the car cannot get there.
    fields.text += type("Edit_Torque", "1000:20,2000:25") + "dump perform\n";
    // Neither engine nor mass is left now, torquePoints() having emptied the power figures
    // earlier. The two clicks ask for a ranking, and for a ranked gearbox, with nothing to work
    // from.
    fields.text += type("Edit_Torque", "") + type("Edit_Mass", "") + "dump perform\n" +
                   click("Button_Rank") + click("Button_Add_Ranked");
    out.push_back(std::move(fields));

    // torquePoints() has to come last: it empties the power fields that typicalEngine() fills and
    // keeps the mass and CdA.
    Script rank{"pages-perform-rank", comparedPair() + typicalEngine() + torquePoints()};
    rank.text += type("Edit_Rank_Family", "JB3") + type("Edit_Rank_Gears", "5") +
                 click("Button_Rank") + "dump perform\n";
    rank.text +=
        pick("Combo_Rank_By", "80-120 km/h in 5th") + click("Button_Rank") + "dump perform\n";
    rank.text +=
        select("Table_Ranking", 2) + click("Button_Add_Ranked") + "dump perform\ndump compare\n";
    // The order of the ranking is typed here where the step before picked it, and the number of
    // gears is left open.
    rank.text += type("Edit_Rank_Family", "JB1") + type("Edit_Rank_Gears", "") +
                 type("Combo_Rank_By", "0-400m") + click("Button_Rank") + "dump perform\n";
    // The mass changes without a new click on Button_Rank, so the dump shows what becomes of a
    // ranking whose car has changed.
    rank.text += type("Edit_Mass", "1200") + "dump perform\n";
    out.push_back(std::move(rank));

    Script saved{"pages-perform-saved", std::string(kPerformPage), false, true};
    saved.text += "dump perform\n" + typicalEngine() + type("Combo_Engine_Name", "1.4 55 kW") +
                  click("Button_Save_Engine") + type("Combo_Car_Name", "small hatch") +
                  click("Button_Save_Car") + "dump perform\n";
    // The second engine is saved under its own name, but the mass of 1250 is typed without saving
    // the car.
    saved.text += torquePoints() + type("Combo_Engine_Name", "1.4 curve") +
                  click("Button_Save_Engine") + type("Edit_Mass", "1250") + "dump perform\n";
    // Picking both names sets the saved figures against the typed ones: "small hatch" was saved
    // with 1000 kg, and the fields now hold 1250 and the torque points.
    saved.text += pick("Combo_Engine_Name", "1.4 55 kW") + pick("Combo_Car_Name", "small hatch") +
                  "dump perform\n";
    saved.text += type("Edit_Rank_Family", "JB3") + type("Edit_Rank_Gears", "5") +
                  click("Button_Rank") + "dump perform\n";
    // Edge cases of the kept lists: a car saved under an empty name, and the deletion of "gone", a
    // name no step of this script has saved.
    saved.text += click("Button_Delete_Engine") + type("Combo_Car_Name", "") +
                  click("Button_Save_Car") + type("Combo_Car_Name", "gone") +
                  click("Button_Delete_Car") + "dump perform\n";
    out.push_back(std::move(saved));
}

} // namespace

// The text is built on the first call and lives as long as the program, so the reference stays
// valid. The raw pieces join without anything between them and must form valid JSON together. The
// two gearboxes differ on purpose: five tooth pairs with a "from", and four decimal ratios without
// one.
const std::string &OwnGearboxesFile() {
    static const std::string text =
        R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
        R"({"name": "my JB3 4.21", "from": "JB3 010",)"
        R"( "ratios": ["41/11", "41/21", "39/29", "37/36", "31/39"], "final": "4.21"},)"
        R"({"name": "short box", "ratios": ["3.8", "2.2", "1.5", "1.1"], "final": "4.5"}]})";
    return text;
}

// The Compare page's tyre fields: the odometer and the sizes within the
// tolerance, a measured circumference for tyres A and B (in mm, then in
// inches), upshift speeds per gear, and what each field refuses; the Find and
// Performance pages taking the measured tyre A.
void tyres(std::vector<Script> &out) {
    Script s{"pages-compare-tyres",
             "add-compare G 2\nadd-compare G 5\n" + std::string(kComparePage)};
    s.text += "pick Width_2 205\npick Profile_2 55\npick Wheel_2 16\ndump tyres\n";
    s.text += type("Edit_Odometer_Distance", "500") + type("Spin_Tolerance", "1") + "dump tyres\n";
    s.text += type("Edit_Circumference_A", "1790") + "dump compare\ndump tyres\n";
    s.text += type("Edit_Circumference_B", "1930.5") +
              type("Edit_Shift_Speeds", "1=5500 2nd=6000") + "dump compare\n";
    // 70.5 inches is 1790.7 mm, close to the 1790 typed before, so tyre A stays nearly the same
    // size across the change of unit.
    s.text +=
        "select RadioGroup_cm_in_mm 1\n" + type("Edit_Circumference_A", "70.5") + "dump compare\n";
    // With inches chosen, 1930 would be a tyre of about 49 m. The shift speeds hold a word without
    // a number, a gear 7 and gear 1 given twice.
    s.text += type("Edit_Circumference_B", "1930") +
              type("Edit_Shift_Speeds", "x 7=1 1=4000 1=5000") +
              type("Edit_Odometer_Distance", "0") + "dump compare\ndump tyres\n";
    s.text += std::string(kFindPage) + type("Find_Speed_4", "100") + type("Find_Rpm_4", "3000") +
              "dump find\n";
    // Tyre A's measured size is kept through the Find search above and cleared only here, together
    // with tyre B's and the shift speeds. The odometer distance of 0 stays.
    s.text += "page PageControl2 TabSheet_Gear_Chart\n" + type("Edit_Circumference_A", "") +
              type("Edit_Circumference_B", "") + type("Edit_Shift_Speeds", "") + "dump compare\n";
    out.push_back(std::move(s));
}

// Each call appends to the list, so the order here is the order of the scripts: 53 in all, 40 of
// them random.
void PageScripts(std::vector<Script> &out) {
    lookups(out);
    searches(out);
    comparison(out);
    own(out);
    sequences(out);
    performance(out);
    tyres(out);
}

} // namespace drivolan::record
