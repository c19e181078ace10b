// What a gearbox does with an engine in a car: the wheel force in each gear,
// the best upshift points, the times from rest and in a gear, and the top
// speed.
//
// The model (n engine speed in rpm, v road speed in m/s):
//   torque      T(n) linear between the points given, zero outside them, and
//               zero outside idle..redline
//   engine      n = v i_k i_0 60 / (2 pi r), r = rolling circumference / 2 pi
//   wheel force F_k(v) = T(n) i_k i_0 eta / r, at most mu s m g with a grip cap
//   resistance  R(v) = rho CdA v^2 / 2 + c_rr m g
//   motion      (m + (J_w + J_e (i_k i_0)^2) / r^2) dv/dt = F_k(v) - R(v)
//   launch      from rest in 1st, the clutch slipping and the engine held at
//               the launch speed: T(launch) drives the wheels, the engine's
//               inertia left out, until the road speed brings the engine to
//               the launch speed
//   upshift     k -> k+1 where F_{k+1} first exceeds F_k, else at the redline;
//               for the shift time no wheel force, the clutch open
//   top speed   the highest v where some F_k(v) >= R(v) within the redline
// Times come from a fixed-step fourth-order Runge-Kutta integration, 2 ms by
// default; a target crossed inside a step is placed by the step's cubic
// Hermite interpolant. The acceleration is a quadratic of the speed on each
// piece and every jump of it ends a stage, so the step's error is far below
// the figures' last digits: over the whole catalogue 2 ms shows the same
// figures as 1 ms and 4 ms (tests/perform).
//
// Unlike the catalogue's figures, which follow the 80-bit arithmetic of the
// grid to the last digit, this is a physical model of its own: it works in
// double precision throughout.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stores/message_error.h"

namespace drivolan::perform {

// Input that cannot give a sound figure; message() says what and why.
class InputError : public MessageError {
public:
    using MessageError::MessageError;
};

inline constexpr double kGravity = 9.81;

struct TorquePoint {
    double rpm = 0;
    double nm = 0;
};

struct Engine {
    std::vector<TorquePoint> torque; // engine speeds increasing
    std::optional<double> idle;      // rpm; default: the first torque point
    std::optional<double> redline;   // rpm; default: the last torque point
    std::optional<double> launch;    // rpm; default: the speed of peak torque
    double inertia = 0.15;           // J_e, engine and flywheel, kg m^2
};

struct Car {
    double mass = 0;                   // kg, with driver
    double dragArea = 0;               // C_d A, m^2
    double rollingCoefficient = 0.012; // c_rr
    double efficiency = 0.90;          // driveline, 0 < eta <= 1
    double airDensity = 1.2;           // kg/m^3
    double wheelInertia = 3.2;         // J_w, all wheels, kg m^2
    double shiftTime = 0.3;            // s
    std::optional<double> grip;        // mu; the cap needs the driven share too
    std::optional<double> drivenShare; // share of the weight on the driven axle
    double rollingCircumference = 0;   // m (tyre A as the tyre panel works it out)
};

// A gearbox for the model: its forward gears, first first, and final drive.
struct GearSet {
    std::string name;
    std::vector<double> ratios;
    double finalDrive = 0;
};

// A number written with a full stop, read by the catalogue's rules for number
// texts; throws InputError naming `what` for a text that is not one.
double ReadDecimal(const std::string &text, const std::string &what);

// A number with a fixed count of decimals and a full stop ("10.50"), in any
// locale.
std::string DecimalText(double value, int decimals);

// The rolling circumference in metres of a tyre W/P R, as the tyre panel
// works it out (in whole hundredths of a centimetre). Throws InputError.
double TyreCircumference(const std::string &width, const std::string &profile,
                         const std::string &wheel);

// The torque points of "RPM:NM,RPM:NM,..."; throws InputError.
std::vector<TorquePoint> ParseTorque(const std::string &text);

// The standard curve shape for a peak power (kW at rpm) and a peak torque (N m
// at rpm), ending at `redline` or 10 % above the speed of peak power:
//   1000 rpm (half the peak-torque speed when that is lower)  60 % of peak torque
//   speed of peak torque                                      peak torque
//   speed of peak power                                       the torque of peak power
//   (straight lines between them; where the line from peak torque to peak
//   power would give more than the peak power, the power is held at the peak)
//   the end: up to 10 % above peak power, the power falling by 1 % for each 1 %
//   of engine speed above that of peak power.
// Throws InputError when the two peaks do not fit it.
std::vector<TorquePoint> StandardCurve(double powerKw, double powerRpm, double torqueNm,
                                       double torqueRpm, std::optional<double> redline = {});

enum class SpeedLimit { kPower, kRedline };

struct Upshift {
    int gear = 0;        // from this gear to the next
    double speed = 0;    // m/s
    double rpm = 0;      // engine speed at the shift
    double rpmAfter = 0; // in the next gear at the same road speed
    bool atRedline = false;
};

struct ForcePoint {
    double speed = 0; // m/s
    double force = 0; // N
};

struct Report {
    GearSet box;
    // The wheel force of each gear over its engine-speed range, as the corners
    // of its straight pieces (two points at one speed where it jumps).
    std::vector<std::vector<ForcePoint>> envelope;
    std::vector<ForcePoint> resistance; // every 5 km/h up to the envelope's end
    std::vector<Upshift> upshifts;      // one per gear but the top one
    double launchSpeed = 0;             // m/s where the clutch stops slipping
    // Times in seconds; absent where the car never gets there.
    std::optional<double> to100kmh, to60mph, to400m;
    std::optional<double> from80to120[2]; // in 4th and in 5th
    double topSpeed = 0;                  // m/s
    SpeedLimit topSpeedLimit = SpeedLimit::kPower;
    int topSpeedGear = 0;
    std::optional<double> rpmAt130; // in top gear; absent above the redline
};

// A report, or why the model cannot take the gearbox.
struct Outcome {
    std::optional<Report> report;
    std::string problem;
};

// One engine in one car, checked and made ready for any number of gearboxes.
class Model {
public:
    static constexpr double kDefaultStep = 0.002; // s
    // Throws InputError naming what is wrong.
    Model(Engine engine, Car car, double step = kDefaultStep);

    const Engine &engine() const { return engine_; }
    const Car &car() const { return car_; }
    double step() const { return step_; }
    double idle() const { return idle_; }
    double redline() const { return redline_; }
    double launch() const { return launch_; }
    double torqueAt(double rpm) const; // T(n), zero outside the points and idle..redline

    // Throws InputError for a gearbox the model cannot take: no gear, a ratio
    // or final drive not above zero, ratios that do not fall from gear to gear.
    Report run(const GearSet &box) const;
    // The reports of several gearboxes, their integrations taking turns step
    // by step (each is a chain of dependent operations; the processor
    // overlaps the chains of several). The same figures as run(), to the bit.
    std::vector<Outcome> runMany(const std::vector<GearSet> &boxes) const;

    // The time in seconds from `from` to `to` (m/s) in one gear, at full load
    // all the way; absent when the gear cannot pull from `from` or cannot get
    // to `to` within the redline.
    std::optional<double> timeInGear(const GearSet &box, int gear, double from, double to) const;

private:
    struct Job;
    std::unique_ptr<Job> setUp(const GearSet &box) const;

    Engine engine_;
    Car car_;
    double step_;
    double idle_ = 0, redline_ = 0, launch_ = 0;
    double low_ = 0, high_ = 0; // the engine speeds with torque
    double radius_ = 0;
    double dragFactor_ = 0, rolling_ = 0, gripForce_ = 0;
};

// Checks a gearbox as run() does; throws InputError.
void CheckGearSet(const GearSet &box);

} // namespace drivolan::perform
