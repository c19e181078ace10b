// The one grammar of each text a user writes: index keys in any spelling and
// with a group, tyre sizes and GEAR=RATIO, read alike by the window's lookup
// and by every command of drivolan-cli.
#include <gtest/gtest.h>

#include "catalogue/names.h"
#include "cli_run.h"
#include "compare/gearbox.h"
#include "core/chart.h"
#include "core/events.h"
#include "core/form.h"
#include "temp_folder.h"

namespace drivolan {
namespace {

using testing_support::cli;

// The leading blank lets this be appended straight after a quoted index or a tyre option when the
// command line is put together.
constexpr const char *kEngine = " --power 70@5750 --peak-torque 140@3750 --mass 1080 --cda 0.61";

// An expected group of "" means that no group was read, either because none was written or because
// the letter stayed part of the key.
struct NameCase {
    const char *name;
    const char *in;
    const char *key, *group;
};
// GoogleTest finds this overload by the argument's type and prints the case's name in a failure,
// in place of the struct's bytes.
void PrintTo(const NameCase &c, std::ostream *os) {
    *os << c.name;
}

class IndexNames : public testing::TestWithParam<NameCase> {};

TEST_P(IndexNames, ReadAsTheFinderReadsThem) {
    const IndexName name = ReadIndexName(GetParam().in);
    EXPECT_EQ(name.key, GetParam().key);
    EXPECT_EQ(name.group, GetParam().group);
}

// A last letter is split off only where the index really stands in that group: "JB3 020 D" gives
// JB3020 and D, while "JB3 020 X" keeps the letter and gives JB3020X with no group. The lambda
// hands the case name to GoogleTest, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, IndexNames,
                         testing::ValuesIn(std::vector<NameCase>{
                             {"AsStored", "JB3 010", "JB3010", ""},
                             {"LowerWithoutBlank", "jb3010", "JB3010", ""},
                             {"Hyphen", "JB3-010", "JB3010", ""},
                             {"BlanksAround", "  JB3 010\t", "JB3010", ""},
                             {"GroupAfterBlank", "JB3 020 D", "JB3020", "D"},
                             {"GroupInLowerCase", "jb3020 d", "JB3020", "D"},
                             {"GroupTheIndexHasNot", "JB3 020 X", "JB3020X", ""},
                             {"LetterAfterNoIndex", "XYZ 999 D", "XYZ999D", ""},
                             {"Empty", "   ", "", ""},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

// A row named for the user: the group only where the index stands in two
// groups, and the name read back names the same row.
struct RowNameCase {
    const char *name;
    // The key and group are given as a table row has them; want is the text shown to the user.
    const char *key, *group, *want;
};
void PrintTo(const RowNameCase &c, std::ostream *os) {
    *os << c.name;
}

class RowNames : public testing::TestWithParam<RowNameCase> {};

// Goes the full round: the row is turned into text, the text is read again, and the key and group
// must come back in their comparable form.
TEST_P(RowNames, ReadBackAsTheSameRow) {
    const RowNameCase &c = GetParam();
    const std::string text = IndexNameText(c.key, c.group);
    EXPECT_EQ(text, c.want);
    const IndexName back = ReadIndexName(text);
    EXPECT_EQ(back.key, ComparableKey(c.key));
    // The expected group is worked out from lengths: "JB3 020 D" is longer than "JB3 020", so a
    // group was written and it has to be D. A case added here with another group letter would
    // fail, which is why groups A and C are tested separately below.
    EXPECT_EQ(back.group, std::string(c.want).size() > std::string(c.key).size() ? "D" : "")
        << "only the rows named with their group here";
}

// The group is trimmed and put in capitals, so " d " is written as D. It is dropped where it tells
// nothing apart (JB0 017 stands in one group only) and where the index has no such group (X).
INSTANTIATE_TEST_SUITE_P(Catalogue, RowNames,
                         testing::ValuesIn(std::vector<RowNameCase>{
                             {"TwoGroups", "JB3 020", "D", "JB3 020 D"},
                             {"GroupInLowerCase", "JB3 020", " d ", "JB3 020 D"},
                             {"OneGroupOnly", "JB0 017", "A", "JB0 017"},
                             {"NoGroupGiven", "JB3 020", "", "JB3 020"},
                             {"GroupTheIndexHasNot", "JB3 020", "X", "JB3 020"},
                             {"NoIndex", "XYZ 999", "D", "XYZ 999"},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RowNames, BothRowsOfJb3010AreToldApart) {
    EXPECT_EQ(IndexNameText("JB3 010", "A"), "JB3 010 A");
    EXPECT_EQ(IndexNameText("JB3 010", "C"), "JB3 010 C");
    EXPECT_EQ(IndexNameText("JB3 012", "C"), "JB3 012 C");
}

// The spellings of one index that every front end accepts.
const std::vector<std::string> kSpellings = {"JB3 010", "jb3010", "JB3-010", "JB3 010 ", "jb3 010"};

TEST(IndexNames, EverySpellingFindsTheSameGearboxAndIsNoOwnName) {
    const auto stored = FindCatalogueGearbox("JB3 010");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "JB3 010");
    for (const std::string &spelling : kSpellings) {
        SCOPED_TRACE(spelling);
        // The lookup of the New... dialog's "From index", of gearbox add --from
        // and of chart over gearboxes.
        const auto box = FindCatalogueGearbox(spelling);
        ASSERT_TRUE(box);
        // Compares the whole gearbox and not just its name, so a spelling that landed on another
        // row of the same index would show up.
        EXPECT_EQ(*box, *stored);
        EXPECT_TRUE(IsIndexKey(spelling));
    }
    EXPECT_TRUE(IsIndexKey("JB3 020 D"));
    // X is no group of JB3 020, so it stays in the key as JB3020X, which no index has.
    EXPECT_FALSE(IsIndexKey("JB3 020 X"));
}

TEST(IndexNames, TheGroupPicksItsRowInLookupAndGrid) {
    const auto b = FindCatalogueGearbox("JB3 020 B");
    const auto d = FindCatalogueGearbox("jb3020 d");
    // This has to be an ASSERT, since the lines below dereference both results.
    ASSERT_TRUE(b && d);
    EXPECT_EQ(b->group, "B");
    EXPECT_EQ(d->group, "D");
    EXPECT_NE(b->gears, d->gears);
    EXPECT_EQ(*FindCatalogueGearbox("JB3 020"), *b); // the first row
    // JB3 010 stands in groups A and C. A group it lacks finds nothing; the lookup does not fall
    // back to the index's first row.
    EXPECT_FALSE(FindCatalogueGearbox("JB3 010 D"));

    TForm_Main form;
    form.FormCreate();
    form.FormShow();
    // The category is picked before the model, because the models offered depend on it.
    PickItem(form, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    PickItem(form, "ComboBox_Models", "JB3 - 5 Gears");
    // Without a group the grid search returns both rows of the index, where the catalogue lookup
    // above settles for the first.
    const std::vector<int> both = FindGridRows(form, "JB3 020");
    ASSERT_EQ(both.size(), 2U);
    const std::vector<int> onlyD = FindGridRows(form, "JB3-020 D");
    ASSERT_EQ(onlyD.size(), 1U);
    // Column 0 of the grid holds the group. The letter is searched for inside the cell, so other
    // text in it does no harm.
    EXPECT_EQ(form.G.at(0, onlyD[0]).find('D') != std::string::npos, true);
    EXPECT_EQ(FindGridRows(form, "jb3020"), both);
}

// Every spelling through every command that names an index.
TEST(IndexNames, EverySpellingIsAcceptedByEveryCommand) {
    const TempFolder folder;
    const std::string data = " --data-dir '" + folder.file("data") + "'";
    const auto quoted = [](const std::string &text) { return "'" + text + "'"; };
    const std::string chart = cli("chart 'JB3 010'").out;
    // Without this check, two failed runs with empty output would count as equal charts in the
    // loop below.
    ASSERT_FALSE(chart.empty());
    int n = 0;
    for (const std::string &spelling : kSpellings) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(cli("chart " + quoted(spelling)).out, chart);
        const auto inEntry = cli("chart JB3 " + quoted(spelling));
        EXPECT_EQ(inEntry.status, 0) << inEntry.err;
        const auto found = cli("find " + quoted(spelling));
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_NE(found.out.find("JB3 010"), std::string::npos);
        // The counter gives each added gearbox its own name, mine1 to mine5, as they all go into
        // the same data folder.
        const auto added =
            cli("gearbox add mine" + std::to_string(++n) + " --from " + quoted(spelling) + data);
        EXPECT_EQ(added.status, 0) << added.err;
        const auto performed = cli("perform " + quoted(spelling) + kEngine);
        EXPECT_EQ(performed.status, 0) << performed.err;
    }
}

TEST(IndexNames, GroupDOfJb3020IsChartedOnItsOwn) {
    const auto d = cli("chart 'JB3 020 D' --format json");
    const auto b = cli("chart 'JB3 020 B' --format json");
    ASSERT_EQ(d.status, 0) << d.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_NE(d.out, b.out);
    // Named without a group, the index is charted as its first row, which is the one in group B.
    EXPECT_EQ(cli("chart 'JB3 020' --format json").out, b.out);
    const auto inEntry = cli("chart JB3 'JB3 020 D' --format json");
    ASSERT_EQ(inEntry.status, 0) << inEntry.err;
    EXPECT_EQ(inEntry.out.find("\"JB3 020\""), inEntry.out.rfind("\"JB3 020\"")); // one row
}

struct TyreCase {
    const char *name;
    const char *in;
    // A null width alone marks a refusal; the other two are not looked at then.
    const char *width, *profile, *wheel; // nullptr: refused
};
void PrintTo(const TyreCase &c, std::ostream *os) {
    *os << c.name;
}

class TyreSizes : public testing::TestWithParam<TyreCase> {};

TEST_P(TyreSizes, OneGrammar) {
    const TyreCase &c = GetParam();
    // The early return matters: comparing a string with the null pointers of a refused case would
    // be undefined behaviour.
    if (!c.width) {
        EXPECT_THROW(ReadTyreSize(c.in), GrammarError);
        return;
    }
    const TyreSize size = ReadTyreSize(c.in);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.profile, c.profile);
    EXPECT_EQ(size.wheel, c.wheel);
}

// Width and profile are parted by a slash. Before the wheel stands one separator: a slash, an R in
// either case, or a blank, with further blanks allowed around it. Two separators, as in
// "205/55/R15", are refused.
INSTANTIATE_TEST_SUITE_P(Tyres, TyreSizes,
                         testing::ValuesIn(std::vector<TyreCase>{
                             {"Slashes", "195/50/15", "195", "50", "15"},
                             {"R", "195/50R15", "195", "50", "15"},
                             {"BlankR", "195/50 R15", "195", "50", "15"},
                             {"LowerR", "195/50r15", "195", "50", "15"},
                             {"Blank", "195/50 15", "195", "50", "15"},
                             {"BlanksAround", " 205/55  R 16 ", "205", "55", "16"},
                             {"NoRim", "195/50", nullptr, nullptr, nullptr},
                             {"NoSlash", "195 50 15", nullptr, nullptr, nullptr},
                             {"SecondSeparator", "205/55/R15", nullptr, nullptr, nullptr},
                             {"EmptyWidth", "/50/15", nullptr, nullptr, nullptr},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TyreSizes, EveryCommandTakesTheBlankForm) {
    EXPECT_EQ(cli("show JB1 --tyre-a '195/50 15'").out, cli("show JB1 --tyre-a 195/50R15").out);
    EXPECT_EQ(cli("show JB1 --tyre-b '195/50 15' --format csv").status, 0);
    EXPECT_EQ(cli("find --tyre '195/50 15' --measured 5=110@2900").status, 0);
    // The conversion to std::string is needed because a literal and a char pointer cannot be
    // joined with +.
    EXPECT_EQ(cli("perform 'JB1 023' --tyre '195/50 15'" + std::string(kEngine)).status, 0);
}

struct GearCase {
    const char *name;
    const char *in;
    // Whether the final drive may be named. The same text "final=4.21" is refused when this is
    // false.
    bool withFinal;
    // The marker works only while kFinalDriveGear is not negative, since the test takes any gear
    // below 0 as a refusal.
    int gear; // -1: refused
    const char *ratio;
};
void PrintTo(const GearCase &c, std::ostream *os) {
    *os << c.name;
}

class GearAssignments : public testing::TestWithParam<GearCase> {};

TEST_P(GearAssignments, OneGrammar) {
    const GearCase &c = GetParam();
    if (c.gear < 0) {
        EXPECT_THROW(ReadGearAssignment(c.in, c.withFinal), GrammarError);
        return;
    }
    const GearAssignment a = ReadGearAssignment(c.in, c.withFinal);
    EXPECT_EQ(a.gear, c.gear);
    EXPECT_EQ(a.ratio, c.ratio);
}

// Gears are taken as a number or an ordinal in either case, with blanks around the equals sign.
// The ratio is kept as written, so "31/39" stays a pair of tooth counts and is not turned into a
// decimal.
INSTANTIATE_TEST_SUITE_P(Gears, GearAssignments,
                         testing::ValuesIn(std::vector<GearCase>{
                             {"Number", "5=31/39", true, 5, "31/39"},
                             {"Ordinal", "5th=31/39", true, 5, "31/39"},
                             {"OrdinalCapitals", " 1ST = 3.545 ", true, 1, "3.545"},
                             {"Final", "final=59/14", true, kFinalDriveGear, "59/14"},
                             {"ShortFinal", "FD=4.21", true, kFinalDriveGear, "4.21"},
                             {"FinalWhereNone", "final=4.21", false, -1, ""},
                             {"SeventhGear", "7=1.0", true, -1, ""},
                             {"NoEquals", "5th", true, -1, ""},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GearAssignments, GearboxAddTakesEveryGearName) {
    const TempFolder folder;
    const std::string data = " --data-dir '" + folder.file("data") + "'";
    const auto add =
        cli("gearbox add mine --from 'JB3 010' --gear 5th=31/39 --gear final=59/14" + data);
    ASSERT_EQ(add.status, 0) << add.err;
    const auto list = cli("gearbox list" + data);
    // The list shows the ratios as they were typed, which proves that both --gear options were
    // stored and that the second did not replace the first.
    EXPECT_NE(list.out.find("31/39"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("59/14"), std::string::npos) << list.out;
    // 7th is a well-formed ordinal, but the grammar refuses a seventh gear, and the command
    // reports that with exit status 2.
    EXPECT_EQ(cli("gearbox add other --from 'JB3 010' --gear 7th=31/39" + data).status, 2);
}

} // namespace
} // namespace drivolan
