#include "perform/model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "calc/columns.h"

namespace drivolan::perform {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kKmh = 1 / 3.6;             // m/s per km/h
constexpr double kMph = 1.609344 / 3.6;      // m/s per mph
constexpr double kTimeLimit = 300;           // s of simulated time for a run
constexpr double kResistanceStep = 5 * kKmh; // the spacing of the resistance curve

// A number for a message: as few decimals as it needs, up to nine.
std::string number(double x) {
    for (int decimals = 0; decimals < 9; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        if (std::abs(std::round(x * scale) / scale - x) <= std::abs(x) * 1e-12)
            return DecimalText(x, decimals);
    }
    return DecimalText(x, 9);
}

// A straight piece of a gear's wheel force: F = p + q v for lo <= v <= hi.
struct Piece {
    double lo, hi, p, q;
    double at(double v) const { return p + q * v; }
};

// One gear made ready for the integration.
struct Gear {
    double rpmPerSpeed = 0;    // engine rpm per m/s of road speed
    double inverseMass = 0;    // 1 / (m + (J_w + J_e G^2) / r^2)
    double low = 0, high = 0;  // road speeds of the engine's range with torque
    std::vector<Piece> pieces; // contiguous, from `low` to `high`
};

// The straight piece of a gear over [u0, u1] (inside one piece or outside all).
Piece pieceOver(const Gear &gear, double u0, double u1) {
    const double mid = (u0 + u1) / 2;
    if (mid >= gear.low && mid <= gear.high)
        for (const Piece &piece : gear.pieces)
            if (mid >= piece.lo && mid <= piece.hi)
                return piece;
    return {u0, u1, 0, 0};
}

struct State {
    double t = 0, x = 0, v = 0;
};

// The acceleration of one phase of the run as a function of road speed alone:
// a(v) = c0 + c1 v + c2 v^2 on pieces that together cover every speed, piece
// i up to `hi` (the last one to infinity).
class Phase {
public:
    struct Quadratic {
        double hi, c0, c1, c2;
    };

    // A constant wheel force (the launch; none for a shift) against the resistance.
    static Phase constant(double force, double rolling, double drag, double inverseMass) {
        Phase phase;
        phase.pieces_.push_back(
            {kInfinity, (force - rolling) * inverseMass, 0, -drag * inverseMass});
        return phase;
    }

    // Full load in a gear up to the speed `end`: beyond it the piece at `end`
    // goes on, since the stages of the last step may look past the end, where
    // the gear's force may jump.
    static Phase driving(const Gear &gear, double end, double rolling, double drag) {
        Phase phase;
        const double m = gear.inverseMass;
        const auto add = [&](double hi, double p, double q) {
            phase.pieces_.push_back({hi, (p - rolling) * m, q * m, -drag * m});
        };
        add(gear.low, 0, 0); // below the engine's range: no force
        for (const Piece &piece : gear.pieces) {
            if (piece.lo >= end)
                break;
            add(piece.hi, piece.p, piece.q);
        }
        if (gear.high < end)
            add(end, 0, 0);
        phase.pieces_.back().hi = kInfinity;
        return phase;
    }

    // The acceleration at v, for one stretch of the integration: it keeps
    // the piece of the last call, since v moves little from one call to the
    // next, in a variable of its own that the compiler can hold in a register.
    class Reader {
    public:
        Reader() = default;
        explicit Reader(const Phase &phase) : pieces_(phase.pieces_.data()) { take(0); }
        double operator()(double v) {
            if (v > hi_ || v <= lo_)
                find(v);
            return c0_ + v * (c1_ + v * c2_);
        }

    private:
        void find(double v) {
            while (v > pieces_[i_].hi)
                ++i_;
            while (i_ > 0 && v <= pieces_[i_ - 1].hi)
                --i_;
            take(i_);
        }
        // The piece i, kept at hand.
        void take(std::size_t i) {
            i_ = i;
            const Quadratic &q = pieces_[i];
            lo_ = i > 0 ? pieces_[i - 1].hi : -kInfinity;
            hi_ = q.hi;
            c0_ = q.c0;
            c1_ = q.c1;
            c2_ = q.c2;
        }

        const Quadratic *pieces_ = nullptr;
        std::size_t i_ = 0;
        double lo_ = 0, hi_ = 0, c0_ = 0, c1_ = 0, c2_ = 0;
    };

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<Quadratic> pieces_;
};

// The cubic Hermite interpolant of one step at theta in [0, 1].
double hermite(double y0, double d0, double y1, double d1, double h, double theta) {
    const double t2 = theta * theta;
    const double t3 = t2 * theta;
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + theta) * h * d0 + (3 * t2 - 2 * t3) * y1 +
           (t3 - t2) * h * d1;
}

// The theta in [0, 1] where the interpolant reaches `target`, given
// y0 < target <= y1.
double crossing(double y0, double d0, double y1, double d1, double h, double target) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 60 && hi - lo > 1e-15; ++i) {
        const double mid = (lo + hi) / 2;
        (hermite(y0, d0, y1, d1, h, mid) < target ? lo : hi) = mid;
    }
    return hi;
}

// A target of the run: the time at which the speed or the distance first
// reaches a value.
struct Target {
    bool distance = false;
    double value = 0;
    bool wanted = false;
    std::optional<double> time;
};

// One integration of x' = v, v' = a(v) by fixed-step RK4: a list of stages,
// each driving up to a speed, coasting for a time or holding the speed, with
// targets whose crossing times it notes. It advances one step at a time, so
// that several runners can take turns: each is a chain of dependent
// operations, and the processor overlaps the chains of runners that alternate.
class Runner {
public:
    struct Stage {
        enum Kind { kUntil, kDuring, kHold } kind;
        const Phase *phase = nullptr;
        double value = 0; // the end speed of kUntil, the duration of kDuring
    };

    Runner(double step, std::vector<Target *> targets, std::vector<Stage> stages, State start)
        : step_(step), targets_(std::move(targets)), stages_(std::move(stages)), s_(start) {
        settle();
        enter();
    }

    bool active() const { return active_; }
    const State &state() const { return s_; }
    // True when the last stage ended at its end speed (not stuck, not out of time).
    bool finished() const { return finished_; }

    // Steps every runner in turn until all have ended.
    static void RunAll(std::vector<Runner> &runners) {
        for (bool any = true; any;) {
            any = false;
            for (Runner &runner : runners)
                if (runner.active_) {
                    if (!runner.quickStep())
                        runner.step();
                    any = true;
                }
        }
    }

    // A step in which nothing happens: no target, no end of the stage, no
    // balance, no time limit. Returns false, keeping the state, when
    // something might: step() then takes it.
    bool quickStep() {
        State next = stepFrom(s_, step_, a0_, reader_);
        const double a1 = reader_(next.v);
        if (next.v >= endSpeed_ || next.v >= nextSpeed_ || next.x >= nextDistance_ ||
            (accelerating_ && !(a1 > 0)) || !(next.t < quickUntil_))
            return false;
        s_ = next;
        a0_ = a1;
        return true;
    }

    void step() {
        const Stage &stage = stages_[stage_];
        Phase::Reader a = reader_;
        if (stage.kind == Stage::kUntil) {
            const double end = stage.value;
            State next = stepFrom(s_, step_, a0_, a);
            double a1 = a(next.v);
            if (next.v >= end) {
                const double theta = crossing(s_.v, a0_, next.v, a1, step_, end);
                next = stepFrom(s_, theta * step_, a0_, a);
                a1 = a(next.v);
                note(s_, a0_, next, a1, theta * step_);
                s_ = next;
                s_.v = std::max(s_.v, end);
                // A speed target at the end is reached here, whatever the
                // rounding of the last step.
                for (Target *target : targets_)
                    if (!target->time && !target->distance && target->value <= end)
                        target->time = s_.t;
                settle();
                ++stage_;
                enter();
                return;
            }
            note(s_, a0_, next, a1, step_);
            s_ = next;
            a0_ = a1;
            reader_ = a;
            // The speed follows v' = a(v) alone, so it never passes a speed
            // where a(v) <= 0: here force and resistance balance, to rounding.
            if (a0_ <= 0) {
                hold();
                stop();
                return;
            }
        } else {
            const double h = std::min(step_, stopAt_ - s_.t);
            State next = stepFrom(s_, h, a0_, a);
            const double a1 = a(next.v);
            note(s_, a0_, next, a1, h);
            s_ = next;
            a0_ = a1;
            reader_ = a;
            if (stopAt_ - s_.t <= step_ * 1e-9) {
                ++stage_;
                enter();
                return;
            }
        }
        if (pending_ == 0 || s_.t >= kTimeLimit)
            stop();
    }

private:
    // Starts the current stage, passing over those with nothing to do.
    void enter() {
        for (;; ++stage_) {
            if (pending_ == 0 || stage_ == stages_.size()) {
                finished_ = stage_ == stages_.size();
                stop();
                return;
            }
            const Stage &stage = stages_[stage_];
            if (stage.kind == Stage::kHold) {
                hold();
                finished_ = true;
                stop();
                return;
            }
            if (stage.kind == Stage::kUntil && s_.v >= stage.value)
                continue;
            if (stage.kind == Stage::kDuring && !(stage.value > step_ * 1e-9))
                continue;
            reader_ = Phase::Reader(*stage.phase);
            a0_ = reader_(s_.v);
            accelerating_ = stage.kind == Stage::kUntil;
            endSpeed_ = accelerating_ ? stage.value : std::numeric_limits<double>::infinity();
            stopAt_ = s_.t + stage.value;
            quickUntil_ = accelerating_ ? kTimeLimit : std::min(stopAt_ - step_ * 1e-9, kTimeLimit);
            if (accelerating_ && a0_ <= 0) {
                // Below the end with no acceleration: at a balance the car
                // keeps its speed; where the force is lacking it only slows.
                if (a0_ == 0)
                    hold();
                stop();
            }
            return;
        }
    }

    void stop() { active_ = false; }

    // Holds the speed (the engine at the redline in top gear, or force and
    // resistance in balance) until the distance targets are reached.
    void hold() {
        if (s_.v <= 0)
            return;
        for (Target *target : targets_)
            if (target->wanted && !target->time && target->distance && target->value >= s_.x)
                target->time = s_.t + (target->value - s_.x) / s_.v;
        settle();
    }

    static State stepFrom(const State &s, double h, double k1, Phase::Reader &a) {
        const double v2 = s.v + h / 2 * k1;
        const double k2 = a(v2);
        const double v3 = s.v + h / 2 * k2;
        const double k3 = a(v3);
        const double v4 = s.v + h * k3;
        const double k4 = a(v4);
        State next;
        next.t = s.t + h;
        next.x = s.x + h / 6 * (s.v + 2 * v2 + 2 * v3 + v4);
        next.v = s.v + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
        return next;
    }

    // The targets still to reach: how many are wanted, and the least speed
    // and distance among them, so that a step checks two numbers only.
    void settle() {
        pending_ = 0;
        nextSpeed_ = nextDistance_ = std::numeric_limits<double>::infinity();
        for (const Target *target : targets_) {
            if (target->time)
                continue;
            double &next = target->distance ? nextDistance_ : nextSpeed_;
            next = std::min(next, target->value);
            pending_ += target->wanted ? 1 : 0;
        }
    }

    void note(const State &s, double a0, const State &next, double a1, double h) {
        if (next.v < nextSpeed_ && next.x < nextDistance_)
            return;
        for (Target *target : targets_) {
            if (target->time)
                continue;
            const double y0 = target->distance ? s.x : s.v;
            const double y1 = target->distance ? next.x : next.v;
            if (!(y0 < target->value && target->value <= y1))
                continue;
            const double d0 = target->distance ? s.v : a0;
            const double d1 = target->distance ? next.v : a1;
            target->time = s.t + h * crossing(y0, d0, y1, d1, h, target->value);
        }
        settle();
    }

    double step_;
    std::vector<Target *> targets_;
    std::vector<Stage> stages_;
    State s_;
    std::size_t stage_ = 0;
    Phase::Reader reader_{};
    double a0_ = 0, stopAt_ = 0;
    double endSpeed_ = 0;   // of the stage; infinite when it ends in time
    double quickUntil_ = 0; // a quick step ends before this time
    bool accelerating_ = false;
    int pending_ = 0;
    double nextSpeed_ = 0, nextDistance_ = 0;
    bool active_ = true, finished_ = false;
};

// The highest v in [lo, hi] where p + q v - A v^2 - B >= 0, if any.
std::optional<double> highestBalance(double lo, double hi, double p, double q, double A, double B) {
    const auto excess = [&](double v) { return p + q * v - A * v * v - B; };
    if (excess(hi) >= 0)
        return hi;
    double root = 0;
    if (A > 0) {
        const double disc = q * q + 4 * A * (p - B);
        if (disc < 0)
            return std::nullopt;
        root = (q + std::sqrt(disc)) / (2 * A);
    } else {
        if (q >= 0)
            return std::nullopt;
        root = (B - p) / q;
    }
    if (root < lo || root > hi)
        return std::nullopt;
    return root;
}

} // namespace

double ReadDecimal(const std::string &text, const std::string &what) {
    double value = std::numeric_limits<double>::quiet_NaN();
    try {
        value = static_cast<double>(ReadNumber(text, '.'));
    } catch (const NumberError &) {
    }
    if (!std::isfinite(value))
        throw InputError(what + ": '" + text + "' is not a number (write it with a full stop)");
    return value;
}

std::string DecimalText(double value, int decimals) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    decimals = std::clamp(decimals, 0, 15);
    const double scaled = std::round(value * std::pow(10.0, decimals));
    if (std::abs(scaled) >= 1e18) {
        // Far beyond any figure of the model: a power of ten after six decimals.
        const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
        return DecimalText(value / std::pow(10.0, exponent), 6) + "e" + std::to_string(exponent);
    }
    const long long whole = std::llround(scaled);
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    return whole < 0 ? "-" + digits : digits;
}

double TyreCircumference(const std::string &width, const std::string &profile,
                         const std::string &wheel) {
    double hundredths = 0;
    try {
        hundredths = TyreFiguresCm({width, profile, wheel}, '.')[kRollingCircumference];
    } catch (const MessageError &e) {
        throw InputError("the tyre " + width + "/" + profile + " R" + wheel +
                         " cannot be read: " + e.message());
    }
    if (!(hundredths > 0))
        throw InputError("the tyre " + width + "/" + profile + " R" + wheel +
                         " has no rolling circumference above zero");
    return hundredths / 10000;
}

std::vector<TorquePoint> ParseTorque(const std::string &text) {
    std::vector<TorquePoint> points;
    if (text.empty())
        throw InputError("the torque curve is empty: give RPM:NM points such as "
                         "1000:300,3500:450,6500:370");
    std::size_t start = 0;
    const auto read = [](std::string_view item, std::string_view part, double &out) {
        try {
            out = static_cast<double>(ReadNumber(part, '.'));
        } catch (const NumberError &) {
            out = std::numeric_limits<double>::quiet_NaN();
        }
        if (!std::isfinite(out))
            throw InputError("the torque point '" + std::string(item) +
                             "' is not RPM:NM (two numbers, such as 3500:450)");
    };
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item(text.data() + start, comma - start);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            throw InputError("the torque point '" + std::string(item) +
                             "' is not RPM:NM (two numbers, such as 3500:450)");
        TorquePoint point;
        read(item, item.substr(0, colon), point.rpm);
        read(item, item.substr(colon + 1), point.nm);
        points.push_back(point);
        start = comma + 1;
    }
    return points;
}

std::vector<TorquePoint> StandardCurve(double powerKw, double powerRpm, double torqueNm,
                                       double torqueRpm, std::optional<double> redline) {
    if (!(powerKw > 0) || !(powerRpm > 0) || !(torqueNm > 0) || !(torqueRpm > 0))
        throw InputError("peak power and peak torque and their engine speeds must be above zero");
    if (!(powerRpm > torqueRpm))
        throw InputError("peak power (at " + number(powerRpm) +
                         " rpm) must come at a higher engine speed than peak torque (at " +
                         number(torqueRpm) + " rpm)");
    const auto torqueOf = [](double kw, double rpm) { return kw * 1000 / (rpm * 2 * kPi / 60); };
    const double atPower = torqueOf(powerKw, powerRpm);
    if (atPower > torqueNm)
        throw InputError("peak power " + number(powerKw) + " kW at " + number(powerRpm) +
                         " rpm needs " + number(std::round(atPower)) +
                         " N m there, more than the peak torque " + number(torqueNm) + " N m");
    if (torqueOf(powerKw, torqueRpm) < torqueNm)
        throw InputError("peak torque " + number(torqueNm) + " N m at " + number(torqueRpm) +
                         " rpm gives more than the peak power " + number(powerKw) + " kW");
    std::vector<TorquePoint> points;
    const double first = std::min(1000.0, torqueRpm / 2);
    points.push_back({first, 0.6 * torqueNm});
    points.push_back({torqueRpm, torqueNm});
    // Between the two peaks the torque falls in a straight line, unless that
    // line would give more than the peak power: from where it reaches the
    // peak power (the other root of line(n) n = P), the power is held at the
    // peak, in steps of at most 250 rpm.
    const double slope = (atPower - torqueNm) / (powerRpm - torqueRpm);
    const double perRpm = 2 * kPi / 60 / 1000; // kW per N m per rpm
    if (slope < 0) {
        const double reach = -(powerKw / perRpm) / (slope * powerRpm);
        if (reach > torqueRpm && reach < powerRpm) {
            const int steps = static_cast<int>(std::ceil((powerRpm - reach) / 250));
            for (int i = 0; i < steps; ++i) {
                const double n = reach + (powerRpm - reach) * i / steps;
                points.push_back({n, torqueOf(powerKw, n)});
            }
        }
    }
    points.push_back({powerRpm, atPower});
    const double end = std::min(redline.value_or(powerRpm * 11 / 10), powerRpm * 11 / 10);
    if (end > powerRpm) {
        const double share = 1 - (end - powerRpm) / powerRpm;
        points.push_back({end, torqueOf(powerKw * share, end)});
    }
    return points;
}

void CheckGearSet(const GearSet &box) {
    const std::string name = box.name.empty() ? "the gearbox" : box.name;
    if (box.ratios.empty())
        throw InputError(name + " has no forward gear");
    for (std::size_t g = 0; g < box.ratios.size(); ++g) {
        if (!(box.ratios[g] > 0) || !std::isfinite(box.ratios[g]))
            throw InputError(name + ": gear " + std::to_string(g + 1) + " ratio " +
                             number(box.ratios[g]) + " is not a number above zero");
        if (g > 0 && !(box.ratios[g] < box.ratios[g - 1]))
            throw InputError(name + ": the ratios must fall from gear to gear, but gear " +
                             std::to_string(g + 1) + " (" + number(box.ratios[g]) +
                             ") is not below gear " + std::to_string(g) + " (" +
                             number(box.ratios[g - 1]) + ")");
    }
    if (!(box.finalDrive > 0) || !std::isfinite(box.finalDrive))
        throw InputError(name + ": the final drive " + number(box.finalDrive) +
                         " is not a number above zero");
}

Model::Model(Engine engine, Car car, double step)
    : engine_(std::move(engine)), car_(std::move(car)), step_(step) {
    const auto &points = engine_.torque;
    if (points.size() < 2)
        throw InputError("the torque curve needs at least two points (RPM:NM), not " +
                         std::to_string(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].rpm) || !std::isfinite(points[i].nm))
            throw InputError("the torque curve's points must be numbers");
        if (points[i].rpm < 0)
            throw InputError("the torque curve's engine speed " + number(points[i].rpm) +
                             " rpm is below zero");
        if (points[i].nm < 0)
            throw InputError("the torque at " + number(points[i].rpm) + " rpm is below zero (" +
                             number(points[i].nm) + " N m)");
        if (i > 0 && !(points[i].rpm > points[i - 1].rpm))
            throw InputError(
                "the torque curve's engine speeds must increase: " + number(points[i].rpm) +
                " rpm follows " + number(points[i - 1].rpm) + " rpm");
    }
    const auto finite = [](const std::optional<double> &x) { return !x || std::isfinite(*x); };
    if (!finite(engine_.idle) || !finite(engine_.redline) || !finite(engine_.launch))
        throw InputError("idle, redline and launch speeds must be numbers");
    idle_ = engine_.idle.value_or(points.front().rpm);
    redline_ = engine_.redline.value_or(points.back().rpm);
    if (idle_ < 0)
        throw InputError("the idle speed " + number(idle_) + " rpm is below zero");
    if (!(redline_ > idle_))
        throw InputError("the redline " + number(redline_) + " rpm must be above the idle speed " +
                         number(idle_) + " rpm");
    low_ = std::max(idle_, points.front().rpm);
    high_ = std::min(redline_, points.back().rpm);
    if (!(high_ > low_))
        throw InputError("the torque curve (" + number(points.front().rpm) + " to " +
                         number(points.back().rpm) + " rpm) does not overlap idle to redline (" +
                         number(idle_) + " to " + number(redline_) + " rpm)");
    if (engine_.launch) {
        launch_ = *engine_.launch;
        if (launch_ < low_ || launch_ > high_)
            throw InputError("the launch speed " + number(launch_) +
                             " rpm lies outside the engine's range with torque (" + number(low_) +
                             " to " + number(high_) + " rpm)");
    } else {
        // The speed of peak torque: the first point of the highest torque.
        launch_ = low_;
        for (const TorquePoint &point : points)
            if (point.rpm >= low_ && point.rpm <= high_ && point.nm > torqueAt(launch_))
                launch_ = point.rpm;
        if (torqueAt(high_) > torqueAt(launch_))
            launch_ = high_;
    }
    if (!(torqueAt(launch_) > 0))
        throw InputError("the engine gives no torque at the launch speed " + number(launch_) +
                         " rpm");
    if (!std::isfinite(engine_.inertia) || engine_.inertia < 0)
        throw InputError("the engine inertia must be zero or more, not " + number(engine_.inertia) +
                         " kg m2");

    const auto atLeast = [](double x, double min, const std::string &what,
                            const std::string &unit) {
        if (!std::isfinite(x) || x < min)
            throw InputError(what + " must be " + (min == 0 ? "zero or more" : "above zero") +
                             ", not " + number(x) + unit);
    };
    if (!std::isfinite(car_.mass) || !(car_.mass > 0))
        throw InputError("the mass must be above zero, not " + number(car_.mass) + " kg");
    atLeast(car_.dragArea, 0, "the drag area C_d A", " m2");
    atLeast(car_.rollingCoefficient, 0, "the rolling coefficient", "");
    atLeast(car_.airDensity, 0, "the air density", " kg/m3");
    atLeast(car_.wheelInertia, 0, "the wheel inertia", " kg m2");
    atLeast(car_.shiftTime, 0, "the shift time", " s");
    if (!std::isfinite(car_.efficiency) || !(car_.efficiency > 0) || car_.efficiency > 1)
        throw InputError("the driveline efficiency must be above 0 and at most 1, not " +
                         number(car_.efficiency));
    if (car_.grip.has_value() != car_.drivenShare.has_value())
        throw InputError("a grip cap needs both the grip coefficient and the driven axle's share");
    if (car_.grip) {
        if (!std::isfinite(*car_.grip) || !(*car_.grip > 0))
            throw InputError("the grip coefficient must be above zero, not " + number(*car_.grip));
        if (!std::isfinite(*car_.drivenShare) || !(*car_.drivenShare > 0) || *car_.drivenShare > 1)
            throw InputError("the driven axle's share of the weight must be above 0 and at most "
                             "1, not " +
                             number(*car_.drivenShare));
        gripForce_ = *car_.grip * *car_.drivenShare * car_.mass * kGravity;
    }
    if (!std::isfinite(car_.rollingCircumference) || !(car_.rollingCircumference > 0))
        throw InputError("the rolling circumference must be above zero");
    if (!std::isfinite(step_) || !(step_ > 0) || step_ > 0.1)
        throw InputError("the integration step must be above 0 and at most 0.1 s");
    radius_ = car_.rollingCircumference / (2 * kPi);
    dragFactor_ = car_.airDensity * car_.dragArea / 2;
    rolling_ = car_.rollingCoefficient * car_.mass * kGravity;
}

double Model::torqueAt(double rpm) const {
    if (!(rpm >= idle_ && rpm <= redline_))
        return 0;
    const auto &points = engine_.torque;
    if (rpm < points.front().rpm || rpm > points.back().rpm)
        return 0;
    const auto after = std::upper_bound(points.begin(), points.end(), rpm,
                                        [](double n, const TorquePoint &p) { return n < p.rpm; });
    if (after == points.end())
        return points.back().nm;
    const TorquePoint &b = *after;
    const TorquePoint &a = *(after - 1);
    return a.nm + (b.nm - a.nm) * (rpm - a.rpm) / (b.rpm - a.rpm);
}

namespace {

// Everything a run needs of one gearbox.
struct Prepared {
    std::vector<Gear> gears;
    double coastInverseMass = 0; // the clutch open: 1 / (m + J_w / r^2)
};

} // namespace

// The model's gears for a gearbox: the torque pieces within the engine's range
// turned into wheel-force pieces over road speed, capped by grip.
static Prepared prepare(const Model &model, const GearSet &box, double radius, double gripForce,
                        double low, double high) {
    const Car &car = model.car();
    const auto &points = model.engine().torque;
    Prepared out;
    const double r2 = radius * radius;
    out.coastInverseMass = 1 / (car.mass + car.wheelInertia / r2);
    for (const double ratio : box.ratios) {
        const double overall = ratio * box.finalDrive;
        Gear gear;
        gear.rpmPerSpeed = overall * 60 / car.rollingCircumference;
        gear.inverseMass =
            1 / (car.mass + (car.wheelInertia + model.engine().inertia * overall * overall) / r2);
        gear.low = low / gear.rpmPerSpeed;
        gear.high = high / gear.rpmPerSpeed;
        const double k = overall * car.efficiency / radius; // N per N m
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const double n0 = std::max(points[i].rpm, low);
            const double n1 = std::min(points[i + 1].rpm, high);
            if (!(n1 > n0))
                continue;
            const double slope = (points[i + 1].nm - points[i].nm) /
                                 (points[i + 1].rpm - points[i].rpm); // N m per rpm
            const double q = slope * gear.rpmPerSpeed * k;
            const double p = (points[i].nm - slope * points[i].rpm) * k;
            const Piece piece{n0 / gear.rpmPerSpeed, n1 / gear.rpmPerSpeed, p, q};
            if (gripForce <= 0) {
                gear.pieces.push_back(piece);
                continue;
            }
            const double f0 = piece.at(piece.lo);
            const double f1 = piece.at(piece.hi);
            if (f0 <= gripForce && f1 <= gripForce) {
                gear.pieces.push_back(piece);
            } else if (f0 >= gripForce && f1 >= gripForce) {
                gear.pieces.push_back({piece.lo, piece.hi, gripForce, 0});
            } else {
                const double cut = (gripForce - p) / q;
                const Piece capped{0, 0, gripForce, 0};
                Piece first = f0 > gripForce ? capped : piece;
                Piece second = f0 > gripForce ? piece : capped;
                first.lo = piece.lo;
                first.hi = cut;
                second.lo = cut;
                second.hi = piece.hi;
                gear.pieces.push_back(first);
                gear.pieces.push_back(second);
            }
        }
        gear.low = gear.pieces.front().lo;
        gear.high = gear.pieces.back().hi;
        out.gears.push_back(std::move(gear));
    }
    return out;
}

// The lowest road speed at or above `from` where gear b pulls harder than
// gear a; nothing when it never does up to a's end.
static std::optional<double> firstAdvantage(const Gear &a, const Gear &b, double from) {
    std::vector<double> cuts{from, a.high};
    for (const Gear *gear : {&a, &b})
        for (const Piece &piece : gear->pieces)
            for (const double v : {piece.lo, piece.hi})
                if (v > from && v < a.high)
                    cuts.push_back(v);
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double u0 = cuts[i];
        const double u1 = cuts[i + 1];
        if (!(u1 > u0))
            continue;
        const Piece pa = pieceOver(a, u0, u1);
        const Piece pb = pieceOver(b, u0, u1);
        const double d0 = pb.at(u0) - pa.at(u0);
        const double d1 = pb.at(u1) - pa.at(u1);
        if (d0 > 0)
            return u0;
        if (d1 > 0)
            return u0 + (u1 - u0) * (-d0 / (d1 - d0));
    }
    return std::nullopt;
}

// Whether a gear pulls at full load all the way from `from` to `to`: the
// engine within its range with torque at both ends and the wheel force above
// the resistance throughout. The excess force is concave on each piece, so
// its least value lies at the ends of the pieces.
static bool pullsThrough(const Gear &gear, double from, double to, double drag, double rolling) {
    if (from < gear.low || to > gear.high)
        return false;
    for (const Piece &piece : gear.pieces) {
        const double lo = std::max(piece.lo, from);
        const double hi = std::min(piece.hi, to);
        if (lo > hi)
            continue;
        for (const double v : {lo, hi})
            if (!(piece.at(v) - drag * v * v - rolling > 0))
                return false;
    }
    return true;
}

// A run set up and waiting for its integration: the report so far, the
// phases and targets its runners point to, and the runners.
struct Model::Job {
    Report report;
    std::vector<Phase> phases;
    Target t100, t60, t400;
    Target inGear[2];
    std::vector<Runner> runners;

    // The times the runners found.
    Report finish() {
        report.to100kmh = t100.time;
        report.to60mph = t60.time;
        report.to400m = t400.time;
        for (int i = 0; i < 2; ++i)
            report.from80to120[i] = inGear[i].time;
        return std::move(report);
    }
};

Report Model::run(const GearSet &box) const {
    const std::unique_ptr<Job> job = setUp(box);
    Runner::RunAll(job->runners);
    return job->finish();
}

std::vector<Outcome> Model::runMany(const std::vector<GearSet> &boxes) const {
    std::vector<Outcome> outcomes(boxes.size());
    std::vector<std::unique_ptr<Job>> jobs(boxes.size());
    std::vector<Runner> runners;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        try {
            jobs[i] = setUp(boxes[i]);
        } catch (const InputError &e) {
            outcomes[i].problem = e.message();
            continue;
        }
        for (Runner &runner : jobs[i]->runners)
            runners.push_back(std::move(runner));
    }
    Runner::RunAll(runners);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (jobs[i])
            outcomes[i].report = jobs[i]->finish();
    return outcomes;
}

std::unique_ptr<Model::Job> Model::setUp(const GearSet &box) const {
    CheckGearSet(box);
    const Prepared prepared = prepare(*this, box, radius_, gripForce_, low_, high_);
    const std::vector<Gear> &gears = prepared.gears;
    const int count = static_cast<int>(gears.size());
    auto job = std::make_unique<Job>();
    Report &report = job->report;
    report.box = box;

    // The envelope and the resistance curve.
    double end = 0;
    for (const Gear &gear : gears) {
        std::vector<ForcePoint> points;
        for (const Piece &piece : gear.pieces) {
            const ForcePoint first{piece.lo, piece.at(piece.lo)};
            if (points.empty() || points.back().speed != first.speed ||
                points.back().force != first.force)
                points.push_back(first);
            points.push_back({piece.hi, piece.at(piece.hi)});
        }
        end = std::max(end, gear.high);
        report.envelope.push_back(std::move(points));
    }
    const auto resistance = [this](double v) { return dragFactor_ * v * v + rolling_; };
    for (int i = 0;; ++i) {
        const double v = i * kResistanceStep;
        report.resistance.push_back({v, resistance(v)});
        if (v >= end)
            break;
    }

    // Top speed: the highest balance of wheel force and resistance; the higher
    // gear wins a tie.
    bool moves = false;
    for (int k = count - 1; k >= 0; --k) {
        for (const Piece &piece : gears[k].pieces) {
            const auto v =
                highestBalance(piece.lo, piece.hi, piece.p, piece.q, dragFactor_, rolling_);
            if (v && (!moves || *v > report.topSpeed)) {
                moves = true;
                report.topSpeed = *v;
                report.topSpeedGear = k + 1;
                report.topSpeedLimit =
                    *v >= gears[k].high ? SpeedLimit::kRedline : SpeedLimit::kPower;
            }
        }
    }
    if (!moves || !(report.topSpeed > 0))
        throw InputError(box.name + ": the car cannot move: the wheel force stays below the "
                                    "rolling and air resistance in every gear");

    // Engine speed at 130 km/h in top gear.
    const double cruise = gears.back().rpmPerSpeed * 130 * kKmh;
    if (cruise <= redline_)
        report.rpmAt130 = cruise;

    // Upshift points, each from where the gear before it ended.
    std::vector<double> shiftAt(static_cast<std::size_t>(count), gears.back().high);
    double from = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const auto better = firstAdvantage(gears[k], gears[k + 1], std::max(from, 0.0));
        Upshift shift;
        shift.gear = k + 1;
        shift.speed = better ? *better : gears[k].high;
        shift.speed = std::max(shift.speed, from);
        shift.atRedline = !better;
        shift.rpm = shift.speed * gears[k].rpmPerSpeed;
        shift.rpmAfter = shift.speed * gears[k + 1].rpmPerSpeed;
        report.upshifts.push_back(shift);
        shiftAt[k] = shift.speed;
        from = shift.speed;
    }

    // The run from rest: launch, then each gear up to its upshift point.
    const double to100 = 100 * kKmh;
    const double to60 = 60 * kMph;
    Target &t100 = job->t100, &t60 = job->t60, &t400 = job->t400;
    t100 = {false, to100, to100 < report.topSpeed, {}};
    t60 = {false, to60, to60 < report.topSpeed, {}};
    t400 = {true, 400, true, {}};
    State start;
    const Gear &first = gears.front();
    report.launchSpeed = launch_ / first.rpmPerSpeed;
    double launchForce =
        torqueAt(launch_) * box.ratios.front() * box.finalDrive * car_.efficiency / radius_;
    if (gripForce_ > 0)
        launchForce = std::min(launchForce, gripForce_);
    if (!(launchForce > rolling_))
        throw InputError(box.name + ": the car cannot move off: the launch force " +
                         number(std::round(launchForce)) +
                         " N is not above the rolling resistance " + number(std::round(rolling_)) +
                         " N");
    const double coast = prepared.coastInverseMass;
    std::vector<Phase> &phases = job->phases;
    phases.reserve(static_cast<std::size_t>(count) + 4);
    using Stage = Runner::Stage;
    phases.push_back(Phase::constant(launchForce, rolling_, dragFactor_, coast));
    std::vector<Stage> stages{{Stage::kUntil, &phases.back(), report.launchSpeed}};
    phases.push_back(Phase::constant(0, rolling_, dragFactor_, coast));
    const Phase &shifting = phases.back();
    // The last gear of the run: a shift at the redline into a gear whose force
    // is not above the resistance there would only lose speed, so the car
    // stays at the redline of the gear before.
    int last = count - 1;
    for (int k = 0; k + 1 < count; ++k) {
        const double v = shiftAt[k];
        const Piece next = pieceOver(gears[k + 1], v, v);
        if (report.upshifts[k].atRedline && !(next.at(v) > dragFactor_ * v * v + rolling_)) {
            last = k;
            break;
        }
    }
    for (int k = 0; k <= last; ++k) {
        const Gear &gear = gears[k];
        const double end = k < last ? shiftAt[k] : gear.high;
        phases.push_back(Phase::driving(gear, end, rolling_, dragFactor_));
        stages.push_back({Stage::kUntil, &phases.back(), end});
        // Then a shift, or in the last gear at the redline the speed holds.
        stages.push_back(k < last ? Stage{Stage::kDuring, &shifting, car_.shiftTime}
                                  : Stage{Stage::kHold, nullptr, 0});
    }
    std::vector<Runner> &runners = job->runners;
    runners.emplace_back(step_, std::vector<Target *>{&t100, &t60, &t400}, std::move(stages),
                         start);

    // 80-120 km/h in 4th and in 5th, taking turns with the run from rest.
    const double from80 = 80 * kKmh, to120 = 120 * kKmh;
    Target *inGear = job->inGear;
    inGear[0] = inGear[1] = {false, to120, true, {}};
    for (int i = 0; i < 2; ++i) {
        const int k = 3 + i;
        if (k >= count || !pullsThrough(gears[k], from80, to120, dragFactor_, rolling_))
            continue;
        phases.push_back(Phase::driving(gears[k], to120, rolling_, dragFactor_));
        State at;
        at.v = from80;
        runners.emplace_back(step_, std::vector<Target *>{&inGear[i]},
                             std::vector<Stage>{{Stage::kUntil, &phases.back(), to120}}, at);
    }
    return job;
}

std::optional<double> Model::timeInGear(const GearSet &box, int gearNumber, double from,
                                        double to) const {
    CheckGearSet(box);
    if (gearNumber < 1 || gearNumber > static_cast<int>(box.ratios.size()) || !(to > from))
        return std::nullopt;
    GearSet one{box.name, {box.ratios[static_cast<std::size_t>(gearNumber - 1)]}, box.finalDrive};
    const Prepared prepared = prepare(*this, one, radius_, gripForce_, low_, high_);
    const Gear &gear = prepared.gears.front();
    if (!pullsThrough(gear, from, to, dragFactor_, rolling_))
        return std::nullopt;
    Target reached{false, to, true, {}};
    const Phase phase = Phase::driving(gear, to, rolling_, dragFactor_);
    State at;
    at.v = from;
    std::vector<Runner> runners;
    runners.emplace_back(step_, std::vector<Target *>{&reached},
                         std::vector<Runner::Stage>{{Runner::Stage::kUntil, &phase, to}}, at);
    Runner::RunAll(runners);
    return reached.time;
}

} // namespace drivolan::perform
