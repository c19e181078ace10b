// Identification tried as users do it, over the whole catalogue: readings of
// a random index taken with real instruments (a GPS speed shown to 1 km/h, a
// tachometer read to 50 rpm, both with their errors, a tyre not quite its
// size), in one gear, in three and in every gear. The finder must always
// list the true index, and put it among the first three candidates at least
// as often as a plain least-squares ranking of every index does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>

#include "find/results.h"

namespace drivolan::find {
namespace {

// A generator of our own, so that the readings are the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() { // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double normal(double deviation) { // Box-Muller
        const double u = uniform(0x1.0p-53, 1);
        const double v = uniform(0, 1);
        return deviation * std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }

private:
    std::uint64_t state_;
};

// The instruments of the simulated car.
constexpr double kTyreSpread = 0.005;        // rolling circumference off its size, uniform
constexpr double kTachometerOff = 0.02;      // the tachometer's own factor, uniform
constexpr double kTachometerScatter = 0.004; // each reading, normal
constexpr double kGpsScatter = 0.003;        // each reading, normal
constexpr int kNeedleStep = 50;              // rpm
constexpr int kTrials = 2000;

struct Trial {
    const IndexedGearbox *truth = nullptr;
    Query query;
    std::vector<int> gears; // the distinct measured gears
};

Trial simulate(Random &random, const std::vector<const IndexedGearbox *> &boxes, int readings) {
    Trial t;
    t.truth = boxes[static_cast<std::size_t>(random.below(static_cast<int>(boxes.size())))];
    const IndexedGearbox &box = *t.truth;
    const Listing &home = box.listings.front();
    t.query.tyre = TyreText(home);
    t.query.circumference = ReadTyre(t.query.tyre, '.');
    const double circumference =
        t.query.circumference * (1 + random.uniform(-kTyreSpread, kTyreSpread));
    const double tachometer = 1 + random.uniform(-kTachometerOff, kTachometerOff);
    std::vector<int> gears;
    if (readings == 1) {
        gears = {1 + random.below(box.gears)};
    } else if (readings == 3) {
        while (gears.size() < 3) {
            const int g = 1 + random.below(box.gears);
            if (std::find(gears.begin(), gears.end(), g) == gears.end())
                gears.push_back(g);
        }
    } else { // every gear, then more readings in gears at random up to six
        for (int g = 1; g <= box.gears; ++g)
            gears.push_back(g);
        while (static_cast<int>(gears.size()) < readings)
            gears.push_back(1 + random.below(box.gears));
    }
    for (const int g : gears) {
        const double rpm = random.uniform(1500, 4500);
        const double kmh = rpm * circumference * 0.0006 / static_cast<double>(box.reduction[g - 1]);
        const long speed = std::lround(kmh * (1 + random.normal(kGpsScatter)));
        const long read =
            kNeedleStep *
            std::lround(rpm * tachometer * (1 + random.normal(kTachometerScatter)) / kNeedleStep);
        t.query.measurements.push_back(ReadMeasurement(std::to_string(g) + "=" +
                                                           std::to_string(std::max(speed, 1L)) +
                                                           "@" + std::to_string(read),
                                                       '.'));
        if (std::find(t.gears.begin(), t.gears.end(), g) == t.gears.end())
            t.gears.push_back(g);
    }
    PrepareMeasurements(t.query);
    return t;
}

// Two gearboxes that no reading in these gears tells apart.
bool alike(const IndexedGearbox &a, const IndexedGearbox &b, const std::vector<int> &gears) {
    for (const int g : gears) {
        const double x = static_cast<double>(a.reduction[g - 1]);
        const double y = static_cast<double>(b.reduction[g - 1]);
        if (std::abs(x - y) > 1e-9 * x)
            return false;
    }
    return true;
}

// The place of the true index in a ranking of rows of gearboxes: one more
// than the number of distinct gear sets (by the measured gears) in the rows
// before its own. Nothing when it is not listed.
std::optional<int> place(const std::vector<std::vector<const IndexedGearbox *>> &rows,
                         const Trial &t) {
    std::vector<const IndexedGearbox *> before;
    for (const auto &row : rows) {
        if (std::find(row.begin(), row.end(), t.truth) != row.end())
            return static_cast<int>(before.size()) + 1;
        for (const IndexedGearbox *b : row) {
            if (alike(*b, *t.truth, t.gears))
                continue;
            if (std::none_of(before.begin(), before.end(),
                             [&](const IndexedGearbox *o) { return alike(*o, *b, t.gears); }))
                before.push_back(b);
        }
    }
    return std::nullopt;
}

// The reference: every index that has the measured gears, by the plain sum of
// the squared logarithms of predicted over measured speed.
int referencePlace(const std::vector<const IndexedGearbox *> &boxes, const Trial &t) {
    const auto score = [&t](const IndexedGearbox &b) {
        double sum = 0;
        for (const Measurement &m : t.query.measurements) {
            const double e = std::log(static_cast<double>(m.reduction) /
                                      static_cast<double>(b.reduction[m.gear - 1]));
            sum += e * e;
        }
        return sum;
    };
    const double own = score(*t.truth);
    std::vector<const IndexedGearbox *> better;
    for (const IndexedGearbox *b : boxes) {
        if (b->gears < *std::max_element(t.gears.begin(), t.gears.end()) ||
            alike(*b, *t.truth, t.gears) || !(score(*b) < own))
            continue;
        if (std::none_of(better.begin(), better.end(),
                         [&](const IndexedGearbox *o) { return alike(*o, *b, t.gears); }))
            better.push_back(b);
    }
    return static_cast<int>(better.size()) + 1;
}

TEST(IdentifySimulation, TheTrueIndexIsAlwaysListedAndRanksAtLeastAsWellAsLeastSquares) {
    std::vector<const IndexedGearbox *> boxes;
    for (const IndexedGearbox &box : GearboxIndex::BuiltIn().gearboxes())
        if (box.hasFinal && box.gears > 0 && !box.listings.empty())
            boxes.push_back(&box);
    Random random(20240522);
    std::cout << "readings  missing  top 3   first  (least squares: top 3, first)  mean listed\n";
    for (const int readings : {1, 3, 6}) {
        int missing = 0, top3 = 0, first = 0, refTop3 = 0, refFirst = 0;
        double listed = 0;
        for (int i = 0; i < kTrials; ++i) {
            const Trial t = simulate(random, boxes, readings);
            const std::vector<Match> matches = Search(GearboxIndex::BuiltIn(), t.query);
            std::vector<std::vector<const IndexedGearbox *>> rows;
            for (const Match &m : matches)
                rows.push_back(m.members());
            listed += static_cast<double>(rows.size());
            const std::optional<int> at = place(rows, t);
            missing += !at;
            top3 += at && *at <= 3;
            first += at && *at == 1;
            const int ref = referencePlace(boxes, t);
            refTop3 += ref <= 3;
            refFirst += ref == 1;
        }
        const auto percent = [](int n) { return 100.0 * n / kTrials; };
        std::cout << readings << "         " << percent(missing) << " %   " << percent(top3)
                  << " %  " << percent(first) << " %   (" << percent(refTop3) << " %, "
                  << percent(refFirst) << " %)   " << listed / kTrials << "\n";
        EXPECT_EQ(missing, 0) << readings << " readings";
        EXPECT_GE(top3, refTop3) << readings << " readings";
    }
}

} // namespace
} // namespace drivolan::find
