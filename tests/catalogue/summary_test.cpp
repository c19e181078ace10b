// Checks every family table against the counts that the catalogue's source
// states apart from its row lists: the rows per final drive and the rows per
// gear set. A wrong set letter, gear or final drive in the data shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "catalogue_fixture.h"

namespace drivolan::testing {
namespace {

using Counts = std::map<std::string, int>;

struct Summary {
    TableKey key;
    // "58/15 (9), 57/16 (6)": rows per final drive, one-digit second counts without a blank.
    std::string_view finalDrives;
    // "A 3, B 8": rows per group letter, or per numbered gear set in order of first use.
    std::string_view sets;
};

void PrintTo(const Summary &s, std::ostream *os) {
    *os << keyName(s.key);
}

const Summary kSummaries[] = {
    {TableKey::JB0,
     "58/15 (9), 57/16 (6), 59/14 (4), 56/17 (3), 61/15 (3), 59/19 (2), 63/14 (2), 55/16 (1), "
     "56/15 (1)",
     "A 3, B 8, C 20"},
    {TableKey::JB2, "56/17 (4), 55/16 (1)", "A 2, B 3"},
    {TableKey::JB4, "57/16 (4), 58/15 (3), 55/16 (1), 56/17 (1)", "A 9"},
    {TableKey::JA3, "61/14 (1)", "1 1"},
    {TableKey::JA5, "55/16 (1)", "1 1"},
    {TableKey::JB1,
     "58/15 (49), 61/15 (28), 56/15 (24), 59/14 (20), 57/16 (18), 63/14 (16), 56/17 (10), "
     "55/16 (7), 69/14 (4), 57/15 (2), 55/15 (1), 56/16 (1), 59/15 (1), 61/16 (1)",
     "A 4, B 1, C 3, D 10, E 63, F 6, G 1, H 8, I 5, J 4, K 18, L 5, M 12, N 1, O 2, P 5, Q 1, "
     "R 1, S 6, T 12, U 1, V 4, W 1, X 5, Y 2, Z 1"},
    {TableKey::JB3,
     "61/15 (33), 57/16 (23), 59/14 (19), 58/15 (15), 56/15 (6), 55/16 (5), 56/17 (4), "
     "59/15 (3), 63/14 (3)",
     "A 11, B 14, C 21, D 1, E 11, F 1, G 3, H 3, M 8, O 9, P 9, Q 3, R 9, S 2, T 6"},
    {TableKey::JB5, "61/15 (4), 57/16 (3), 58/15 (2), 55/16 (1), 56/17 (1), 59/14 (1)",
     "A 11, B 1"},
    {TableKey::JC5, "61/15 (31), 56/17 (11), 58/15 (11), 56/15 (7), 57/16 (3), 55/16 (1)",
     "A 9, B 3, C 2, D 4, E 12, F 6, G 9, H 9, I 4, J 1, K 1"},
    {TableKey::JC7, "61/15 (5), 59/14 (1)", "A 3, B 2, C 1"},
    {TableKey::JH1, "59/14 (6), 56/15 (4), 61/15 (3), 58/15 (2), 55/16 (1)",
     "1 6, 2 2, 3 3, 4 4, 5 1"},
    {TableKey::JH3,
     "58/15 (16), 59/14 (16), 61/15 (8), 63/14 (8), 61/14 (7), 57/16 (4), 56/15 (3), "
     "55/16 (2), 61/16 (1)",
     "1 10, 2 17, 3 10, 4 2, 5 2, 6 1, 7 2, 8 1, 9 13, 10 1, 11 5, 12 1"},
    {TableKey::JR5,
     "58/15 (8), 55/16 (7), 56/15 (6), 61/15 (5), 69/14 (5), 59/14 (3), 63/14 (3), 56/17 (2), "
     "57/16 (2), 61/14 (2), 57/18 (1), 73/14 (1)",
     "1 3, 2 17, 3 5, 4 2, 5 6, 6 1, 7 1, 8 1, 9 6, 10 1, 11 1, 12 1"},
    {TableKey::NG7, "34/9 (5), 31/9 (2)", "1 3, 2 4"},
    {TableKey::NG9, "31/9 (5), 29/9 (1), 31/10 (1), 32/9 (1), 34/9 (1)", "1 6, 2 2, 3 1"},
    {TableKey::UN1, "35/9 (7), 31/9 (3), 37/9 (1)", "1 5, 2 5, 3 1"},
    {TableKey::UN5, "41/7 (13)", "1 4, 2 6, 3 3"},
    {TableKey::UN7, "31/9 (1), 35/9 (1), 37/9 (1)", "1 3"},
    {TableKey::ND0, "57/14 (6), 70/16 (3), 58/15 (2)", "1 2, 2 2, 3 1, 4 2, 5 1, 6 1, 7 2"},
    {TableKey::ND4, "61/16 (1), 62/15 (1), 64/15 (1)", "1 2, 2 1"},
    {TableKey::PA0, "67/16 (10), 71/16 (4)", "1 2, 2 4, 3 8"},
    {TableKey::PF6, "67/16 (11), 71/16 (9), 73/15 (6)", "1 6, 2 6, 3 10, 4 4"},
    {TableKey::PK4, "62/18 (7), 64/17 (3), 64/19 (3), 73/19 (3), 59/18 (2), 67/17 (2)",
     "1 9, 2 3, 3 1, 4 1, 5 2, 6 1, 7 1, 8 2"},
    {TableKey::TL4,
     "59/15 (8), 69/16 (8), 66/16 (5), 71/15 (5), 71/16 (5), 56/15 (3), 64/14 (3), "
     "57/16 (2), 59/14 (2)",
     "1 12, 2 1, 3 5, 4 9, 5 1, 6 1, 7 1, 8 1, 9 1, 10 1, 11 1, 12 1, 13 1, 14 1, 15 1, 16 3"},
    {TableKey::TL8, "68/14 (3)", "1 1, 2 1, 3 1"},
};

// Reads "58/15 (9), 57/16 (6)" or "A 3, B 8" into counts by name.
Counts parseCounts(std::string_view text) {
    Counts counts;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(", "), text.size());
        std::string_view item = text.substr(0, end);
        text.remove_prefix(std::min(end + 2, text.size()));
        const std::size_t blank = item.rfind(' ');
        std::string_view count = item.substr(blank + 1);
        if (count.starts_with('('))
            count = count.substr(1, count.size() - 2);
        counts[std::string(item.substr(0, blank))] = std::stoi(std::string(count));
    }
    return counts;
}

std::string trimEnd(std::string text) {
    while (text.ends_with(' '))
        text.pop_back();
    return text;
}

std::vector<std::string> gearsOf(const GearString &t, int r) {
    std::vector<std::string> gears;
    for (int c = 3; c <= 8; ++c)
        gears.push_back(t.at(c, r));
    return gears;
}

class FamilySummary : public ::testing::TestWithParam<Summary> {
protected:
    const GearString &table() const { return drivolan::table(filledCatalogue(), GetParam().key); }
};

TEST_P(FamilySummary, RowsPerFinalDriveMatch) {
    const GearString &t = table();
    Counts got;
    for (int r = 1; r <= rowCount(t); ++r)
        if (!t.at(9, r).empty())
            ++got[trimEnd(t.at(9, r))];
    EXPECT_EQ(got, parseCounts(GetParam().finalDrives));
}

// Lettered families are counted by their group column. In the others the sets
// are numbered in order of first use, so numbering the distinct gear columns
// by first use must reproduce the stated counts.
TEST_P(FamilySummary, RowsPerGearSetMatch) {
    const GearString &t = table();
    Counts got;
    std::vector<std::vector<std::string>> sets;
    const bool lettered = !t.at(0, 1).empty();
    for (int r = 1; r <= rowCount(t); ++r) {
        if (lettered) {
            if (!t.at(0, r).empty())
                ++got[t.at(0, r).substr(1, 1)];
            continue;
        }
        if (t.at(3, r).empty())
            continue;
        const auto gears = gearsOf(t, r);
        const auto known = std::find(sets.begin(), sets.end(), gears);
        const auto number = known - sets.begin() + 1;
        if (known == sets.end())
            sets.push_back(gears);
        ++got[std::to_string(number)];
    }
    EXPECT_EQ(got, parseCounts(GetParam().sets));
}

INSTANTIATE_TEST_SUITE_P(Families, FamilySummary, ::testing::ValuesIn(kSummaries),
                         [](const auto &info) { return keyName(info.param.key); });

TEST(FamilySummaries, CoverEveryFamily) {
    EXPECT_EQ(std::size(kSummaries), 25u);
}

// The rows of one group letter share their gears, except the few rows that the
// catalogue describes as differing in one gear (and JB3 142, which has none).
TEST(GroupLetters, NameOneGearSetExceptTheDescribedRows) {
    const std::vector<std::string> want = {
        "JB3 106: 34/11 41/22 37/28 29/30 31/42", // P with 1st gear 34/11
        "JB3 142: ",                              // S with no gear ratio
        "JB3 143: 34/11 41/22 37/28 29/30 31/42", // P with 1st gear 34/11
        "JB3 973: 37/11 41/22 37/28 35/34 31/39", // Q with 4th gear 35/34
        "JC5 106: 41/11 43/21 39/28 34/31 33/37", // I with 5th gear 33/37
    };
    std::vector<std::string> got;
    for (TableKey key : {TableKey::JB0, TableKey::JB2, TableKey::JB4, TableKey::JB1, TableKey::JB3,
                         TableKey::JB5, TableKey::JC5, TableKey::JC7}) {
        const GearString &t = table(filledCatalogue(), key);
        // The gears that most rows of each letter have.
        std::map<std::string, std::map<std::vector<std::string>, int>> byLetter;
        for (int r = 1; r <= rowCount(t); ++r)
            if (!t.at(0, r).empty() && !t.at(3, r).empty())
                ++byLetter[t.at(0, r)][gearsOf(t, r)];
        for (int r = 1; r <= rowCount(t); ++r) {
            if (t.at(0, r).empty())
                continue;
            const auto &counts = byLetter[t.at(0, r)];
            const auto usual = std::max_element(
                counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; });
            if (usual == counts.end() || gearsOf(t, r) != usual->first) {
                std::string gears;
                for (const std::string &g : gearsOf(t, r))
                    if (!g.empty())
                        gears += (gears.empty() ? "" : " ") + g;
                got.push_back(t.at(1, r) + ": " + gears);
            }
        }
    }
    EXPECT_EQ(got, want);
}

} // namespace
} // namespace drivolan::testing
