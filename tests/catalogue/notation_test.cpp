// The catalogue notation: what each form of entry writes into a table, and the
// faults in a block that the fill must refuse rather than store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "catalogue/notation.h"
#include "catalogue_fixture.h"

namespace drivolan::testing {
namespace {

using catalogue::FamilyBlock;
// The fault a fill throws, or "" when it fills.
std::string faultOf(const std::function<void()> &fill) {
    // Only a CatalogueFault becomes text. Another exception passes through and fails the test by
    // itself.
    try {
        fill();
    } catch (const catalogue::CatalogueFault &e) {
        return e.message();
    }
    return {};
}
std::string familyFault(GearString &table, const FamilyBlock &block) {
    return faultOf([&] { catalogue::fillFamily(table, block); });
}
std::string vehicleFault(GearTables &tables, const catalogue::VehicleBlock &block) {
    return faultOf([&] { catalogue::fillVehicle(tables, block); });
}
using catalogue::VehicleBlock;

TEST(FamilyNotation, WritesEachFormOfEntry) {
    // Entries fill the table from row 1 in the order listed, not by index. Quotes keep a blank
    // that belongs to the text, as in "34/9 ". An entry marked as in full below only reserves its
    // row; the cells come from the line in .full that starts with that row number, followed by
    // group, index, gears and final drive, with "-" for an empty cell.
    const FamilyBlock block{.key = TableKey::JB5,
                            .gears = 4,
                            .sets = "A 41/11 39/19 33/25 28/31\n  B 41/11 43/21 37/28 28/31\n",
                            .rows = R"(000 A 58/15, 003 B "34/9 ",
                                       010 (index only), "JBx 009" (in full below),
                                       004 (in full below), 001 A 35/9)",
                            .full = "\n4 B \"JBx 009\" 41/11 43/21 37/28 28/31 61/15\n"
                                    "5 - \"JB5 004\" - - - - 59/15\n"};
    GearString t;
    ASSERT_EQ(familyFault(t, block), "");
    // The set's letter becomes the group, with a blank on each side. Column 2 stays empty, the
    // gears start at column 3, and the final drive is in column 9 however many gears there are.
    EXPECT_EQ(rowOf(t, 1),
              (Row{" A ", "JB5 000", "", "41/11", "39/19", "33/25", "28/31", "", "", "58/15", ""}));
    EXPECT_EQ(rowOf(t, 2),
              (Row{" B ", "JB5 003", "", "41/11", "43/21", "37/28", "28/31", "", "", "34/9 ", ""}));
    EXPECT_EQ(rowOf(t, 3), (Row{"", "JB5 010", "", "", "", "", "", "", "", "", ""}));
    // The quoted index is stored as written, so it need not begin with the table's own key.
    EXPECT_EQ(rowOf(t, 4),
              (Row{" B ", "JBx 009", "", "41/11", "43/21", "37/28", "28/31", "", "", "61/15", ""}));
    EXPECT_EQ(rowOf(t, 5), (Row{"", "JB5 004", "", "", "", "", "", "", "", "59/15", ""}));
    EXPECT_EQ(rowOf(t, 6),
              (Row{" A ", "JB5 001", "", "41/11", "39/19", "33/25", "28/31", "", "", "35/9", ""}));
    EXPECT_EQ(rowCount(t), 6);
}

TEST(FamilyNotation, LeavesTheGroupEmptyForNumberedSets) {
    // Set numbers only link rows to sets and are not stored. Several rows may use one set, as 000
    // and 003 do here.
    const FamilyBlock block{.key = TableKey::TL8,
                            .gears = 6,
                            .sets = "1 49/11 44/17 49/30 39/35 30/37 29/47\n"
                                    "2 49/11 44/17 47/27 40/31 39/38 30/37",
                            .rows = "000 1 68/14, 002 2 68/14, 003 1 68/14"};
    GearString t;
    ASSERT_EQ(familyFault(t, block), "");
    EXPECT_EQ(rowOf(t, 2), (Row{"", "TL8 002", "", "49/11", "44/17", "47/27", "40/31", "39/38",
                                "30/37", "68/14", ""}));
    EXPECT_EQ(rowCount(t), 3);
}

// Rewriting a table replaces every cell of columns 0 to 10 of the listed rows.
TEST(FamilyNotation, ReplacesWhatTheRowsHeld) {
    GearString t;
    // Marks the cells, so that one the fill skips would still read "old".
    for (int c = 0; c <= 10; ++c)
        t.at(c, 1) = "old";
    // A block whose rows are all index-only needs no gear sets.
    const FamilyBlock block{
        .key = TableKey::JA3, .gears = 5, .sets = "", .rows = "001 (index only)"};
    ASSERT_EQ(familyFault(t, block), "");
    EXPECT_EQ(rowOf(t, 1), (Row{"", "JA3 001", "", "", "", "", "", "", "", "", ""}));
}

struct Fault {
    const char *name;
    FamilyBlock block;
    // Only a part is compared, so the rest of the wording may change without touching the table
    // below.
    const char *want; // a part of the message
};

// GoogleTest finds this function through the namespace of Fault and uses it to print the
// parameter, so it has to stay in the same namespace as the struct.
void PrintTo(const Fault &f, std::ostream *os) {
    *os << f.name;
}

// Two valid four-gear sets. Most blocks below use them and break one thing in the rows.
constexpr std::string_view kSets = "A 41/11 39/19 33/25 28/31\nB 41/11 43/21 37/28 28/31";

// Some cases fix the order of the checks. Several leave set B unused as well, yet expect the fault
// of the entry, so unused sets are looked for after the rows are read. WrongGearCount has sets of
// four ratios but expects the complaint about the gear count, which must therefore come first. A
// full row for four gears has eight fields: row number, group, index, four gears and final drive.
const Fault kFamilyFaults[] = {
    {"UnknownSet", {TableKey::JB0, 4, kSets, "000 A 58/15, 001 C 58/15"}, "unknown gear set"},
    {"RatioWithoutSlash", {TableKey::JB0, 4, kSets, "000 A 58-15"}, "not a tooth-count"},
    {"DecimalRatio", {TableKey::JB0, 4, kSets, "000 A 3.545"}, "not a tooth-count"},
    {"OneDigitFirstCount", {TableKey::JB0, 4, kSets, "000 A 5/15"}, "not a tooth-count"},
    {"TwoTrailingBlanks", {TableKey::JB0, 4, kSets, "000 A \"34/9  \""}, "not a tooth-count"},
    {"BadRatioInSet",
     {TableKey::JB0, 4, "A 41/11 39/19 33/25 2831", "000 A 58/15"},
     "not a tooth-count"},
    {"MissingFinalDrive", {TableKey::JB0, 4, kSets, "000 A, 001 B 58/15"}, "expected index"},
    {"MissingComma", {TableKey::JB0, 4, kSets, "000 A 58/15 001 B 58/15"}, "expected index"},
    {"EmptyEntry", {TableKey::JB0, 4, kSets, "000 A 58/15,, 001 B 58/15"}, "empty entry"},
    {"TrailingComma", {TableKey::JB0, 4, kSets, "000 A 58/15, 001 B 58/15,"}, "empty entry"},
    {"ShortIndex", {TableKey::JB0, 4, kSets, "00 A 58/15"}, "bad index"},
    {"UnclosedQuote", {TableKey::JB0, 4, kSets, "000 A \"34/9 , 001 B 58/15"}, "unclosed"},
    {"UnclosedNote", {TableKey::JB0, 4, kSets, "000 (index only, 001 B 58/15"}, "unclosed"},
    {"QuoteAcrossLines", {TableKey::JB0, 4, kSets, "000 A \"34/9\n\", 001 B 58/15"}, "unclosed"},
    {"UnknownNote", {TableKey::JB0, 4, kSets, "000 (in full)"}, "expected index"},
    {"SetWithTooFewGears",
     {TableKey::JB0, 4, "A 41/11 39/19 33/25", "000 A 58/15"},
     "needs 4 ratios"},
    {"SetDefinedTwice",
     {TableKey::JB0, 4, "A 41/11 39/19 33/25 28/31\nA 41/11 39/19 33/25 28/31", "000 A 58/15"},
     "defined twice"},
    {"SetsMixLettersAndNumbers",
     {TableKey::JB0, 4, "A 41/11 39/19 33/25 28/31\n2 41/11 39/19 33/25 28/31", "000 A 58/15"},
     "bad gear set name"},
    {"SetsNumberedOutOfOrder",
     {TableKey::JH1, 5, "2 37/11 41/22 37/28 35/34 32/39", "004 2 59/14"},
     "bad gear set name"},
    {"NumberedSetFirstUsedOutOfOrder",
     {TableKey::JH1, 5, "1 37/11 41/22 37/28 35/34 32/39\n2 37/11 41/22 37/28 29/30 32/39",
      "004 2 59/14, 013 1 61/15"},
     "used before set 1"},
    {"UnusedSet", {TableKey::JB0, 4, kSets, "000 A 58/15"}, "set B is not used"},
    {"WrongGearCount", {TableKey::JB0, 7, kSets, "000 A 58/15"}, "gears must be"},
    {"MarkerWithoutFullRow",
     {TableKey::JB0, 4, kSets, "000 A 58/15, 001 B 58/15, 002 (in full below)"},
     "no full row for \"JB0 002\""},
    {"FullRowWithoutMarker",
     {TableKey::JB0, 4, kSets, "000 A 58/15, 001 B 58/15", "3 A \"JB0 002\" - - - - 58/15"},
     "no row is marked"},
    {"FullRowAtAnotherRow",
     {TableKey::JB0, 4, kSets, "000 A 58/15, 001 B 58/15, 002 (in full below)",
      "2 A \"JB0 002\" - - - - 58/15"},
     "stands where row 3"},
    {"FullRowOfAnotherIndex",
     {TableKey::JB0, 4, kSets, "000 A 58/15, 001 B 58/15, 002 (in full below)",
      "3 A \"JB0 003\" - - - - 58/15"},
     "names \"JB0 003\""},
    {"FullRowWithTooFewGears",
     {TableKey::JB0, 4, kSets, "000 A 58/15, 001 B 58/15, 002 (in full below)",
      "3 A \"JB0 002\" - - - 58/15"},
     "needs 8 fields"},
    {"FullRowWithBadGroup",
     {TableKey::JB0, 4, kSets, "000 A 58/15, 001 B 58/15, 002 (in full below)",
      "3 a \"JB0 002\" - - - - 58/15"},
     "bad group"},
};

class FamilyFault : public ::testing::TestWithParam<Fault> {};

// The message must also start with the table's key, which tells a reader which block is at fault.
TEST_P(FamilyFault, IsRefusedWithAMessage) {
    GearString t;
    const std::string message = familyFault(t, GetParam().block);
    EXPECT_NE(message.find(GetParam().want), std::string::npos) << message;
    EXPECT_TRUE(message.starts_with(keyName(GetParam().block.key) + ": ")) << message;
}

INSTANTIATE_TEST_SUITE_P(Faults, FamilyFault, ::testing::ValuesIn(kFamilyFaults),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FamilyNotation, RefusesMoreRowsThanATableHolds) {
    std::string rows = "000 A 58/15";
    // Adds rows 2 to kRows + 1 to the first one, which makes one more than the table holds. The
    // repeated index is no fault in itself.
    for (int r = 2; r <= GearString::kRows + 1; ++r)
        rows += ", 001 A 58/15";
    GearString t;
    const FamilyBlock block{TableKey::JB0, 4, "A 41/11 39/19 33/25 28/31", rows};
    EXPECT_NE(familyFault(t, block).find("more than 255 rows"), std::string::npos);
}

TEST(FamilyNotation, RefusesMoreGearSetsThanLetters) {
    std::string sets;
    std::string rows;
    // Each of the 27 sets is well formed, numbered in sequence and used once in that order, so the
    // limit is the only rule broken. The limit of 26 applies to numbered sets as well as lettered
    // ones.
    for (int s = 1; s <= 27; ++s) {
        sets += std::to_string(s) + " 41/11 39/19 33/25 28/31\n";
        rows += (s == 1 ? "" : ", ") + std::string("000 ") + std::to_string(s) + " 58/15";
    }
    GearString t;
    const FamilyBlock block{TableKey::JH1, 4, sets, rows};
    EXPECT_NE(familyFault(t, block).find("more than 26 gear sets"), std::string::npos);
}

// Vehicle tables copy from a small JB0 and JB3 made for the test.
class VehicleNotation : public ::testing::Test {
protected:
    // JB3 holds index 010 twice, in groups A and C, so that the tests can ask for an ambiguous
    // row. Its sets A and C also show that letters may leave gaps. A fatal failure here keeps
    // GoogleTest from running the test body.
    void SetUp() override {
        tables_ = std::make_unique<GearTables>();
        ASSERT_EQ(familyFault(table(*tables_, TableKey::JB0),
                             {TableKey::JB0, 4, "A 41/11 39/19 33/25 28/31", "009 A 59/19"}),
                  "");
        ASSERT_EQ(familyFault(table(*tables_, TableKey::JB3),
                             {TableKey::JB3, 5,
                              "A 41/11 39/19 33/25 29/30 27/34\nC 41/11 43/21 37/28 29/30 31/39",
                              "010 A 57/16, 010 C 58/15, 017 C 61/15"}),
                  "");
    }

    // Fills X48 from the given rows and returns the fault, or "" on success. The family tables
    // made in SetUp have to exist first, since entries without a full row are copied from them.
    std::string fill(std::string_view rows, std::string_view full = {}) {
        return vehicleFault(*tables_, {TableKey::X48, rows, full});
    }

    Row row(int r) const { return rowOf(table(*tables_, TableKey::X48), r); }

    std::unique_ptr<GearTables> tables_;
};

TEST_F(VehicleNotation, RepeatsFamilyRowsAndWritesFullRows) {
    // The note after JB3 010 picks one of the two rows with that index. PK1 has no family table
    // here, so its row must be given in full; that line has no group field, but always six gear
    // fields, with "-" for the missing sixth gear.
    ASSERT_EQ(fill("JB0 009, JB3 010 (the row of group C), PK1 015 (in full below), JB3 017",
                   "3 \"PK1 015\" 43/11 42/19 43/29 43/39 35/39 - \"31/9 \""),
              "");
    // The copied JB0 index gains a leading blank, while the JB3 ones do not. The group is left
    // empty even though the family row has one.
    EXPECT_EQ(row(1),
              (Row{"", " JB0 009", "", "41/11", "39/19", "33/25", "28/31", "", "", "59/19", ""}));
    EXPECT_EQ(row(2), (Row{"", "JB3 010", "", "41/11", "43/21", "37/28", "29/30", "31/39", "",
                           "58/15", ""}));
    EXPECT_EQ(row(3), (Row{"", "PK1 015", "", "43/11", "42/19", "43/29", "43/39", "35/39", "",
                           "31/9 ", ""}));
    EXPECT_EQ(row(4), (Row{"", "JB3 017", "", "41/11", "43/21", "37/28", "29/30", "31/39", "",
                           "61/15", ""}));
    EXPECT_EQ(rowCount(table(*tables_, TableKey::X48)), 4);
}

struct VehicleFaultCase {
    const char *name;
    std::string_view rows;
    std::string_view full;
    const char *want;
};

void PrintTo(const VehicleFaultCase &f, std::ostream *os) {
    *os << f.name;
}

// FullRowWithoutLeadingBlank is refused because a JB0 row in a vehicle table is named " JB0 009",
// with the blank, and the full row must match that exactly. FullRowWithFiveGears leaves out the
// "-" for sixth gear and has eight fields, where nine are needed: row number, index, six gears and
// final drive.
const VehicleFaultCase kVehicleFaults[] = {
    {"FamilyWithoutTable", "PK1 015", "", "has no family table"},
    {"IndexNotInFamily", "JB0 010", "", "is not in its family table"},
    {"GroupNotInFamily", "JB3 010 (the row of group B)", "", "is not in its family table"},
    {"DuplicateIndexWithoutGroup", "JB3 010", "", "occurs 2 times"},
    {"UnknownNote", "JB3 017 (group C)", "", "unknown note"},
    {"GroupLetterAsWord", "JB3 010 A", "", "unknown note"},
    {"MissingNumber", "JB3", "", "expected a family code"},
    {"FullRowWithoutLeadingBlank", "JB0 009 (in full below)",
     "1 \"JB0 009\" 41/11 39/19 33/25 28/31 - - 59/19", "names \"JB0 009\""},
    {"FullRowWithFiveGears", "PK1 015 (in full below)",
     "1 \"PK1 015\" 43/11 42/19 43/29 43/39 35/39 79/23", "needs 9 fields"},
    {"FullRowWithoutMarker", "JB0 009", "1 \"PK1 015\" 43/11 42/19 43/29 43/39 35/39 - 79/23",
     "no row is marked"},
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// Test base beside the fixture's. SetUp still runs for each case, so no case sees the tables of
// another.
class VehicleFault : public VehicleNotation,
                     public ::testing::WithParamInterface<VehicleFaultCase> {};

TEST_P(VehicleFault, IsRefusedWithAMessage) {
    const std::string message = fill(GetParam().rows, GetParam().full);
    EXPECT_NE(message.find(GetParam().want), std::string::npos) << message;
    // The prefix names the vehicle table being filled, even when the fault concerns a row looked
    // up in a family table.
    EXPECT_TRUE(message.starts_with("X48: ")) << message;
}

INSTANTIATE_TEST_SUITE_P(Faults, VehicleFault, ::testing::ValuesIn(kVehicleFaults),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace drivolan::testing
