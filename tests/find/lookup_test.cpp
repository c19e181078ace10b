// Lookups in the gearbox index: every spelling of a key, prefixes, the
// listings of the vehicle tables (leading blanks included) and indexes that
// only vehicle tables name, or that no table has.
#include <gtest/gtest.h>

#include <algorithm>

#include "find/results.h"

namespace drivolan::find {
namespace {

const GearboxIndex &index() {
    return GearboxIndex::BuiltIn();
}

std::vector<std::string> lookup(const std::string &text) {
    Query query;
    query.index = text;
    std::vector<std::string> found;
    for (const Match &m : Search(index(), query))
        found.push_back(m.box->key + (m.box->group.empty() ? "" : " " + m.box->group));
    return found;
}

const IndexedGearbox &only(const std::string &text) {
    Query query;
    query.index = text;
    const std::vector<Match> found = Search(index(), query);
    EXPECT_EQ(found.size(), 1U) << text;
    return *found.at(0).box;
}

struct Spelling {
    const char *name;
    const char *text;
};

class LookupSpelling : public testing::TestWithParam<Spelling> {};

// JB3 holds the index 010 twice, under groups A and C: both are found.
TEST_P(LookupSpelling, FindsJB3010) {
    EXPECT_EQ(lookup(GetParam().text), (std::vector<std::string>{"JB3 010 A", "JB3 010 C"}));
}

INSTANTIATE_TEST_SUITE_P(Find, LookupSpelling,
                         testing::ValuesIn(std::vector<Spelling>{
                             {"AsStored", "JB3 010"},
                             {"SmallLetters", "jb3 010"},
                             {"NoBlank", "JB3010"},
                             {"SmallNoBlank", "jb3010"},
                             {"Hyphen", "JB3-010"},
                             {"LeadingBlank", " JB3 010"},
                             {"TrailingBlanks", "JB3 010  "},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Lookup, APrefixListsTheIndexesThatExistInKeyOrder) {
    EXPECT_EQ(lookup("JB3 01"), (std::vector<std::string>{"JB3 010 A", "JB3 010 C", "JB3 011 B",
                                                          "JB3 012 A", "JB3 012 C", "JB3 013 A",
                                                          "JB3 014 B", "JB3 017 B", "JB3 019 B"}));
    // The family code lists the whole family table, the index-only row included.
    const std::vector<std::string> family = lookup("jb3");
    EXPECT_EQ(family.size(), 111U);
    EXPECT_TRUE(std::is_sorted(family.begin(), family.end()));
    EXPECT_NE(std::find(family.begin(), family.end(), "JB3 142 S"), family.end());
    EXPECT_EQ(lookup("JB3 998"), std::vector<std::string>{});
    EXPECT_EQ(lookup("JB9"), std::vector<std::string>{});
}

// An index that stands in two groups is named with its group letter, as
// everywhere else; a letter that is no group of the key is no index.
TEST(Lookup, AGroupLetterAfterTheKeyNamesThatRowAlone) {
    EXPECT_EQ(lookup("JB3 020"), (std::vector<std::string>{"JB3 020 B", "JB3 020 D"}));
    EXPECT_EQ(lookup("jb3020 d"), std::vector<std::string>{"JB3 020 D"});
    EXPECT_EQ(lookup("JB3-020 B"), std::vector<std::string>{"JB3 020 B"});
    EXPECT_EQ(lookup("JB3 020 A"), std::vector<std::string>{});
}

// " JB0 009" in X40 is the family's JB0 009.
TEST(Lookup, AKeyWithALeadingBlankInAVehicleTableIsTheSameIndex) {
    const IndexedGearbox &box = only("JB0 009");
    EXPECT_EQ(box.group, "B");
    ASSERT_EQ(box.listings.size(), 2U);
    EXPECT_EQ(box.listings[0].code, "JB0");
    EXPECT_TRUE(box.listings[0].family);
    EXPECT_EQ(box.listings[0].group, "B");
    EXPECT_EQ(box.listings[1].code, "X40");
    EXPECT_EQ(TyreText(box.listings[1]), "155/70 R13");
    EXPECT_FALSE(box.listings[1].differs);
}

TEST(Lookup, TheRecordHoldsRatiosCapacityAndEveryListing) {
    const IndexedGearbox &a =
        *std::find_if(index().gearboxes().begin(), index().gearboxes().end(),
                      [](const IndexedGearbox &b) { return b.key == "JB3 010"; });
    EXPECT_EQ(a.group, "A");
    EXPECT_EQ(a.gears, 5);
    EXPECT_EQ(a.cells[0], "41/11");
    EXPECT_EQ(a.ratioText(0), "3.727");
    EXPECT_EQ(a.finalText(), "3.562"); // 57/16 is exactly 3.5625: ties to even
    // X48 lists the group A row (2nd gear 39/19), not the group C one.
    EXPECT_EQ(ListedText(a), "JB3 A, X48");
    const std::string record = RecordText(a, ',');
    for (const char *part :
         {"JB3 010  group A", "family JB3, 5 gears\n  lubricant capacity 3.400 l", "41/11  3,727",
          "final  57/16  3,562", "X48 - RENAULT 21", "tyre 195/55 R15", "JB3 - 5 Gears"})
        EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
}

TEST(Lookup, VehicleRowsWithOtherRatiosAndIndexesWithoutAFamilyTable) {
    // X40 lists JB1 011 with another 5th gear than the family row.
    const IndexedGearbox &listed = only("JB1 011");
    ASSERT_EQ(listed.listings.size(), 2U);
    EXPECT_TRUE(listed.listings[1].differs);
    EXPECT_EQ(listed.listings[1].cells, "41/11 39/19 33/25 29/30 27/34 / 58/15");
    EXPECT_EQ(ListedText(listed), "JB1 E, X40 (other ratios)");

    // PK1 has no family table: its indexes come from the vehicle rows.
    const IndexedGearbox &pk1 = only("pk1-000");
    EXPECT_FALSE(pk1.inFamilyTable);
    EXPECT_EQ(pk1.gears, 5);
    EXPECT_EQ(pk1.finalCell, "77/23");
    ASSERT_EQ(pk1.listings.size(), 1U);
    EXPECT_EQ(pk1.listings[0].entry, "X54 - RENAULT Safrane");
    const auto &families = index().families();
    EXPECT_NE(std::find(families.begin(), families.end(), "PK1"), families.end());

    // An index row without ratios is found, and says so.
    const IndexedGearbox &bare = only("JC5 056");
    EXPECT_EQ(bare.gears, 0);
    EXPECT_NE(RecordText(bare, '.').find("no gear ratios"), std::string::npos);
}

} // namespace
} // namespace drivolan::find
