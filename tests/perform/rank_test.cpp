// The catalogue ranked for one engine and car: each index once (a key held by
// two rows with other ratios twice, by group), the family and gear filters,
// and the order by each figure.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "perform/rank.h"

namespace drivolan::perform {
namespace {

const GearboxIndex &index() {
    return GearboxIndex::BuiltIn();
}

Model typicalModel() {
    Engine engine;
    engine.torque = StandardCurve(55, 5500, 140, 3000);
    Car car;
    car.mass = 1000;
    car.dragArea = 0.65;
    car.rollingCircumference = TyreCircumference("195", "50", "15");
    return Model(engine, car);
}

TEST(Rank, EveryIndexWithRatiosOnceByName) {
    const std::vector<Candidate> all = CatalogueCandidates(index());
    std::set<std::string> names;
    std::size_t usable = 0;
    for (const IndexedGearbox &box : index().gearboxes())
        usable += box.gears > 0 && box.hasFinal ? 1 : 0;
    for (const Candidate &c : all)
        EXPECT_TRUE(names.insert(c.box.name).second) << c.box.name << " twice";
    EXPECT_EQ(all.size(), usable);
    // JB3 010 stands in two rows of JB3 with other ratios, and in X48: two
    // gearboxes, named by their groups; JB1 023, in JB1 and in X53, once.
    EXPECT_TRUE(names.count("JB3 010 (A)") && names.count("JB3 010 (C)"));
    EXPECT_FALSE(names.count("JB3 010"));
    EXPECT_TRUE(names.count("JB1 023"));
}

TEST(Rank, KeepsOneFamilyAndOneNumberOfGears) {
    for (const auto &[family, gears] :
         std::vector<std::pair<std::string, int>>{{"jb3", 0}, {"", 6}, {"PK6", 6}, {"JB1", 4}}) {
        const std::vector<Candidate> kept = CatalogueCandidates(index(), family, gears);
        std::string code = family;
        for (char &ch : code)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const Candidate &c : kept) {
            if (!family.empty()) {
                EXPECT_EQ(c.family, code);
            }
            if (gears) {
                EXPECT_EQ(c.box.ratios.size(), static_cast<std::size_t>(gears));
            }
        }
        if (family != "JB1") {
            EXPECT_FALSE(kept.empty()) << family << " " << gears;
        }
    }
}

TEST(Rank, OrdersByEachFigureBestFirst) {
    const Model model = typicalModel();
    std::vector<Candidate> candidates = CatalogueCandidates(index(), "JB1");
    Candidate own;
    own.own = true;
    own.box = {"my short box", {3.9, 2.3, 1.6, 1.2, 0.95}, 4.2};
    candidates.push_back(own);
    for (const FigureInfo &info : Figures()) {
        const std::vector<Ranked> ranked = Rank(model, candidates, info.figure);
        ASSERT_EQ(ranked.size(), candidates.size());
        bool without = false;
        std::optional<double> last;
        bool ownSeen = false;
        for (const Ranked &row : ranked) {
            ownSeen = ownSeen || row.candidate.own;
            ASSERT_TRUE(row.report) << row.candidate.box.name << ": " << row.problem;
            // Gearboxes of one set of ratios are run once; each keeps its name.
            EXPECT_EQ(row.report->box.name, row.candidate.box.name);
            const auto value = FigureValue(*row.report, info.figure);
            if (!value) {
                without = true;
                continue;
            }
            EXPECT_FALSE(without) << info.label << ": a figure after one without";
            if (last) {
                EXPECT_TRUE(info.higherIsBetter ? *value <= *last : *value >= *last)
                    << info.label << ": " << *value << " after " << *last;
            }
            last = value;
        }
        EXPECT_TRUE(ownSeen);
    }
}

} // namespace
} // namespace drivolan::perform
