// `drivolan-cli perform` and `drivolan-cli rank`: the options read into an
// engine, a car and gearboxes for the performance model, and its figures
// written as text, CSV or JSON. Numbers are read and written with a full stop.
#include "cli/perform.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "cli/commands.h"
#include "compare/figures.h"
#include "compare/store.h"
#include "find/search.h"
#include "perform/gearbox.h"
#include "perform/rank.h"
#include "perform/session.h"
#include "perform/store.h"
#include "script/dump.h"
#include "script/grid_csv.h"

namespace drivolan {
namespace {

using namespace perform;
using nlohmann::ordered_json;

constexpr double kKmPerMile = 1.609344;

struct Unit {
    bool mph = false;
    const char *name() const { return mph ? "mph" : "km/h"; }
    // A road speed in m/s in the chosen unit.
    double of(double metresPerSecond) const {
        return metresPerSecond * 3.6 / (mph ? kKmPerMile : 1);
    }
};

double readNumber(const std::string &option, const std::string &text) {
    return ReadDecimal(text, option);
}

std::optional<double> optionalNumber(const std::string &option, const std::string &text) {
    if (text.empty())
        return std::nullopt;
    return readNumber(option, text);
}

// "110@6000": a value and an engine speed.
std::pair<double, double> readPeak(const std::string &option, const std::string &text,
                                   const char *example) {
    const auto at = text.find('@');
    if (at == std::string::npos)
        throw InputError(option + ": '" + text + "' is not VALUE@RPM, such as " + example);
    return {readNumber(option, text.substr(0, at)), readNumber(option, text.substr(at + 1))};
}

// The keys of the engines' and cars' files and the options that fill them.
struct ProfileOption {
    std::string_view key;
    std::string PerformOptions::*option;
};
const std::vector<ProfileOption> &engineOptions() {
    static const std::vector<ProfileOption> options{
        {"torque", &PerformOptions::torque},
        {"idle", &PerformOptions::idle},
        {"redline", &PerformOptions::redline},
        {"launch_rpm", &PerformOptions::launchRpm},
        {"engine_inertia", &PerformOptions::engineInertia}};
    return options;
}
const std::vector<ProfileOption> &carOptions() {
    static const std::vector<ProfileOption> options{
        {"mass", &PerformOptions::mass},
        {"cd", &PerformOptions::cd},
        {"area", &PerformOptions::area},
        {"cda", &PerformOptions::cda},
        {"crr", &PerformOptions::crr},
        {"efficiency", &PerformOptions::efficiency},
        {"rho", &PerformOptions::rho},
        {"wheel_inertia", &PerformOptions::wheelInertia},
        {"shift_time", &PerformOptions::shiftTime},
        {"grip", &PerformOptions::grip},
        {"driven_share", &PerformOptions::drivenShare},
        {"tyre", &PerformOptions::tyre},
        {"circumference", &PerformOptions::circumference}};
    return options;
}

// A saved engine or car of the data folder; throws InputError.
Profile savedProfile(ProfileKind kind, const std::string &name, const std::string &dataDir) {
    const std::string option = kind == ProfileKind::kEngine ? "--engine" : "--car";
    std::optional<ProfileStore> store;
    try {
        store.emplace(DataFolder(dataDir), kind);
    } catch (const StoreError &e) {
        throw InputError(option + ": " + e.message());
    }
    store->load();
    if (store->locked())
        throw InputError(option + ": " + store->problem());
    const Profile *p = store->find(name);
    if (!p)
        throw InputError(option + ": there is no saved " + std::string(KindName(kind)) +
                         " named \"" + name + "\" (see drivolan-cli " +
                         std::string(KindName(kind)) + " list)");
    return *p;
}

// The options with a saved engine and car filled in where the command line
// gives nothing; a curve given on the command line replaces the saved one,
// and so does a drag.
PerformOptions withSaved(PerformOptions o) {
    if (!o.engine.empty()) {
        const Profile p = savedProfile(ProfileKind::kEngine, o.engine, o.dataDir);
        const bool curveGiven = !o.torque.empty() || !o.power.empty() || !o.peakTorque.empty();
        for (const ProfileOption &f : engineOptions())
            if ((o.*f.option).empty() && !(curveGiven && f.key == "torque"))
                o.*f.option = p.value(f.key);
        if (!curveGiven && !p.value("power_kw").empty())
            o.power = p.value("power_kw") + "@" + p.value("power_rpm");
        if (!curveGiven && !p.value("peak_torque_nm").empty())
            o.peakTorque = p.value("peak_torque_nm") + "@" + p.value("peak_torque_rpm");
    }
    if (!o.car.empty()) {
        const Profile p = savedProfile(ProfileKind::kCar, o.car, o.dataDir);
        const bool dragGiven = !o.cda.empty() || !o.cd.empty() || !o.area.empty();
        // The measured circumference was the saved tyre's: a tyre given is another.
        const bool tyreGiven = !o.tyre.empty();
        for (const ProfileOption &f : carOptions()) {
            const bool drag = f.key == "cd" || f.key == "area" || f.key == "cda";
            if ((o.*f.option).empty() && !(dragGiven && drag) &&
                !(tyreGiven && f.key == "circumference"))
                o.*f.option = p.value(f.key);
        }
    }
    return o;
}

Model makeModel(const PerformOptions &given, std::string &tyreText) {
    const PerformOptions o = withSaved(given);
    Engine engine;
    const bool peaks = !o.power.empty() || !o.peakTorque.empty();
    if (!o.torque.empty() && peaks)
        throw InputError("give either --torque or --power with --peak-torque, not both");
    if (!o.torque.empty()) {
        engine.torque = ParseTorque(o.torque);
    } else if (peaks) {
        if (o.power.empty() || o.peakTorque.empty())
            throw InputError("--power KW@RPM and --peak-torque NM@RPM go together");
        const auto [kw, powerRpm] = readPeak("--power", o.power, "110@6000");
        const auto [nm, torqueRpm] = readPeak("--peak-torque", o.peakTorque, "190@4500");
        engine.torque =
            StandardCurve(kw, powerRpm, nm, torqueRpm, optionalNumber("--redline", o.redline));
    } else {
        throw InputError("give the engine's torque curve with --torque RPM:NM,RPM:NM,... or its "
                         "peaks with --power KW@RPM --peak-torque NM@RPM");
    }
    engine.idle = optionalNumber("--idle", o.idle);
    engine.redline = optionalNumber("--redline", o.redline);
    engine.launch = optionalNumber("--launch-rpm", o.launchRpm);
    if (const auto j = optionalNumber("--engine-inertia", o.engineInertia))
        engine.inertia = *j;

    Car car;
    if (o.mass.empty())
        throw InputError("give the car's mass with driver: --mass KG");
    car.mass = readNumber("--mass", o.mass);
    const bool parts = !o.cd.empty() || !o.area.empty();
    if (!o.cda.empty() && parts)
        throw InputError("give either --cda or --cd with --area, not both");
    if (!o.cda.empty()) {
        car.dragArea = readNumber("--cda", o.cda);
    } else if (parts) {
        if (o.cd.empty() || o.area.empty())
            throw InputError("--cd and --area go together");
        const double cd = readNumber("--cd", o.cd);
        const double area = readNumber("--area", o.area);
        if (cd < 0 || area < 0)
            throw InputError("--cd and --area must be zero or more");
        car.dragArea = cd * area;
    } else {
        throw InputError("give the car's drag: --cda M2, or --cd C with --area M2");
    }
    if (const auto x = optionalNumber("--crr", o.crr))
        car.rollingCoefficient = *x;
    if (const auto x = optionalNumber("--efficiency", o.efficiency))
        car.efficiency = *x;
    if (const auto x = optionalNumber("--rho", o.rho))
        car.airDensity = *x;
    if (const auto x = optionalNumber("--wheel-inertia", o.wheelInertia))
        car.wheelInertia = *x;
    if (const auto x = optionalNumber("--shift-time", o.shiftTime))
        car.shiftTime = *x;
    car.grip = optionalNumber("--grip", o.grip);
    car.drivenShare = optionalNumber("--driven-share", o.drivenShare);
    if (car.grip.has_value() != car.drivenShare.has_value())
        throw InputError("--grip MU and --driven-share F go together");
    const std::string tyreGiven = o.tyre.empty() ? std::string(kDefaultPerformTyre) : o.tyre;
    TyreSize size;
    try {
        size = ReadTyreSize(tyreGiven);
    } catch (const GrammarError &) {
        throw InputError("--tyre: '" + tyreGiven +
                         "' is not a tyre size W/P R, such as 195/50R15 or 195/50/15");
    }
    const std::string &width = size.width, &profile = size.profile, &wheel = size.wheel;
    tyreText = width + "/" + profile + " R" + wheel;
    car.rollingCircumference = TyreCircumference(width, profile, wheel);
    if (!o.circumference.empty()) {
        try {
            // Hundredths of a cm to metres.
            car.rollingCircumference = static_cast<double>(
                ReadMeasuredCircumference(o.circumference, kLengthMillimetres, '.') / 10000);
        } catch (const NumberError &e) {
            throw InputError("--circumference: " + e.message());
        }
        tyreText += ", measured " + o.circumference + " mm";
    }
    return Model(std::move(engine), std::move(car));
}

// The gearbox of the --ratios and --final options.
Candidate typedCandidate(const PerformOptions &o) {
    Candidate c;
    c.box.name = "--ratios";
    std::size_t start = 0;
    while (start <= o.ratios.size()) {
        const std::size_t comma = std::min(o.ratios.find(',', start), o.ratios.size());
        const std::string item = o.ratios.substr(start, comma - start);
        try {
            c.box.ratios.push_back(RatioOf(item));
        } catch (const InputError &e) {
            throw InputError("--ratios: gear " + std::to_string(c.box.ratios.size() + 1) + ": " +
                             e.message());
        }
        start = comma + 1;
    }
    if (o.finalDrive.empty())
        throw InputError("--ratios needs the final drive: --final RATIO");
    try {
        c.box.finalDrive = RatioOf(o.finalDrive);
    } catch (const InputError &e) {
        throw InputError("--final: " + e.message());
    }
    return c;
}

std::string_view kindOf(const Candidate &c) {
    return c.own ? "own" : c.key.empty() ? "ratios" : "catalogue";
}

// "1st", "2nd", "3rd", "4th", ... for any number of gears.
std::string gearName(int gear) {
    const int tens = gear % 100 / 10;
    const int last = gear % 10;
    const char *suffix = tens == 1 || last == 0 || last > 3 ? "th"
                         : last == 1                        ? "st"
                         : last == 2                        ? "nd"
                                                            : "rd";
    return std::to_string(gear) + suffix;
}

std::string text(const std::optional<double> &value, int decimals) {
    return value ? FigureText(*value, decimals) : std::string("-");
}

// The shown figures of a report, the speed unit applied to the top speed.
struct Shown {
    std::optional<double> start; // 0-100 km/h or 0-60 mph
    std::optional<double> quarter, in4th, in5th, cruise;
    double top = 0; // in the unit, one decimal
};

Shown shown(const Report &r, Unit unit) {
    Shown s;
    s.start = FigureValue(r, unit.mph ? Figure::k0to60mph : Figure::k0to100);
    s.quarter = FigureValue(r, Figure::k0to400m);
    s.in4th = FigureValue(r, Figure::k80to120in4th);
    s.in5th = FigureValue(r, Figure::k80to120in5th);
    s.cruise = FigureValue(r, Figure::kCruiseRpm);
    s.top = std::round(unit.of(r.topSpeed) * 10) / 10;
    return s;
}

ordered_json optionalJson(const std::optional<double> &value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// A whole number of rpm as a JSON integer.
ordered_json wholeJson(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

double rounded(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(x * scale) / scale;
}

// The figures of one gearbox as JSON, with the keys scripts rely on.
ordered_json figuresJson(const Candidate &c, const Report &r, Unit unit) {
    ordered_json j;
    j["gearbox"] = c.box.name;
    j["kind"] = kindOf(c);
    if (!c.group.empty())
        j["group"] = c.group;
    j["gears"] = c.box.ratios.size();
    ordered_json ratios = ordered_json::array();
    for (const double ratio : c.box.ratios)
        ratios.push_back(rounded(ratio, 4));
    j["ratios"] = std::move(ratios);
    j["final"] = rounded(c.box.finalDrive, 4);
    for (const FigureInfo &info : Figures()) {
        if (info.figure == Figure::k0to60mph && !unit.mph)
            continue;
        const auto value = FigureValue(r, info.figure);
        j[std::string(info.key)] = !value               ? ordered_json(nullptr)
                                   : info.decimals == 0 ? wholeJson(*value)
                                                        : ordered_json(*value);
        if (info.figure == Figure::kTopSpeed) {
            if (unit.mph)
                j["top_speed_mph"] = rounded(unit.of(r.topSpeed), 1);
            j["top_speed_limit"] = LimitName(r.topSpeedLimit);
            j["top_speed_gear"] = r.topSpeedGear;
        }
    }
    ordered_json rpm = ordered_json::array(), after = ordered_json::array(),
                 speed = ordered_json::array();
    for (const Upshift &u : r.upshifts) {
        rpm.push_back(wholeJson(u.rpm));
        after.push_back(wholeJson(u.rpmAfter));
        speed.push_back(rounded(unit.of(u.speed), 1));
    }
    j["upshift_rpm"] = std::move(rpm);
    j["rpm_after_upshift"] = std::move(after);
    j["upshift_speed"] = std::move(speed);
    return j;
}

void csvLine(std::ostream &out, const std::vector<std::string> &fields) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        out << (i ? "," : "") << CsvField(fields[i]);
    out << "\r\n";
}

void writeText(const Model &model, const std::string &tyre, const std::vector<Candidate> &boxes,
               const std::vector<Report> &reports, Unit unit, std::ostream &out) {
    const Car &car = model.car();
    out << "engine " << FigureText(model.idle(), 0) << " to " << FigureText(model.redline(), 0)
        << " rpm, launch at " << FigureText(model.launch(), 0) << " rpm; car "
        << FigureText(car.mass, 0) << " kg, CdA " << FigureText(car.dragArea, 3) << " m2, tyre "
        << tyre << " (rolling circumference " << FigureText(car.rollingCircumference * 100, 2)
        << " cm)\n";
    for (const Candidate &c : boxes) {
        out << c.box.name << ":";
        for (const double ratio : c.box.ratios)
            out << ' ' << FigureText(ratio, 3);
        out << ", final drive " << FigureText(c.box.finalDrive, 3) << '\n';
    }
    out << '\n';
    std::vector<std::vector<std::string>> rows;
    rows.push_back({""});
    for (const Candidate &c : boxes)
        rows[0].push_back(c.box.name);
    const auto row = [&](std::string label, const auto &cell) {
        rows.push_back({std::move(label)});
        for (const Report &r : reports)
            rows.back().push_back(cell(r));
    };
    const std::string u = unit.name();
    row(unit.mph ? "0-60 mph (s)" : "0-100 km/h (s)",
        [&](const Report &r) { return text(shown(r, unit).start, 2); });
    row("0-400 m (s)", [&](const Report &r) { return text(shown(r, unit).quarter, 2); });
    row("80-120 km/h in 4th (s)", [&](const Report &r) { return text(shown(r, unit).in4th, 2); });
    row("80-120 km/h in 5th (s)", [&](const Report &r) { return text(shown(r, unit).in5th, 2); });
    row("top speed (" + u + ")", [&](const Report &r) {
        return FigureText(shown(r, unit).top, 1) + " in " + gearName(r.topSpeedGear) + ", " +
               std::string(LimitName(r.topSpeedLimit));
    });
    row("rpm at 130 km/h in top", [&](const Report &r) { return text(shown(r, unit).cruise, 0); });
    PrintAligned(out, rows);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        out << '\n' << boxes[i].box.name << ", best upshifts:\n";
        std::vector<std::vector<std::string>> shifts{{"  gear", "rpm", u, "rpm after", ""}};
        for (const Upshift &s : reports[i].upshifts)
            shifts.push_back({"  " + gearName(s.gear) + " to " + gearName(s.gear + 1),
                              FigureText(std::round(s.rpm), 0),
                              FigureText(rounded(unit.of(s.speed), 1), 1),
                              FigureText(std::round(s.rpmAfter), 0), s.atRedline ? "redline" : ""});
        if (reports[i].upshifts.empty())
            shifts.push_back({"  none: one gear"});
        PrintAligned(out, shifts);
    }
}

void writeCsv(const std::vector<Candidate> &boxes, const std::vector<Report> &reports, Unit unit,
              std::ostream &out) {
    csvLine(out, {"gearbox", "figure", "gear", std::string("speed_") + (unit.mph ? "mph" : "kmh"),
                  "value"});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string &name = boxes[i].box.name;
        const Report &r = reports[i];
        const auto line = [&](std::string_view figure, int gear, std::string speed,
                              std::string value) {
            csvLine(out, {name, std::string(figure), gear > 0 ? std::to_string(gear) : "",
                          std::move(speed), std::move(value)});
        };
        const std::string top = std::to_string(r.topSpeedGear);
        for (const FigureInfo &info : Figures()) {
            if (info.figure == Figure::k0to60mph && !unit.mph)
                continue;
            const int gear = info.figure == Figure::k80to120in4th   ? 4
                             : info.figure == Figure::k80to120in5th ? 5
                             : info.figure == Figure::kTopSpeed     ? r.topSpeedGear
                             : info.figure == Figure::kCruiseRpm
                                 ? static_cast<int>(r.box.ratios.size())
                                 : 0;
            const auto value = FigureValue(r, info.figure);
            line(info.key, gear, "", value ? FigureText(*value, info.decimals) : "");
            if (info.figure == Figure::kTopSpeed) {
                if (unit.mph)
                    line("top_speed_mph", r.topSpeedGear, "",
                         FigureText(rounded(unit.of(r.topSpeed), 1), 1));
                line("top_speed_limit", r.topSpeedGear, "",
                     std::string(LimitName(r.topSpeedLimit)));
            }
        }
        for (const Upshift &s : r.upshifts) {
            const std::string speed = FigureText(rounded(unit.of(s.speed), 1), 1);
            line("upshift_rpm", s.gear, speed, FigureText(std::round(s.rpm), 0));
            line("rpm_after_upshift", s.gear, speed, FigureText(std::round(s.rpmAfter), 0));
        }
        for (std::size_t g = 0; g < r.envelope.size(); ++g)
            for (const ForcePoint &p : r.envelope[g])
                line("force_n", static_cast<int>(g + 1),
                     FigureText(rounded(unit.of(p.speed), 2), 2),
                     FigureText(std::round(p.force), 0));
        for (const ForcePoint &p : r.resistance)
            line("resistance_n", 0, FigureText(rounded(unit.of(p.speed), 2), 2),
                 FigureText(std::round(p.force), 0));
    }
}

ordered_json modelJson(const Model &model, const std::string &tyre, Unit unit) {
    const Engine &engine = model.engine();
    const Car &car = model.car();
    ordered_json torque = ordered_json::array();
    for (const TorquePoint &p : engine.torque)
        torque.push_back({rounded(p.rpm, 1), rounded(p.nm, 1)});
    ordered_json j;
    j["speed_unit"] = unit.name();
    j["engine"] = {{"torque", std::move(torque)},
                   {"idle_rpm", rounded(model.idle(), 1)},
                   {"redline_rpm", rounded(model.redline(), 1)},
                   {"launch_rpm", rounded(model.launch(), 1)},
                   {"inertia", engine.inertia}};
    j["car"] = {{"mass_kg", car.mass},
                {"cda_m2", car.dragArea},
                {"crr", car.rollingCoefficient},
                {"efficiency", car.efficiency},
                {"rho", car.airDensity},
                {"wheel_inertia", car.wheelInertia},
                {"shift_time_s", car.shiftTime},
                {"grip", optionalJson(car.grip)},
                {"driven_share", optionalJson(car.drivenShare)},
                {"tyre", tyre},
                {"rolling_circumference_m", car.rollingCircumference}};
    return j;
}

void writeJson(const Model &model, const std::string &tyre, const std::vector<Candidate> &boxes,
               const std::vector<Report> &reports, Unit unit, std::ostream &out) {
    ordered_json j = modelJson(model, tyre, unit);
    ordered_json list = ordered_json::array();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Report &r = reports[i];
        ordered_json g = figuresJson(boxes[i], r, unit);
        ordered_json envelope = ordered_json::array();
        for (std::size_t k = 0; k < r.envelope.size(); ++k) {
            ordered_json points = ordered_json::array();
            for (const ForcePoint &p : r.envelope[k])
                points.push_back({rounded(unit.of(p.speed), 2), wholeJson(p.force)});
            envelope.push_back({{"gear", k + 1}, {"points", std::move(points)}});
        }
        g["envelope"] = std::move(envelope);
        ordered_json resistance = ordered_json::array();
        for (const ForcePoint &p : r.resistance)
            resistance.push_back({rounded(unit.of(p.speed), 2), wholeJson(p.force)});
        g["resistance"] = std::move(resistance);
        list.push_back(std::move(g));
    }
    j["gearboxes"] = std::move(list);
    out << DumpLine(j) << '\n';
}

void writeRankJson(const Model &model, const std::string &tyre, const std::vector<Ranked> &ranked,
                   std::size_t total, const FigureInfo &info, Unit unit, std::ostream &out) {
    ordered_json j = modelJson(model, tyre, unit);
    j["by"] = info.name;
    j["by_key"] = info.key;
    j["count"] = total;
    ordered_json list = ordered_json::array();
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const Ranked &row = ranked[i];
        ordered_json g;
        if (row.report) {
            g = figuresJson(row.candidate, *row.report, unit);
        } else {
            g["gearbox"] = row.candidate.box.name;
            g["kind"] = kindOf(row.candidate);
            g["problem"] = row.problem;
        }
        ordered_json entry{{"rank", i + 1}};
        entry.update(g);
        list.push_back(std::move(entry));
    }
    j["gearboxes"] = std::move(list);
    out << DumpLine(j) << '\n';
}

void writeRankCsv(const std::vector<Ranked> &ranked, Unit unit, std::ostream &out) {
    std::vector<std::string> header{"rank", "gearbox", "kind", "gears", "final"};
    for (const FigureInfo &f : Figures()) {
        if (f.figure == Figure::k0to60mph && !unit.mph)
            continue;
        header.push_back(std::string(f.key));
        if (f.figure == Figure::kTopSpeed)
            for (const char *extra : {"top_speed_limit", "top_speed_gear"})
                header.push_back(extra);
    }
    header.push_back("upshift_rpm");
    header.push_back("problem");
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const Ranked &row = ranked[i];
        const Candidate &c = row.candidate;
        std::vector<std::string> line{std::to_string(i + 1), c.box.name, std::string(kindOf(c)),
                                      std::to_string(c.box.ratios.size()),
                                      FigureText(c.box.finalDrive, 3)};
        for (const FigureInfo &f : Figures()) {
            if (f.figure == Figure::k0to60mph && !unit.mph)
                continue;
            const auto value = row.report ? FigureValue(*row.report, f.figure) : std::nullopt;
            line.push_back(value ? FigureText(*value, f.decimals) : "");
            if (f.figure == Figure::kTopSpeed) {
                line.push_back(row.report ? std::string(LimitName(row.report->topSpeedLimit)) : "");
                line.push_back(row.report ? std::to_string(row.report->topSpeedGear) : "");
            }
        }
        std::string shifts;
        if (row.report)
            for (const Upshift &s : row.report->upshifts)
                shifts += (shifts.empty() ? "" : " ") + FigureText(std::round(s.rpm), 0);
        line.push_back(shifts);
        line.push_back(row.problem);
        rows.push_back(std::move(line));
    }
    csvLine(out, header);
    for (const auto &line : rows)
        csvLine(out, line);
}

void writeRankText(const Model &model, const std::string &tyre, const std::vector<Ranked> &ranked,
                   std::size_t total, const FigureInfo &info, Unit unit, std::ostream &out) {
    out << "ranked by " << info.label << ", best first: " << total
        << (total == 1 ? " gearbox" : " gearboxes");
    if (ranked.size() < total)
        out << ", the first " << ranked.size() << " shown";
    out << "\nengine " << FigureText(model.idle(), 0) << " to " << FigureText(model.redline(), 0)
        << " rpm; car " << FigureText(model.car().mass, 0) << " kg, CdA "
        << FigureText(model.car().dragArea, 3) << " m2, tyre " << tyre << "\n\n";
    // The text table: the figure ranked by first, the rest beside it.
    std::vector<std::string> titles{"#", "gearbox", "gears", "final"};
    const auto label = [](const FigureInfo &f) {
        switch (f.figure) {
        case Figure::k0to100:
            return std::string("0-100");
        case Figure::k0to60mph:
            return std::string("0-60mph");
        case Figure::k0to400m:
            return std::string("0-400m");
        case Figure::k80to120in4th:
            return std::string("80-120/4th");
        case Figure::k80to120in5th:
            return std::string("80-120/5th");
        case Figure::kTopSpeed:
            return std::string("top");
        case Figure::kCruiseRpm:
            return std::string("rpm@130");
        }
        return std::string();
    };
    std::vector<const FigureInfo *> order{&info};
    for (const FigureInfo &f : Figures())
        if (f.figure != info.figure && (unit.mph || f.figure != Figure::k0to60mph))
            order.push_back(&f);
    for (const FigureInfo *f : order)
        titles.push_back(label(*f) +
                         (f->figure == Figure::kTopSpeed ? std::string(" ") + unit.name() : ""));
    std::vector<std::vector<std::string>> table{titles};
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const Ranked &row = ranked[i];
        const Candidate &c = row.candidate;
        std::vector<std::string> line{std::to_string(i + 1), c.box.name + (c.own ? " (own)" : ""),
                                      std::to_string(c.box.ratios.size()),
                                      FigureText(c.box.finalDrive, 3)};
        if (!row.report) {
            line.push_back("not taken: " + row.problem);
            table.push_back(std::move(line));
            continue;
        }
        const Shown s = shown(*row.report, unit);
        for (const FigureInfo *f : order) {
            if (f->figure == Figure::kTopSpeed) {
                line.push_back(FigureText(s.top, 1) + " (" + gearName(row.report->topSpeedGear) +
                               ", " + std::string(LimitName(row.report->topSpeedLimit)) + ")");
            } else {
                line.push_back(text(FigureValue(*row.report, f->figure), f->decimals));
            }
        }
        table.push_back(std::move(line));
    }
    PrintAligned(out, table);
}

int failed(std::string_view command, const std::string &message, std::ostream &err) {
    err << "drivolan-cli " << command << ": " << message << '\n';
    return 2;
}

// Where the options of the engine and the car go, for both commands.
void addModelOptions(CLI::App &cmd, PerformOptions &o) {
    const auto add = [&cmd](const char *name, std::string &value, const char *help) {
        cmd.add_option(name, value, help)->group("Engine and car");
    };
    add("--torque", o.torque, "The full-load torque curve: RPM:NM,RPM:NM,... (at least two)");
    add("--power", o.power, "Peak power KW@RPM, with --peak-torque: the standard curve");
    add("--peak-torque", o.peakTorque, "Peak torque NM@RPM, with --power");
    add("--idle", o.idle, "Idle speed, rpm (default: the curve's first point)");
    add("--redline", o.redline, "Redline (fuel cut), rpm (default: the curve's last point)");
    add("--launch-rpm", o.launchRpm,
        "Engine speed held while the clutch slips at the start "
        "(default: the speed of peak torque)");
    add("--engine-inertia", o.engineInertia, "Engine and flywheel inertia, kg m2 (0.15)");
    add("--mass", o.mass, "Mass with driver, kg");
    add("--cda", o.cda, "Drag area C_d x A, m2");
    add("--cd", o.cd, "Drag coefficient, with --area");
    add("--area", o.area, "Frontal area, m2, with --cd");
    add("--crr", o.crr, "Rolling resistance coefficient (0.012)");
    add("--efficiency", o.efficiency, "Driveline efficiency (0.90)");
    add("--rho", o.rho, "Air density, kg/m3 (1.2)");
    add("--wheel-inertia", o.wheelInertia, "Inertia of all wheels, kg m2 (3.2)");
    add("--shift-time", o.shiftTime, "Time of a shift without wheel force, s (0.3)");
    add("--grip", o.grip, "Tyre grip coefficient for a traction cap, with --driven-share");
    add("--driven-share", o.drivenShare, "Share of the weight on the driven axle, with --grip");
    cmd.add_option("--tyre", o.tyre, "Tyre W/P R (195/50R15)")->group("Engine and car");
    cmd.add_option("--circumference", o.circumference,
                   "MM: the tyre's rolling circumference measured by rolling the car one turn "
                   "of the wheel, in place of the tyre's own")
        ->group("Engine and car");
    add("--engine", o.engine, "A saved engine (drivolan-cli engine list); options given win");
    add("--car", o.car, "A saved car (drivolan-cli car list); options given win");
    cmd.add_option("--speed", o.speed, "km/h or mph")
        ->check(CLI::IsMember({"km/h", "mph"}))
        ->capture_default_str();
    cmd.add_option("--format", o.format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}))
        ->capture_default_str();
    cmd.add_option("--data-dir", o.dataDir,
                   "The folder of your gearboxes', engines' and cars' files");
}

} // namespace

CLI::App *AddPerformCommand(CLI::App &app, PerformOptions &o) {
    CLI::App *cmd = app.add_subcommand(
        "perform", "Wheel force, best upshifts, 0-100 km/h, 0-400 m, 80-120 km/h and top speed "
                   "of gearboxes for one engine in one car");
    cmd->add_option("GEARBOX", o.gearboxes,
                    "Index keys (\"JB3 010\", jb3010) and names of your own gearboxes");
    cmd->add_option("--ratios", o.ratios, "A gearbox of your own ratios: R1,R2,... (first first)");
    cmd->add_option("--final", o.finalDrive, "Its final drive, with --ratios");
    addModelOptions(*cmd, o);
    return cmd;
}

CLI::App *AddRankCommand(CLI::App &app, PerformOptions &o) {
    CLI::App *cmd = app.add_subcommand(
        "rank", "Every catalogue index and your own gearboxes ranked by one figure for one "
                "engine in one car");
    std::string names;
    for (const FigureInfo &info : Figures())
        names += (names.empty() ? "" : ", ") + std::string(info.name);
    cmd->add_option("--by", o.by, "The figure: " + names)->required();
    cmd->add_option("--family", o.family, "Only this family: JB3");
    cmd->add_option("--gears", o.gears, "Only gearboxes with this many gears");
    cmd->add_option("--limit", o.limit, "At most N gearboxes")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    addModelOptions(*cmd, o);
    return cmd;
}

int RunPerform(const PerformOptions &o, std::ostream &out, std::ostream &err) {
    const Unit unit{o.speed == "mph"};
    std::vector<Candidate> boxes;
    std::vector<Report> reports;
    std::string tyre;
    try {
        const Model model = makeModel(o, tyre);
        if (o.gearboxes.empty() && o.ratios.empty())
            throw InputError("name the gearboxes (index keys or your own), or give --ratios "
                             "R1,R2,... --final R");
        if (o.ratios.empty() && !o.finalDrive.empty())
            throw InputError("--final goes with --ratios");
        const GearboxIndex &index = GearboxIndex::BuiltIn();
        const std::vector<Candidate> catalogue = CatalogueCandidates(index);
        std::optional<GearboxStore> store;
        for (const std::string &name : o.gearboxes) {
            const IndexName wanted = ReadIndexName(name);
            bool found = false;
            for (const Candidate &c : catalogue)
                if (NamesRow(wanted, c.key, c.group)) {
                    boxes.push_back(c);
                    found = true;
                }
            if (found)
                continue;
            if (!store) {
                try {
                    store.emplace(DataFolder(o.dataDir));
                } catch (const StoreError &e) {
                    throw InputError("'" + name +
                                     "' is not an index of the catalogue, and your gearboxes "
                                     "cannot be read: " +
                                     e.message());
                }
                store->load();
            }
            if (const Gearbox *own = store->find(name)) {
                boxes.push_back(OwnCandidate(*own));
                continue;
            }
            std::string message = "'" + name +
                                  "' is neither an index of the catalogue with "
                                  "gears and a final drive nor a gearbox of your own";
            if (store->locked())
                message += " (your gearboxes cannot be read: " + store->problem() + ")";
            throw InputError(message);
        }
        if (!o.ratios.empty())
            boxes.push_back(typedCandidate(o));
        for (const Candidate &c : boxes) {
            Report r = model.run(c.box);
            const bool reaches = unit.mph ? r.to60mph.has_value() : r.to100kmh.has_value();
            if (!reaches)
                throw InputError(
                    c.box.name + " cannot reach " + (unit.mph ? "60 mph" : "100 km/h") +
                    " with this engine and car (top speed " +
                    FigureText(rounded(unit.of(r.topSpeed), 1), 1) + " " + unit.name() + ")");
            reports.push_back(std::move(r));
        }
        if (o.format == "json")
            writeJson(model, tyre, boxes, reports, unit, out);
        else if (o.format == "csv")
            writeCsv(boxes, reports, unit, out);
        else
            writeText(model, tyre, boxes, reports, unit, out);
    } catch (const InputError &e) {
        return failed("perform", e.message(), err);
    }
    return 0;
}

int RunRank(const PerformOptions &o, std::ostream &out, std::ostream &err) {
    const Unit unit{o.speed == "mph"};
    try {
        const auto by = FigureNamed(o.by);
        if (!by) {
            std::string names;
            for (const FigureInfo &info : Figures())
                names += (names.empty() ? "" : ", ") + std::string(info.name);
            throw InputError("--by: '" + o.by + "' is not a figure; the figures are " + names);
        }
        const GearboxIndex &index = GearboxIndex::BuiltIn();
        std::string family;
        int gears = 0;
        try {
            if (!o.family.empty())
                family = find::ReadFamily(o.family, index);
            if (!o.gears.empty())
                gears = find::ReadGearCount(o.gears);
        } catch (const find::QueryError &e) {
            throw InputError((o.family.empty() ? "--gears: " : "") + e.message());
        }
        std::string tyre;
        const Model model = makeModel(o, tyre);
        std::vector<Candidate> candidates = CatalogueCandidates(index, family, gears);
        // A data folder given that cannot be one is refused; without one given,
        // your gearboxes are left out with a line when there is none.
        std::optional<GearboxStore> store;
        try {
            store.emplace(DataFolder(o.dataDir));
            store->load();
            if (store->locked())
                err << "drivolan-cli rank: your gearboxes cannot be read, so they are left out: "
                    << store->problem() << '\n';
        } catch (const StoreError &e) {
            if (!o.dataDir.empty())
                throw InputError(e.message());
            err << "drivolan-cli rank: your gearboxes are left out: " << e.message() << '\n';
        }
        const std::vector<Gearbox> none;
        std::vector<Candidate> own;
        for (const Gearbox &box : store ? store->gearboxes() : none) {
            try {
                own.push_back(OwnCandidate(box));
            } catch (const InputError &e) {
                err << "drivolan-cli rank: your gearbox '" << box.name
                    << "' is left out: " << e.message() << '\n';
            }
        }
        for (Candidate &c : Filtered(std::move(own), family, gears))
            candidates.push_back(std::move(c));
        std::vector<Ranked> ranked = Rank(model, std::move(candidates), *by);
        const std::size_t total = ranked.size();
        if (o.limit > 0 && ranked.size() > static_cast<std::size_t>(o.limit))
            ranked.resize(static_cast<std::size_t>(o.limit));
        const FigureInfo &info = Info(*by);

        if (o.format == "json")
            writeRankJson(model, tyre, ranked, total, info, unit, out);
        else if (o.format == "csv")
            writeRankCsv(ranked, unit, out);
        else
            writeRankText(model, tyre, ranked, total, info, unit, out);
    } catch (const InputError &e) {
        return failed("rank", e.message(), err);
    }
    return 0;
}

CLI::App *AddProfileCommand(CLI::App &app, bool car, ProfileOptions &o) {
    const std::string noun = car ? "car" : "engine";
    CLI::App *command =
        app.add_subcommand(noun, car ? "Manage your saved cars (mass, drag, tyre, ...)"
                                     : "Manage your saved engines (torque curve or peaks, speeds)");
    command->require_subcommand(1);
    const auto dataDir = [&o](CLI::App *sub) {
        sub->add_option("--data-dir", o.values.dataDir, "The folder of your files");
        sub->callback([sub, &o] { o.action = sub->get_name(); });
    };
    dataDir(command->add_subcommand("list", "Print your saved " + noun + "s"));
    CLI::App *add = command->add_subcommand(
        "add", "Save " + std::string(car ? "a car" : "an engine") + " under a name");
    add->add_option("NAME", o.name, "Its name")->required();
    PerformOptions &v = o.values;
    if (car) {
        for (const auto &[name, field, help] :
             std::vector<std::tuple<const char *, std::string *, const char *>>{
                 {"--mass", &v.mass, "Mass with driver, kg"},
                 {"--cda", &v.cda, "Drag area C_d x A, m2"},
                 {"--cd", &v.cd, "Drag coefficient, with --area"},
                 {"--area", &v.area, "Frontal area, m2, with --cd"},
                 {"--crr", &v.crr, "Rolling resistance coefficient"},
                 {"--efficiency", &v.efficiency, "Driveline efficiency"},
                 {"--rho", &v.rho, "Air density, kg/m3"},
                 {"--wheel-inertia", &v.wheelInertia, "Inertia of all wheels, kg m2"},
                 {"--shift-time", &v.shiftTime, "Time of a shift, s"},
                 {"--grip", &v.grip, "Tyre grip coefficient, with --driven-share"},
                 {"--driven-share", &v.drivenShare, "Share of the weight on the driven axle"},
                 {"--tyre", &v.tyre, "Tyre W/P R"},
                 {"--circumference", &v.circumference,
                  "The tyre's rolling circumference measured by rolling the car one turn of "
                  "the wheel, mm"}})
            add->add_option(name, *field, help);
    } else {
        for (const auto &[name, field, help] :
             std::vector<std::tuple<const char *, std::string *, const char *>>{
                 {"--torque", &v.torque, "The full-load torque curve: RPM:NM,RPM:NM,..."},
                 {"--power", &v.power, "Peak power KW@RPM, with --peak-torque"},
                 {"--peak-torque", &v.peakTorque, "Peak torque NM@RPM, with --power"},
                 {"--idle", &v.idle, "Idle speed, rpm"},
                 {"--redline", &v.redline, "Redline, rpm"},
                 {"--launch-rpm", &v.launchRpm, "Launch engine speed, rpm"},
                 {"--engine-inertia", &v.engineInertia, "Engine and flywheel inertia, kg m2"}})
            add->add_option(name, *field, help);
    }
    dataDir(add);
    CLI::App *remove = command->add_subcommand("remove", "Remove a saved " + noun);
    remove->add_option("NAME", o.name, "Its name")->required();
    dataDir(remove);
    return command;
}

int RunProfile(bool car, const ProfileOptions &o, std::ostream &out, std::ostream &err) {
    const ProfileKind kind = car ? ProfileKind::kCar : ProfileKind::kEngine;
    const std::string command =
        std::string("drivolan-cli ") + (car ? "car " : "engine ") + o.action;
    try {
        ProfileStore store(DataFolder(o.values.dataDir), kind);
        store.load();
        if (store.locked()) {
            err << command << ": " << store.problem()
                << "\nThe file is left as it is. Fix it, or move it away to start a new one.\n";
            return 2;
        }
        if (o.action == "list") {
            if (store.profiles().empty())
                out << "No saved " << KindName(kind) << "s in " << store.file().string() << "\n";
            for (const Profile &p : store.profiles()) {
                out << p.name << ":";
                for (const auto &[key, text] : p.values)
                    out << " " << key << "=" << text;
                out << "\n";
            }
            return 0;
        }
        if (o.action == "remove") {
            store.remove(o.name);
            out << "Removed \"" << o.name << "\"\n";
            return 0;
        }
        // add: what is given must make sense, checked as the page checks it.
        Profile p;
        p.name = o.name;
        const PerformOptions &v = o.values;
        std::vector<std::pair<std::string, std::string>> values;
        if (car) {
            for (const ProfileOption &f : carOptions())
                if (!(v.*f.option).empty())
                    values.emplace_back(std::string(f.key), v.*f.option);
        } else {
            for (const ProfileOption &f : engineOptions())
                if (!(v.*f.option).empty())
                    values.emplace_back(std::string(f.key), v.*f.option);
            if (!v.power.empty()) {
                const auto [kw, rpm] = readPeak("--power", v.power, "55@5500");
                values.emplace_back("power_kw", DecimalText(kw, 9));
                values.emplace_back("power_rpm", DecimalText(rpm, 9));
            }
            if (!v.peakTorque.empty()) {
                const auto [nm, rpm] = readPeak("--peak-torque", v.peakTorque, "140@3000");
                values.emplace_back("peak_torque_nm", DecimalText(nm, 9));
                values.emplace_back("peak_torque_rpm", DecimalText(rpm, 9));
            }
        }
        PerformSession session;
        for (auto &[key, text] : values) {
            // Decimals as short as they are: 55.000000000 is 55.
            if (key.starts_with("power_") || key.starts_with("peak_torque_")) {
                while (text.find('.') != std::string::npos &&
                       (text.back() == '0' || text.back() == '.'))
                    text.pop_back();
            }
            for (const FieldInfo &f : Fields())
                if (f.key == key)
                    session.SetText(f.field, text);
        }
        for (const FieldInfo &f : Fields()) {
            if (!(car ? IsCarField(f.field) : IsEngineField(f.field)) ||
                session.error(f.field).empty())
                continue;
            err << command << ": " << f.label << ": " << session.error(f.field) << "\n";
            return 2;
        }
        if (!car && v.torque.empty() && (v.power.empty() || v.peakTorque.empty())) {
            err << command
                << ": give the torque curve with --torque RPM:NM,... or the peaks with "
                   "--power KW@RPM --peak-torque NM@RPM\n";
            return 2;
        }
        for (const FieldInfo &f : Fields())
            for (auto &[key, text] : values)
                if (f.key == key)
                    p.values.emplace_back(key, text);
        // The measured circumference, last as the file has it.
        if (car && !v.circumference.empty()) {
            try {
                ReadMeasuredCircumference(v.circumference, kLengthMillimetres, '.');
            } catch (const NumberError &e) {
                err << command << ": --circumference: " << e.message() << "\n";
                return 2;
            }
            p.values.emplace_back("circumference", v.circumference);
        }
        store.add(p);
        out << "Saved " << KindName(kind) << " \"" << p.name << "\" in " << store.file().string()
            << "\n";
    } catch (const InputError &e) {
        err << command << ": " << e.message() << "\n";
        return 2;
    } catch (const StoreError &e) {
        err << command << ": " << e.message() << "\n";
        return e.message().starts_with("cannot write") ? 1 : 2;
    }
    return 0;
}

} // namespace drivolan
