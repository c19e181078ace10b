/*
 * Keeps the state of the Performance page: the field texts, their errors, the model made from
 * them, the figures of the gearboxes shown and the last ranking. A changed input leads to
 * update(), which reads all fields afresh, rebuilds the model or says what is lacking, and reruns
 * the figures. A ranking is split in three so that its long part needs no session: ClickRank makes
 * a self-contained request, RunRankRequest computes it, and RankFinished or RankFailed takes the
 * answer back by its id. Picking a profile fills the field texts and follows the same path. The
 * tables and Dump read this state without changing it.
 */
#include "perform/session.h"

#include <algorithm>
#include <cmath>

#include "compare/figures.h"
#include "find/search.h"
#include "perform/gearbox.h"

namespace drivolan::perform {
namespace {

using nlohmann::ordered_json;

// "1st", "2nd", "3rd", "4th", ...
std::string gearName(int gear) {
    // The tens digit settles 11 to 13: 12 has tens 1 and gives "12th", while 22 has tens 2 and
    // last 2 and gives "22nd".
    const int tens = gear % 100 / 10;
    const int last = gear % 10;
    const char *suffix = tens == 1 || last == 0 || last > 3 ? "th"
                         : last == 1                        ? "st"
                         : last == 2                        ? "nd"
                                                            : "rd";
    return std::to_string(gear) + suffix;
}

std::string shown(const std::optional<double> &value, int decimals) {
    return value ? FigureText(*value, decimals) : std::string("-");
}

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    // A text of nothing but spaces and tabs gives an empty one, which the callers take as a blank
    // field.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

ordered_json optionalJson(std::optional<double> value, int decimals) {
    const double x = value.value_or(0);
    if (!value.has_value())
        return nullptr;
    // A figure without decimals is written as an integer, 3456 and not 3456.0; an absent one has
    // already become null.
    if (decimals == 0)
        return static_cast<std::int64_t>(std::llround(x));
    return x;
}

} // namespace

const std::vector<FieldInfo> &Fields() {
    // The rows must stand in the order of the Field values, because Info(Field) uses the value as
    // an index. The key is the name under which a profile stores the field; the ranking and name
    // fields have none, as they belong to no profile.
    static const std::vector<FieldInfo> fields{
        {Field::Torque, "Edit_Torque", "torque", "Torque points (rpm:N m, ...)",
         "1000:84, 3000:140, 5500:96"},
        {Field::PowerKw, "Edit_Power_kW", "power_kw", "Peak power (kW)", ""},
        {Field::PowerRpm, "Edit_Power_rpm", "power_rpm", "at (rpm)", ""},
        {Field::PeakTorqueNm, "Edit_Peak_Torque_Nm", "peak_torque_nm", "Peak torque (N m)", ""},
        {Field::PeakTorqueRpm, "Edit_Peak_Torque_rpm", "peak_torque_rpm", "at (rpm)", ""},
        {Field::Idle, "Edit_Idle", "idle", "Idle (rpm)", "first point"},
        {Field::Redline, "Edit_Redline", "redline", "Redline (rpm)", "last point"},
        {Field::LaunchRpm, "Edit_Launch_rpm", "launch_rpm", "Launch (rpm)", "peak torque"},
        {Field::EngineInertia, "Edit_Engine_Inertia", "engine_inertia",
         "Engine inertia (kg m\xc2\xb2)", "0.15"},
        {Field::Mass, "Edit_Mass", "mass", "Mass with driver (kg)", ""},
        {Field::Cd, "Edit_Cd", "cd", "C_d", ""},
        {Field::Area, "Edit_Area", "area", "Frontal area (m\xc2\xb2)", ""},
        {Field::CdA, "Edit_CdA", "cda", "or C_d A (m\xc2\xb2)", ""},
        {Field::Crr, "Edit_Crr", "crr", "Rolling coefficient", "0.012"},
        {Field::Efficiency, "Edit_Efficiency", "efficiency", "Driveline efficiency", "0.90"},
        {Field::Rho, "Edit_Rho", "rho", "Air density (kg/m\xc2\xb3)", "1.2"},
        {Field::WheelInertia, "Edit_Wheel_Inertia", "wheel_inertia",
         "Wheel inertia, all (kg m\xc2\xb2)", "3.2"},
        {Field::ShiftTime, "Edit_Shift_Time", "shift_time", "Shift time (s)", "0.3"},
        {Field::Grip, "Edit_Grip", "grip", "Grip coefficient", "no cap"},
        {Field::DrivenShare, "Edit_Driven_Share", "driven_share", "Driven axle's share", "no cap"},
        {Field::Tyre, "Edit_Tyre", "tyre", "Tyre", "tyre A"},
        {Field::RankBy, "Combo_Rank_By", "", "Rank by", "0-100"},
        {Field::RankFamily, "Edit_Rank_Family", "", "Family", "all"},
        {Field::RankGears, "Edit_Rank_Gears", "", "Gears", "any"},
        {Field::EngineName, "Combo_Engine_Name", "", "Engine", ""},
        {Field::CarName, "Combo_Car_Name", "", "Car", ""},
    };
    return fields;
}

const FieldInfo &Info(Field field) {
    return Fields()[static_cast<std::size_t>(field)];
}

std::optional<Field> FieldNamed(std::string_view control) {
    for (const FieldInfo &f : Fields())
        if (f.control == control)
            return f.field;
    return std::nullopt;
}

bool IsEngineField(Field f) {
    // Tests a range of the enumeration, so a field added between these two becomes part of the
    // saved engine, and of what picking an engine overwrites.
    return f >= Field::Torque && f <= Field::EngineInertia;
}

bool IsCarField(Field f) {
    // Also a range. Tyre, its end, is the last field whose error keeps update() from building the
    // model.
    return f >= Field::Mass && f <= Field::Tyre;
}

double TyreOfText(const std::string &text) {
    const std::string size = trimmed(text);
    const std::size_t slash = size.find('/');
    // Finds the second separator, a slash or an R, after the first slash. In "195/50 R15" the
    // slash is at 3 and the cut at 7, giving "195", "50" and "15"; "195/50/15" gives the same
    // parts.
    const std::size_t cut =
        slash == std::string::npos ? std::string::npos : size.find_first_of("/Rr", slash + 1);
    std::string width, profile, wheel;
    if (cut != std::string::npos) {
        width = trimmed(size.substr(0, slash));
        profile = trimmed(size.substr(slash + 1, cut - slash - 1));
        wheel = trimmed(size.substr(cut + 1));
    }
    // Refuses an empty part and one still holding a separator or a space, as the profile "50 Z" of
    // "195/50 ZR15" does. Whether the parts are numbers is left to TyreCircumference.
    const auto plain = [](const std::string &part) {
        return !part.empty() && part.find_first_of("/Rr ") == std::string::npos;
    };
    if (!plain(width) || !plain(profile) || !plain(wheel))
        throw InputError("'" + text + "' is not a tyre size W/P R, such as 195/50 R15");
    return TyreCircumference(width, profile, wheel);
}

std::vector<Ranked> RunRankRequest(const RankRequest &request) {
    // Reads the request alone and no session state. The model must be set, as ClickRank makes
    // sure, and the shared pointer keeps it alive even if the session has since dropped its own.
    return Rank(*request.model, request.candidates, request.by);
}

PerformSession::PerformSession(const std::filesystem::path &dataFolder, const GearboxIndex &index)
    : index_(&index) {
    // Without a folder both stores stay empty: picking a profile then finds none, and saving or
    // deleting throws StoreError.
    if (!dataFolder.empty()) {
        engines_.emplace(dataFolder, ProfileKind::kEngine);
        cars_.emplace(dataFolder, ProfileKind::kCar);
        engines_->load();
        cars_->load();
    }
    // Run once with blank fields too, so that the status tells from the start what has to be
    // given.
    update();
}

void PerformSession::SetText(Field field, std::string text) {
    // The measured circumference of a picked car was its tyre's.
    if (field == Field::Tyre && text != texts_[static_cast<int>(field)])
        carCircumference_.clear();
    texts_[static_cast<int>(field)] = std::move(text);
    // The names take no part in the model, so typing one does not rerun the figures.
    if (field != Field::EngineName && field != Field::CarName)
        update();
}

void PerformSession::SetControlText(std::string_view control, std::string text) {
    const auto field = FieldNamed(control);
    if (!field)
        throw InputError("there is no field named '" + std::string(control) +
                         "' on the Performance page");
    SetText(*field, std::move(text));
}

void PerformSession::SetDefaultTyre(std::string tyre) {
    // This tyre is used while the tyre field is blank; an unchanged one spares the rebuilding of
    // the model.
    if (tyre == defaultTyre_)
        return;
    defaultTyre_ = std::move(tyre);
    update();
}

void PerformSession::SetDefaultCircumference(std::optional<double> metres, std::string text,
                                             std::string millimetres) {
    // Without a measurement its texts mean nothing; emptying them makes two calls without one
    // compare as equal below.
    if (!metres) {
        text.clear();
        millimetres.clear();
    }
    // Stored ahead of the comparison because it goes only into a saved car: a change of this text
    // alone needs no new model.
    defaultCircumferenceMm_ = std::move(millimetres);
    if (metres == defaultCircumference_ && text == defaultCircumferenceText_)
        return;
    defaultCircumference_ = metres;
    defaultCircumferenceText_ = std::move(text);
    update();
}

void PerformSession::SetGearboxes(std::vector<Gearbox> boxes) {
    // The same gearboxes again would give the same figures, so the model is not run for them.
    if (boxes == boxes_)
        return;
    boxes_ = std::move(boxes);
    runFigures();
}

void PerformSession::SetOwnGearboxes(std::vector<Gearbox> boxes) {
    // Nothing is recomputed: these gearboxes are read when the next ranking is asked for.
    own_ = std::move(boxes);
}

// A number of a field, checked against its range; a blank field gives
// nothing, a bad one its message.
std::optional<double> PerformSession::number(Field f, double min, bool above,
                                             std::optional<double> max) {
    // this-> is needed, as the local text hides the member function of that name already in its
    // own initialiser.
    const std::string text = trimmed(this->text(f));
    if (text.empty())
        return std::nullopt;
    std::string &error = errors_[static_cast<int>(f)];
    try {
        const double x = ReadDecimal(text, std::string(Info(f).label));
        // With above set the limit itself is refused, so a mass of 0 is an error while a shift
        // time of 0 passes. The negated comparisons refuse a NaN as well.
        if (above ? !(x > min) : !(x >= min)) {
            error = std::string("must be ") + (above ? "above " : "at least ") +
                    DecimalText(min, min == 0 ? 0 : 1);
            return std::nullopt;
        }
        if (max && x > *max) {
            error = "must be at most " + DecimalText(*max, 0);
            return std::nullopt;
        }
        return x;
    } catch (const InputError &) {
        // Replaces the reader's own message by one that fits next to the field. errors_ is written
        // just on failure, which is why update() empties it beforehand.
        error = "'" + text + "' is not a number (write it with a full stop)";
    }
    return std::nullopt;
}

// Sorts what is wrong into two places: a bad entry puts a message on its field in errors_, a blank
// but needed one adds words to missing. Optional fields left blank keep the defaults of Engine and
// Car.
void PerformSession::readFields(Engine &engine, Car &car, std::vector<std::string> &missing) {
    // The engine.
    const auto given = [this](Field f) { return !trimmed(text(f)).empty(); };
    const bool peaks = given(Field::PowerKw) || given(Field::PowerRpm) ||
                       given(Field::PeakTorqueNm) || given(Field::PeakTorqueRpm);
    // The four peak fields are read even when torque points are given, so a bad number in them is
    // still marked.
    const auto powerKw = number(Field::PowerKw, 0, true);
    const auto powerRpm = number(Field::PowerRpm, 0, true);
    const auto torqueNm = number(Field::PeakTorqueNm, 0, true);
    const auto torqueRpm = number(Field::PeakTorqueRpm, 0, true);
    engine.idle = number(Field::Idle, 0, false);
    engine.redline = number(Field::Redline, 0, true);
    engine.launch = number(Field::LaunchRpm, 0, true);
    if (const auto j = number(Field::EngineInertia, 0, false))
        engine.inertia = *j;
    if (given(Field::Torque)) {
        std::string &error = errors_[static_cast<int>(Field::Torque)];
        if (peaks) {
            // The torque is left empty here; the message on the field stops the model from being
            // built.
            error = "give the torque points or the peaks below, not both";
        } else {
            try {
                engine.torque = ParseTorque(trimmed(text(Field::Torque)));
                if (engine.torque.size() < 2)
                    error = "the torque curve needs at least two points (RPM:NM), not 1";
                // Equal neighbours are refused too: 3000 after 3000 is not an increase. The loop
                // ends at the first message, so a later pair cannot replace it.
                for (std::size_t i = 1; i < engine.torque.size() && error.empty(); ++i)
                    if (!(engine.torque[i].rpm > engine.torque[i - 1].rpm))
                        error = "the engine speeds must increase: " +
                                FigureText(engine.torque[i].rpm, 0) + " rpm follows " +
                                FigureText(engine.torque[i - 1].rpm, 0) + " rpm";
                for (const TorquePoint &p : engine.torque)
                    if (error.empty() && (p.rpm < 0 || p.nm < 0))
                        error = "engine speeds and torques must be zero or more";
            } catch (const InputError &e) {
                error = e.message();
            }
            // A curve with a fault is dropped whole, so no half-checked points leave this method.
            if (!error.empty())
                engine.torque.clear();
        }
    } else if (peaks) {
        // Both speed fields are labelled "at (rpm)", so these words tell the user which peak each
        // belongs to.
        const std::pair<Field, const char *> parts[] = {{Field::PowerKw, "peak power"},
                                                        {Field::PowerRpm, "its engine speed"},
                                                        {Field::PeakTorqueNm, "peak torque"},
                                                        {Field::PeakTorqueRpm, "its engine speed"}};
        for (const auto &[f, what] : parts)
            if (!given(f))
                missing.push_back(std::string(what) + " (" + std::string(Info(f).label) + ")");
        // If one of the four is absent, it was blank and is listed in missing, or it was bad and
        // has its message already.
        if (powerKw && powerRpm && torqueNm && torqueRpm) {
            try {
                // Needs the redline read above, because the curve ends there when it is given.
                engine.torque =
                    StandardCurve(*powerKw, *powerRpm, *torqueNm, *torqueRpm, engine.redline);
            } catch (const InputError &e) {
                // Peaks that do not fit together concern several fields; the message goes on the
                // first of them.
                errors_[static_cast<int>(Field::PowerKw)] = e.message();
            }
        }
    } else {
        missing.push_back("the engine's torque points, or its peak power and peak torque");
    }

    // The car.
    if (const auto m = number(Field::Mass, 0, true))
        car.mass = *m;
    else if (!given(Field::Mass))
        missing.push_back("the mass");
    const auto cd = number(Field::Cd, 0, false);
    const auto area = number(Field::Area, 0, false);
    const auto cda = number(Field::CdA, 0, false);
    // Tests the texts and not the numbers, so giving both forms is an error even if one of them
    // cannot be read.
    if (given(Field::CdA) && (given(Field::Cd) || given(Field::Area))) {
        errors_[static_cast<int>(Field::CdA)] = "give C_d with the area, or C_d A, not both";
    } else if (cda) {
        car.dragArea = *cda;
    } else if (cd && area) {
        // A C_d of 0.30 and an area of 2.0 give 0.60 m^2.
        car.dragArea = *cd * *area;
    } else if (!given(Field::CdA)) {
        // Lists what is blank, not what is bad: with "abc" as C_d and a good area both are given,
        // so nothing is added and the error on C_d speaks for itself.
        if (given(Field::Cd) && !given(Field::Area))
            missing.push_back("the frontal area with C_d");
        else if (given(Field::Area) && !given(Field::Cd))
            missing.push_back("C_d with the frontal area");
        else if (!given(Field::Cd))
            missing.push_back("the drag: C_d and the frontal area, or C_d A");
    }
    if (const auto x = number(Field::Crr, 0, false))
        car.rollingCoefficient = *x;
    // The upper limit of 1 is allowed, a driveline without loss; 0 is not.
    if (const auto x = number(Field::Efficiency, 0, true, 1.0))
        car.efficiency = *x;
    if (const auto x = number(Field::Rho, 0, false))
        car.airDensity = *x;
    if (const auto x = number(Field::WheelInertia, 0, false))
        car.wheelInertia = *x;
    if (const auto x = number(Field::ShiftTime, 0, false))
        car.shiftTime = *x;
    car.grip = number(Field::Grip, 0, true);
    car.drivenShare = number(Field::DrivenShare, 0, true, 1.0);
    if (given(Field::Grip) != given(Field::DrivenShare)) {
        // The message goes on the field still to be filled. Being blank, it has no message from
        // number() that could be overwritten.
        const Field blank = given(Field::Grip) ? Field::DrivenShare : Field::Grip;
        errors_[static_cast<int>(blank)] =
            "a grip cap needs both the grip coefficient and the driven axle's share";
    }
    const std::string tyre = given(Field::Tyre) ? text(Field::Tyre) : defaultTyre_;
    try {
        // Worked out even when a measured circumference takes its place below, so a tyre text that
        // cannot be read is still reported.
        car.rollingCircumference = TyreOfText(tyre);
        if (!given(Field::Tyre) && defaultCircumference_)
            car.rollingCircumference = *defaultCircumference_;
    } catch (const InputError &e) {
        // The tyre field is blank in the second case, so the prefix says that the fault lies in
        // the tyre taken over from elsewhere.
        errors_[static_cast<int>(Field::Tyre)] =
            given(Field::Tyre) ? e.message() : "tyre A: " + e.message();
    }
    // The picked car's measured circumference replaces its tyre's, in metres
    // as the window gives tyre A's.
    if (!carCircumference_.empty() && errors_[static_cast<int>(Field::Tyre)].empty()) {
        try {
            // The reader's whole number counts tenths of a millimetre, so 18500 becomes 1.85 m.
            // Coming last, this value wins over the tyre's and the default measurement.
            car.rollingCircumference = static_cast<double>(ReadMeasuredCircumference(
                                           carCircumference_, kLengthMillimetres, '.')) /
                                       10000;
        } catch (const NumberError &e) {
            errors_[static_cast<int>(Field::Tyre)] =
                "the car's measured circumference: " + e.message();
        }
    }
}

void PerformSession::update() {
    // Must come before the reading: the fields that are now right write nothing, and their old
    // messages would stay.
    errors_.fill({});
    // Dropped first, so that inputs with a fault leave no model of the earlier ones behind. A
    // ranking under way holds its own share of the old model.
    model_.reset();
    Engine engine;
    Car car;
    std::vector<std::string> missing;
    readFields(engine, car, missing);
    // The ranking's own fields.
    const std::string by = trimmed(text(Field::RankBy));
    if (!by.empty() && !FigureNamed(by))
        errors_[static_cast<int>(Field::RankBy)] = "'" + by + "' is not a figure";
    try {
        // Called for its exception alone; ClickRank reads the value again when it needs it.
        if (!trimmed(text(Field::RankFamily)).empty())
            find::ReadFamily(trimmed(text(Field::RankFamily)), *index_);
    } catch (const find::QueryError &e) {
        errors_[static_cast<int>(Field::RankFamily)] = e.message();
    }
    try {
        if (!trimmed(text(Field::RankGears)).empty())
            find::ReadGearCount(trimmed(text(Field::RankGears)));
    } catch (const find::QueryError &e) {
        errors_[static_cast<int>(Field::RankGears)] = e.message();
    }

    bool bad = false;
    // Stops at Tyre: a fault in the ranking's fields, which come after it, does not keep the model
    // and the figures from being made.
    for (int f = 0; f <= static_cast<int>(Field::Tyre); ++f)
        bad = bad || !errors_[f].empty();
    if (bad) {
        status_ = "Correct the fields marked in red.";
    } else if (!missing.empty()) {
        status_ = "Give ";
        // Joins the parts as a sentence: two give "Give a and b.", three "Give a, b and c."
        for (std::size_t i = 0; i < missing.size(); ++i)
            status_ += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
        status_ += ".";
    } else {
        try {
            model_ = std::make_shared<const Model>(std::move(engine), std::move(car));
            // The status reads the values back from the model, since the local engine and car have
            // been moved into it and the model fills in the defaults.
            const Model &m = *model_;
            status_ = "Engine " + FigureText(m.idle(), 0) + " to " + FigureText(m.redline(), 0) +
                      " rpm, launch at " + FigureText(m.launch(), 0) + " rpm; car " +
                      FigureText(m.car().mass, 0) + " kg, C_d A " +
                      FigureText(m.car().dragArea, 3) + " m\xc2\xb2, rolling circumference " +
                      FigureText(m.car().rollingCircumference * 100, 2) + " cm" +
                      (!carCircumference_.empty()
                           ? " measured (" + carCircumference_ + " mm, kept with the car)."
                       : trimmed(text(Field::Tyre)).empty() && defaultCircumference_
                           ? " measured (" + defaultCircumferenceText_ + ")."
                           : ".");
        } catch (const InputError &e) {
            // What the model refuses across fields goes on the field it names.
            const std::string &message = e.message();
            // The field is found by words in the message. If it names several, the first in the
            // order launch, redline, idle is taken; with none of them it goes on the torque.
            Field f = Field::Torque;
            if (message.find("launch") != std::string::npos)
                f = Field::LaunchRpm;
            else if (message.find("redline") != std::string::npos)
                f = Field::Redline;
            else if (message.find("idle") != std::string::npos)
                f = Field::Idle;
            // With no torque points typed the curve came from the peaks, so the message belongs
            // there.
            if (f == Field::Torque && trimmed(text(Field::Torque)).empty())
                f = Field::PowerKw;
            errors_[static_cast<int>(f)] = message;
            status_ = "Correct the fields marked in red.";
        }
    }
    // Run with or without a model, so that figures of the earlier inputs do not stay on the page.
    runFigures();
    if (rankState_ == RankState::kDone) {
        // Compares the inputs with those ClickRank noted. They are compared as typed, so 1200 and
        // 1200.0 count as a change.
        const std::string inputs = Dump()["inputs"].dump();
        if (inputs != rankedInputs_)
            rankStatus_ = "The engine or the car changed since this ranking: rank again.";
    }
}

void PerformSession::SetMph(bool mph) {
    if (mph == mph_)
        return;
    mph_ = mph;
    // The notes in figures_ name the speed and its unit, so they have to be made again.
    runFigures();
    if (rankState_ != RankState::kDone)
        return;
    static const std::string stale = "The speed unit changed since this ranking: rank again.";
    // A ranking by 0-100 km/h goes stale in mph, where 0-60 mph takes its place; one by top speed
    // does not, as its order is the same. Switching back restores the finished ranking's status if
    // this note is the one showing.
    if (InUnit(rankedBy_, mph_) != rankedBy_)
        rankStatus_ = stale;
    else if (rankStatus_ == stale)
        rankStatus_ = rankedStatus_;
}

void PerformSession::runFigures() {
    figures_.clear();
    for (const Gearbox &box : boxes_) {
        BoxFigures figures;
        figures.name = box.name;
        if (!model_) {
            // The gearbox still gets its entry, so the figures stay in step with boxes_ and the
            // table keeps its columns.
            figures.problem = "no engine and car yet";
        } else {
            try {
                // Caught per gearbox: one that the model refuses gets its reason as a note, and
                // the others are still run.
                figures.report = model_->run(FromGearbox(box));
                // The report stays: a car too slow for the standing start still has its other
                // figures, and the note explains the dash.
                if (!ValueInUnit(*figures.report, Figure::k0to100, mph_))
                    figures.problem =
                        std::string("cannot reach ") + (mph_ ? "60 mph" : "100 km/h") +
                        " (top speed " +
                        FigureText(*ValueInUnit(*figures.report, Figure::kTopSpeed, mph_), 1) +
                        " " + std::string(SpeedUnitName(mph_)) + ")";
            } catch (const InputError &e) {
                figures.problem = e.message();
            }
        }
        figures_.push_back(std::move(figures));
    }
}

RankRequest PerformSession::ClickRank() {
    // The checks come before any change, so a refused click leaves the last ranking and its status
    // as they were.
    if (!model_)
        throw InputError("The catalogue cannot be ranked yet: " + status_);
    // update() builds a model in spite of errors in these three, so they have to be checked here.
    for (const Field f : {Field::RankBy, Field::RankFamily, Field::RankGears})
        if (!error(f).empty())
            throw InputError(std::string(Info(f).label) + ": " + error(f));
    RankRequest request;
    // A new number makes the answers to earlier requests outdated; RankFinished and RankFailed
    // drop them.
    request.id = ++lastRequest_;
    request.model = model_;
    const std::string by = trimmed(text(Field::RankBy));
    // The name is known here, as update() would have put an error on any other. In mph the default
    // of 0-100 km/h becomes 0-60 mph.
    request.by = InUnit(by.empty() ? Figure::k0to100 : *FigureNamed(by), mph_);
    std::string family;
    int gears = 0;
    if (!trimmed(text(Field::RankFamily)).empty())
        family = find::ReadFamily(trimmed(text(Field::RankFamily)), *index_);
    if (!trimmed(text(Field::RankGears)).empty())
        gears = find::ReadGearCount(trimmed(text(Field::RankGears)));
    request.candidates = CatalogueCandidates(*index_, family, gears);
    std::vector<Candidate> own;
    for (const Gearbox &box : own_) {
        try {
            own.push_back(OwnCandidate(box));
        } catch (const InputError &) {
            // A gearbox the model cannot read stays out of the ranking.
        }
    }
    // Own gearboxes pass the same filter and follow the catalogue's, so in a tie the catalogue's
    // stands first.
    for (Candidate &c : Filtered(std::move(own), family, gears))
        request.candidates.push_back(std::move(c));
    rankState_ = RankState::kRunning;
    rankedBy_ = request.by;
    rankStatus_ = "Ranking " + std::to_string(request.candidates.size()) + " gearboxes by " +
                  std::string(perform::Info(request.by).label) + "...";
    // The mark against which update() later checks whether the finished ranking still fits the
    // inputs.
    rankedInputs_ = Dump()["inputs"].dump();
    return request;
}

bool PerformSession::RankFinished(std::uint64_t id, std::vector<Ranked> rows) {
    // Takes the answer to the newest request, once: an older id is dropped, and so is a second
    // answer, because the state is no longer running.
    if (id != lastRequest_ || rankState_ != RankState::kRunning)
        return false;
    ranked_ = std::move(rows);
    // The chosen rows are positions in the old ranking and would point at other gearboxes in the
    // new one.
    chosenRanked_.clear();
    rankedId_ = id;
    rankState_ = RankState::kDone;
    std::size_t taken = 0;
    for (const Ranked &r : ranked_)
        taken += r.report ? 1 : 0;
    rankStatus_ = std::to_string(ranked_.size()) + " gearboxes ranked by " +
                  std::string(perform::Info(rankedBy_).label) + ", best first";
    // With 120 rows and 118 reports this adds "; 2 not taken (last)".
    if (taken < ranked_.size())
        rankStatus_ += "; " + std::to_string(ranked_.size() - taken) + " not taken (last)";
    rankStatus_ += ".";
    // Kept apart so that SetMph can bring it back after a note about the unit.
    rankedStatus_ = rankStatus_;
    return true;
}

bool PerformSession::RankFailed(std::uint64_t id, const std::string &message) {
    if (id != lastRequest_ || rankState_ != RankState::kRunning)
        return false;
    // The rows of an earlier ranking were not touched while this one ran, so they count as done
    // again; without any the state goes back to none.
    rankState_ = ranked_.empty() ? RankState::kNone : RankState::kDone;
    rankStatus_ = "The ranking failed: " + message;
    return true;
}

Profile PerformSession::profileOf(ProfileKind kind) const {
    Profile p;
    p.name = trimmed(text(kind == ProfileKind::kEngine ? Field::EngineName : Field::CarName));
    for (const FieldInfo &f : Fields())
        if (kind == ProfileKind::kEngine ? IsEngineField(f.field) : IsCarField(f.field)) {
            const std::string value = trimmed(text(f.field));
            // Blank fields are left out of the profile, so a default is not written down as if it
            // had been typed.
            if (!value.empty())
                p.values.emplace_back(std::string(f.key), value);
        }
    // The measured circumference of its tyre, last as ProfileKeys has it.
    if (kind == ProfileKind::kCar) {
        // A picked car's own measurement comes first. The default one is saved just when the tyre
        // field is blank, as that is when the model uses it; a typed tyre has none.
        if (!carCircumference_.empty())
            p.values.emplace_back("circumference", carCircumference_);
        else if (trimmed(text(Field::Tyre)).empty() && defaultCircumference_ &&
                 !defaultCircumferenceMm_.empty())
            p.values.emplace_back("circumference", defaultCircumferenceMm_);
    }
    return p;
}

void PerformSession::SaveEngine() {
    if (!engines_)
        throw StoreError("there is no data folder to keep engines in");
    const Profile p = profileOf(ProfileKind::kEngine);
    if (p.name.empty())
        throw InputError("type a name for the engine first");
    // Stored before the field is changed: if this throws, the name stays as typed.
    engines_->put(p);
    // Shows the name as stored, without outer spaces. No update() is needed, as names do not enter
    // the model.
    texts_[static_cast<int>(Field::EngineName)] = p.name;
}

void PerformSession::SaveCar() {
    if (!cars_)
        throw StoreError("there is no data folder to keep cars in");
    const Profile p = profileOf(ProfileKind::kCar);
    if (p.name.empty())
        throw InputError("type a name for the car first");
    cars_->put(p);
    texts_[static_cast<int>(Field::CarName)] = p.name;
}

void PerformSession::DeleteEngine() {
    if (!engines_)
        throw StoreError("there is no data folder to keep engines in");
    // Removes the stored engine alone; the field texts and the model made from them stay.
    engines_->remove(trimmed(text(Field::EngineName)));
}

void PerformSession::DeleteCar() {
    if (!cars_)
        throw StoreError("there is no data folder to keep cars in");
    cars_->remove(trimmed(text(Field::CarName)));
}

void PerformSession::pick(ProfileKind kind, const std::string &name) {
    const std::optional<ProfileStore> &store = kind == ProfileKind::kEngine ? engines_ : cars_;
    // No store and no such name both end in a null pointer and get the same message.
    const Profile *p = store ? store->find(name) : nullptr;
    if (!p)
        throw InputError("there is no " + std::string(KindName(kind)) + " named \"" + name + "\"");
    // Writes texts_ directly: SetText would run update() for each field with a mixture of old and
    // new values, and would clear the measured circumference on a changed tyre.
    for (const FieldInfo &f : Fields())
        if (kind == ProfileKind::kEngine ? IsEngineField(f.field) : IsCarField(f.field))
            texts_[static_cast<int>(f.field)] = p->value(f.key);
    if (kind == ProfileKind::kCar)
        carCircumference_ = p->value("circumference");
    texts_[static_cast<int>(kind == ProfileKind::kEngine ? Field::EngineName : Field::CarName)] =
        name;
    // One update once all the texts are in place.
    update();
}

void PerformSession::PickEngine(const std::string &name) {
    pick(ProfileKind::kEngine, name);
}

void PerformSession::PickCar(const std::string &name) {
    pick(ProfileKind::kCar, name);
}

void PerformSession::ChooseRanked(std::vector<std::size_t> rows) {
    // Positions past the end are dropped, so the chosen rows can be used as indexes until the next
    // ranking clears them.
    std::erase_if(rows, [this](std::size_t r) { return r >= ranked_.size(); });
    chosenRanked_ = std::move(rows);
}

bool PerformSession::ReloadProfiles() {
    bool changed = false;
    if (engines_)
        changed = engines_->reload() || changed;
    // reload() stands on the left of the ||, so the cars are reloaded even when the engines have
    // changed already.
    if (cars_)
        changed = cars_->reload() || changed;
    return changed;
}

std::string PerformSession::ShownStatus() const {
    // The first field with an error, in the order of the table, goes before the general status;
    // the ranking's fields are included.
    for (const FieldInfo &info : Fields())
        if (!error(info.field).empty())
            return std::string(info.label) + ": " + error(info.field);
    return status_;
}

TextTable PerformSession::FiguresTable() const {
    TextTable table;
    table.columns.push_back("");
    for (const BoxFigures &f : figures_)
        table.columns.push_back(f.name);
    // Adds one row, with a cell for each gearbox. The cell function is called just where there is
    // a report; the others get a dash.
    const auto row = [&](std::string label, const auto &cell) {
        std::vector<TextTable::Cell> line{{std::move(label), {}}};
        for (const BoxFigures &f : figures_)
            line.push_back(f.report ? cell(*f.report) : TextTable::Cell{"-", {}});
        table.rows.push_back(std::move(line));
    };
    for (const FigureInfo &figure : perform::Figures()) {
        // Skipped because the 0-100 row turns into this one in mph through InUnit below.
        if (figure.figure == Figure::k0to60mph)
            continue;
        const FigureInfo &info = perform::Info(InUnit(figure.figure, mph_));
        const std::string unit = "(" + std::string(SpeedUnitName(mph_)) + ")";
        row(std::string(info.label) + (info.figure == Figure::kTopSpeed    ? " " + unit
                                       : info.figure == Figure::kCruiseRpm ? ""
                                                                           : " (s)"),
            [&](const Report &r) -> TextTable::Cell {
                // A cell holds the text and, beside it, the plain number. The top speed's text
                // goes on with the gear and the limit, as in "186.3 in 5th, power".
                const auto value = ValueInUnit(r, info.figure, mph_);
                std::string text = shown(value, info.decimals);
                if (info.figure == Figure::kTopSpeed)
                    text += " in " + gearName(r.topSpeedGear) + ", " +
                            std::string(LimitName(r.topSpeedLimit));
                return {text, value};
            });
    }
    row("Upshifts (rpm)", [](const Report &r) -> TextTable::Cell {
        std::string text;
        for (const Upshift &u : r.upshifts)
            text += (text.empty() ? "" : " ") + FigureText(std::round(u.rpm), 0);
        // A gearbox with a single gear has no upshifts and shows a dash.
        return {text.empty() ? "-" : text, {}};
    });
    row("After upshift (rpm)", [](const Report &r) -> TextTable::Cell {
        std::string text;
        for (const Upshift &u : r.upshifts)
            text += (text.empty() ? "" : " ") + FigureText(std::round(u.rpmAfter), 0);
        return {text.empty() ? "-" : text, {}};
    });
    std::vector<TextTable::Cell> notes{{"Note", {}}};
    bool any = false;
    for (const BoxFigures &f : figures_) {
        notes.push_back({f.problem, {}});
        any = any || !f.problem.empty();
    }
    // The notes are collected for all gearboxes to keep the columns in line, but the row is added
    // only if one of them says something.
    if (any)
        table.rows.push_back(std::move(notes));
    return table;
}

TextTable PerformSession::RankTable() const {
    TextTable table;
    table.columns = {"#", "Gearbox", "Gears", "Final"};
    // In the unit shown: a ranking by the other unit's standing start is
    // marked stale by SetMph.
    const Figure first = InUnit(rankedBy_, mph_);
    std::vector<const FigureInfo *> order{&perform::Info(first)};
    // The ranked figure already stands first. A figure that InUnit would change belongs to the
    // other unit, so just one of the two standing starts gets a column.
    for (const FigureInfo &f : perform::Figures())
        if (f.figure != first && InUnit(f.figure, mph_) == f.figure)
            order.push_back(&f);
    for (const FigureInfo *f : order)
        table.columns.push_back(
            std::string(f->label) +
            (f->figure == Figure::kTopSpeed ? " (" + std::string(SpeedUnitName(mph_)) + ")" : ""));
    table.columns.push_back("Top speed in");
    table.columns.push_back("Upshifts (rpm)");
    for (std::size_t i = 0; i < ranked_.size(); ++i) {
        const Ranked &r = ranked_[i];
        const Candidate &c = r.candidate;
        // ranked_ is in order already, so the position plus one is the rank, also for tied rows.
        std::vector<TextTable::Cell> line{
            {std::to_string(i + 1), static_cast<double>(i + 1)},
            {c.box.name + (c.own ? " (own)" : ""), {}},
            {std::to_string(c.box.ratios.size()), static_cast<double>(c.box.ratios.size())},
            {FigureText(c.box.finalDrive, 3), c.box.finalDrive}};
        for (const FigureInfo *f : order) {
            const auto value = r.report ? ValueInUnit(*r.report, f->figure, mph_) : std::nullopt;
            line.push_back({shown(value, f->decimals), value});
        }
        if (r.report) {
            line.push_back({gearName(r.report->topSpeedGear) + ", " +
                                std::string(LimitName(r.report->topSpeedLimit)),
                            {}});
            std::string shifts;
            for (const Upshift &u : r.report->upshifts)
                shifts += (shifts.empty() ? "" : " ") + FigureText(std::round(u.rpm), 0);
            line.push_back({shifts, {}});
        } else {
            // Two cells as in the other branch, so each row has as many as there are columns; the
            // reason stands under the upshifts.
            line.push_back({"not taken", {}});
            line.push_back({r.problem, {}});
        }
        table.rows.push_back(std::move(line));
    }
    return table;
}

std::string PerformSession::RankText(const std::vector<std::size_t> &rows) const {
    const TextTable table = RankTable();
    // Builds lines of cells parted by tabs: the header first, then the rows in the order asked
    // for. Positions past the table's end are passed over.
    std::string out;
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        out += (c ? "\t" : "") + table.columns[c];
    out += "\n";
    for (const std::size_t r : rows) {
        if (r >= table.rows.size())
            continue;
        for (std::size_t c = 0; c < table.rows[r].size(); ++c)
            out += (c ? "\t" : "") + table.rows[r][c].text;
        out += "\n";
    }
    return out;
}

ordered_json PerformSession::Dump() const {
    ordered_json out;
    ordered_json inputs;
    // The names are kept out of the inputs, because update() compares this part to tell whether a
    // ranking is outdated, and a new name changes no figure.
    for (const FieldInfo &f : Fields())
        if (f.field != Field::EngineName && f.field != Field::CarName)
            inputs[std::string(f.control)] = text(f.field);
    // The defaults taken over from outside count as inputs too, since they can change the car
    // without a field being touched.
    inputs["default_tyre"] = defaultTyre_;
    if (defaultCircumference_)
        inputs["default_circumference"] = defaultCircumferenceText_;
    if (!carCircumference_.empty())
        inputs["car_circumference"] = carCircumference_;
    out["inputs"] = std::move(inputs);
    for (const Field f : {Field::EngineName, Field::CarName})
        out[std::string(Info(f).control)] = text(f);
    // Made an object from the start, so that no errors gives {} and not null.
    ordered_json errors = ordered_json::object();
    for (const FieldInfo &f : Fields())
        if (!error(f.field).empty())
            errors[std::string(f.control)] = error(f.field);
    out["errors"] = std::move(errors);
    out["status"] = status_;
    if (model_)
        out["engine"] = {{"idle_rpm", std::llround(model_->idle())},
                         {"redline_rpm", std::llround(model_->redline())},
                         {"launch_rpm", std::llround(model_->launch())}};
    else
        out["engine"] = nullptr;
    ordered_json figures = ordered_json::array();
    for (const BoxFigures &f : figures_) {
        ordered_json j;
        j["gearbox"] = f.name;
        // A gearbox without a report has just its name and the problem.
        if (f.report) {
            for (const FigureInfo &info : perform::Figures()) {
                // The JSON of drivolan-cli perform: mph adds its figures.
                if (info.figure == Figure::k0to60mph && !mph_)
                    continue;
                // Stays in km/h whatever the unit shown; in mph the converted top speed is added
                // under a key of its own.
                j[std::string(info.key)] =
                    optionalJson(FigureValue(*f.report, info.figure), info.decimals);
                if (info.figure == Figure::kTopSpeed) {
                    if (mph_)
                        j["top_speed_mph"] = *ValueInUnit(*f.report, info.figure, true);
                    j["top_speed_limit"] = LimitName(f.report->topSpeedLimit);
                    j["top_speed_gear"] = f.report->topSpeedGear;
                }
            }
            ordered_json rpm = ordered_json::array();
            for (const Upshift &u : f.report->upshifts)
                rpm.push_back(std::llround(u.rpm));
            j["upshift_rpm"] = std::move(rpm);
        }
        j["problem"] = f.problem;
        figures.push_back(std::move(j));
    }
    out["figures"] = std::move(figures);
    const char *state = rankState_ == RankState::kNone      ? "none"
                        : rankState_ == RankState::kRunning ? "running"
                                                            : "done";
    ordered_json rank;
    rank["state"] = state;
    rank["by"] = perform::Info(rankedBy_).name;
    rank["status"] = rankStatus_;
    rank["count"] = ranked_.size();
    ordered_json first = ordered_json::array();
    // At most the first ten rows are written, while the count above covers them all.
    for (std::size_t i = 0; i < ranked_.size() && i < 10; ++i) {
        const Ranked &r = ranked_[i];
        const auto value = r.report ? FigureValue(*r.report, rankedBy_) : std::nullopt;
        first.push_back({{"gearbox", r.candidate.box.name},
                         {"own", r.candidate.own},
                         {std::string(perform::Info(rankedBy_).key),
                          optionalJson(value, perform::Info(rankedBy_).decimals)}});
    }
    rank["first"] = std::move(first);
    out["rank"] = std::move(rank);
    const auto names = [](const std::optional<ProfileStore> &store) {
        // Without a data folder the list is empty, not null.
        ordered_json list = ordered_json::array();
        if (store)
            for (const Profile &p : store->profiles())
                list.push_back(p.name);
        return list;
    };
    out["engines"] = names(engines_);
    out["cars"] = names(cars_);
    return out;
}

} // namespace drivolan::perform
