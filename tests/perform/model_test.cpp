// The performance model against closed forms: a run from rest with constant
// forces (launch, gears, a shift, the redline), a gear at constant power with
// no resistance, the top speed where constant power meets the resistance, and
// the upshift where two gears pull alike; then halving the step, and several
// gearboxes run together against each run alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "perform/rank.h"

namespace drivolan::perform {
namespace {

constexpr double kPi = std::numbers::pi;

Car carWithout(double mass, double circumference) {
    Car car;
    car.mass = mass;
    car.dragArea = 0;
    car.rollingCoefficient = 0;
    car.rollingCircumference = circumference;
    return car;
}

// A torque curve of constant power, points every 10 rpm.
std::vector<TorquePoint> constantPower(double watts, double from, double to) {
    std::vector<TorquePoint> points;
    for (double n = from; n <= to + 1e-9; n += 10)
        points.push_back({n, watts / (n * 2 * kPi / 60)});
    return points;
}

// With a flat torque curve and no resistance every phase has a constant
// acceleration, so the whole run has a closed form: the launch without the
// engine's inertia, first gear up to the redline (a flat curve never favours
// the taller gear earlier), the shift at constant speed, second gear up to its
// redline, where the speed holds.
TEST(ClosedForm, RunFromRestWithConstantForces) {
    const double torque = 200, launch = 3000, redline = 7000;
    const double circumference = 1.8, mass = 1000, eta = 0.9;
    Engine engine;
    engine.torque = {{1000, torque}, {redline, torque}};
    engine.launch = launch;
    Car car = carWithout(mass, circumference);
    car.efficiency = eta;
    const Model model(engine, car);
    const GearSet box{"two", {3.5, 2.0}, 3.0};
    const Report report = model.run(box);

    const double r = circumference / (2 * kPi);
    const auto overall = [&](int gear) { return box.ratios[gear - 1] * box.finalDrive; };
    const auto force = [&](int gear) { return torque * overall(gear) * eta / r; };
    const auto rpmPerSpeed = [&](int gear) { return overall(gear) * 60 / circumference; };
    const auto massIn = [&](int gear) {
        return mass + (car.wheelInertia + engine.inertia * overall(gear) * overall(gear)) / (r * r);
    };
    struct Segment {
        double a, duration;
    };
    const double vLaunch = launch / rpmPerSpeed(1);
    const double vRed1 = redline / rpmPerSpeed(1);
    const double vRed2 = redline / rpmPerSpeed(2);
    const double aLaunch = force(1) / (mass + car.wheelInertia / (r * r));
    const double a1 = force(1) / massIn(1), a2 = force(2) / massIn(2);
    const std::vector<Segment> segments = {{aLaunch, vLaunch / aLaunch},
                                           {a1, (vRed1 - vLaunch) / a1},
                                           {0, car.shiftTime},
                                           {a2, (vRed2 - vRed1) / a2},
                                           {0, 1e9}};
    // The time at which speed (or distance) first reaches `target`.
    const auto when = [&](double target, bool distance) {
        double t = 0, v = 0, x = 0;
        for (const Segment &s : segments) {
            const double v1 = v + s.a * s.duration;
            const double x1 = x + v * s.duration + s.a * s.duration * s.duration / 2;
            if ((distance ? x1 : v1) >= target) {
                if (!distance)
                    return t + (target - v) / s.a;
                const double dt = s.a == 0 ? (target - x) / v
                                           : (-v + std::sqrt(v * v + 2 * s.a * (target - x))) / s.a;
                return t + dt;
            }
            t += s.duration;
            v = v1;
            x = x1;
        }
        return -1.0;
    };
    ASSERT_LT(vRed1, 100 / 3.6);
    ASSERT_GT(vRed2, 100 / 3.6);
    EXPECT_NEAR(report.launchSpeed, vLaunch, 1e-12);
    ASSERT_EQ(report.upshifts.size(), 1U);
    EXPECT_TRUE(report.upshifts[0].atRedline);
    EXPECT_NEAR(report.upshifts[0].rpm, redline, 1e-9);
    ASSERT_TRUE(report.to100kmh && report.to400m);
    EXPECT_NEAR(*report.to100kmh, when(100 / 3.6, false), 1e-9);
    EXPECT_NEAR(*report.to400m, when(400, true), 1e-9);
    EXPECT_EQ(report.topSpeedLimit, SpeedLimit::kRedline);
    EXPECT_EQ(report.topSpeedGear, 2);
    EXPECT_NEAR(report.topSpeed, vRed2, 1e-9);
}

// No resistance and constant power P at the wheel (engine power times eta):
// (m + (J_w + J_e G^2) / r^2) (v2^2 - v1^2) / (2 P).
TEST(ClosedForm, TimeInGearAtConstantPower) {
    const double watts = 60000, eta = 0.9, circumference = 1.9;
    Engine engine;
    engine.torque = constantPower(watts, 1000, 7000);
    Car car = carWithout(1200, circumference);
    car.efficiency = eta;
    const Model model(engine, car);
    const GearSet box{"one", {1.0}, 3.5};
    const double v1 = 80 / 3.6, v2 = 120 / 3.6;
    const auto t = model.timeInGear(box, 1, v1, v2);
    ASSERT_TRUE(t);
    const double r = circumference / (2 * kPi);
    const double overall = box.ratios[0] * box.finalDrive;
    const double mass =
        car.mass + (car.wheelInertia + engine.inertia * overall * overall) / (r * r);
    EXPECT_NEAR(*t / (mass * (v2 * v2 - v1 * v1) / (2 * watts * eta)), 1, 1e-4);
}

// At a top speed limited by power, the power at the wheel balances R(v) v.
TEST(ClosedForm, TopSpeedWherePowerMeetsResistance) {
    const double watts = 80000, eta = 0.9;
    Engine engine;
    engine.torque = constantPower(watts, 1000, 7000);
    Car car;
    car.mass = 1100;
    car.dragArea = 0.62;
    car.rollingCircumference = 1.8;
    car.efficiency = eta;
    const Model model(engine, car);
    const Report report = model.run({"four", {3.5, 2.1, 1.4, 1.0}, 3.6});
    const double v = report.topSpeed;
    const double resistance =
        car.airDensity * car.dragArea * v * v / 2 + car.rollingCoefficient * car.mass * kGravity;
    EXPECT_EQ(report.topSpeedLimit, SpeedLimit::kPower);
    EXPECT_EQ(report.topSpeedGear, 4);
    EXPECT_NEAR(resistance * v / (watts * eta), 1, 1e-4);
}

// The best upshift is where the two gears pull alike; the speed after it is
// the same road speed in the next gear.
TEST(Model, UpshiftWhereTwoGearsPullAlike) {
    Engine engine;
    engine.torque = {{1000, 150}, {4000, 200}, {7000, 80}};
    Car car;
    car.mass = 1000;
    car.dragArea = 0.6;
    car.rollingCircumference = 1.8;
    const Model model(engine, car);
    const GearSet box{"two", {3.0, 2.0}, 4.0};
    const Report report = model.run(box);
    ASSERT_EQ(report.upshifts.size(), 1U);
    const Upshift &shift = report.upshifts[0];
    EXPECT_FALSE(shift.atRedline);
    EXPECT_LT(shift.rpm, 7000);
    EXPECT_NEAR(shift.rpmAfter, shift.rpm * 2.0 / 3.0, 1e-9);
    const double pulls1 = model.torqueAt(shift.rpm) * 3.0;
    const double pulls2 = model.torqueAt(shift.rpmAfter) * 2.0;
    EXPECT_NEAR(pulls1 / pulls2, 1, 1e-12);
}

// The sports car of the validation table and a Renault engine on its standard
// curve with a catalogue gearbox.
struct CarCase {
    Engine engine;
    Car car;
    GearSet box;
};

std::vector<CarCase> carCases() {
    std::vector<CarCase> out(2);
    out[0].engine.torque = {{1000, 306}, {2020, 385}, {2990, 439},
                            {3500, 450}, {5000, 450}, {6500, 367}};
    out[0].car.mass = 1741;
    out[0].car.dragArea = 0.36 * 2.42;
    out[0].car.rollingCircumference = TyreCircumference("295", "30", "20");
    out[0].box = {"8-speed", {4.71, 3.14, 2.11, 1.67, 1.29, 1.00, 0.84, 0.67}, 3.31};
    out[1].engine.torque = StandardCurve(55, 5500, 140, 3000);
    out[1].car.mass = 1000;
    out[1].car.dragArea = 0.65;
    out[1].car.rollingCircumference = TyreCircumference("195", "50", "15");
    out[1].box = FromCatalogue(GearboxIndex::BuiltIn().gearboxes().at(100))->box;
    return out;
}

// Halving the default step of 2 ms changes no figure by more than one unit of
// its last digit as shown.
TEST(Model, HalvingTheStepChangesNoShownFigure) {
    for (const CarCase &s : carCases()) {
        const Report coarse = Model(s.engine, s.car).run(s.box);
        const Report fine = Model(s.engine, s.car, Model::kDefaultStep / 2).run(s.box);
        for (const FigureInfo &info : Figures()) {
            const auto a = FigureValue(coarse, info.figure);
            const auto b = FigureValue(fine, info.figure);
            ASSERT_EQ(a.has_value(), b.has_value()) << s.box.name << " " << info.label;
            if (a) {
                EXPECT_LE(std::abs(*a - *b), std::pow(10.0, -info.decimals) * 1.000001)
                    << s.box.name << " " << info.label << ": " << *a << " and " << *b;
            }
        }
        EXPECT_TRUE(coarse.to100kmh && coarse.to400m && coarse.from80to120[0] &&
                    coarse.from80to120[1])
            << s.box.name;
    }
}

// Over the whole catalogue, for both cars with and without a grip cap, half
// and twice the default step change no figure by more than one unit of its
// last digit (when this was written they changed none at all).
TEST(Model, HalfAndTwiceTheStepKeepTheCataloguesFigures) {
    const auto candidates = CatalogueCandidates(GearboxIndex::BuiltIn());
    for (CarCase s : carCases()) {
        for (const bool grip : {false, true}) {
            if (grip) {
                s.car.grip = 0.9;
                s.car.drivenShare = 0.6;
            }
            const std::vector<Ranked> shown =
                Rank(Model(s.engine, s.car), candidates, Figure::k0to100);
            for (const double step : {Model::kDefaultStep / 2, Model::kDefaultStep * 2}) {
                const Model other(s.engine, s.car, step);
                for (const Ranked &row : shown) {
                    if (!row.report)
                        continue;
                    const Report r = other.run(row.candidate.box);
                    for (const FigureInfo &info : Figures()) {
                        const auto a = FigureValue(*row.report, info.figure);
                        const auto b = FigureValue(r, info.figure);
                        ASSERT_EQ(a.has_value(), b.has_value())
                            << row.candidate.box.name << " " << info.label;
                        if (a) {
                            EXPECT_LE(std::abs(*a - *b), std::pow(10.0, -info.decimals) * 1.000001)
                                << row.candidate.box.name << " " << info.label << " at " << step;
                        }
                    }
                }
            }
        }
    }
}

// Gearboxes run together give each run's figures to the bit.
TEST(Model, RunningTogetherGivesTheSameFigures) {
    const CarCase s = carCases()[1];
    const Model model(s.engine, s.car);
    std::vector<GearSet> boxes;
    for (const std::size_t i : {100, 200, 300, 400, 500})
        boxes.push_back(FromCatalogue(GearboxIndex::BuiltIn().gearboxes().at(i))->box);
    boxes.push_back({"bad", {2.0, 3.0}, 4.0});
    const std::vector<Outcome> together = model.runMany(boxes);
    ASSERT_EQ(together.size(), boxes.size());
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        const Report alone = model.run(boxes[i]);
        ASSERT_TRUE(together[i].report) << together[i].problem;
        for (const FigureInfo &info : Figures())
            EXPECT_EQ(ExactValue(alone, info.figure), ExactValue(*together[i].report, info.figure))
                << boxes[i].name << " " << info.label;
    }
    EXPECT_FALSE(together.back().report);
    EXPECT_EQ(together.back().problem, "bad: the ratios must fall from gear to gear, but gear 2 "
                                       "(3) is not below gear 1 (2)");
}

// The standard curve meets both peaks and never gives more than the peak power.
TEST(Model, StandardCurveKeepsBothPeaks) {
    for (const auto &[kw, powerRpm, nm, torqueRpm] :
         std::vector<std::array<double, 4>>{{184, 5500, 340, 3000}, {55, 5500, 140, 3000}}) {
        const auto points = StandardCurve(kw, powerRpm, nm, torqueRpm);
        double peakTorque = 0, peakPower = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            for (int j = 0; j <= 100; ++j) {
                const double n = points[i].rpm + (points[i + 1].rpm - points[i].rpm) * j / 100;
                const double t = points[i].nm + (points[i + 1].nm - points[i].nm) * j / 100;
                peakTorque = std::max(peakTorque, t);
                peakPower = std::max(peakPower, t * n * 2 * kPi / 60 / 1000);
            }
        EXPECT_NEAR(peakTorque, nm, 1e-9);
        EXPECT_NEAR(peakPower / kw, 1, 1e-3) << kw << " kW";
    }
}

// Figures are written with a full stop and their decimals in any locale.
TEST(Model, WritesFiguresWithTheirDecimals) {
    EXPECT_EQ(DecimalText(10.5, 2), "10.50");
    EXPECT_EQ(DecimalText(0.049, 1), "0.0");
    EXPECT_EQ(DecimalText(-0.04, 1), "0.0");
    EXPECT_EQ(DecimalText(-3.456, 2), "-3.46");
    EXPECT_EQ(DecimalText(6049.5, 0), "6050");
    EXPECT_EQ(ReadDecimal("1741", "--mass"), 1741);
    EXPECT_EQ(ReadDecimal("0.36", "--cd"), 0.36);
    EXPECT_THROW(ReadDecimal("0,36", "--cd"), InputError);
}

} // namespace
} // namespace drivolan::perform
