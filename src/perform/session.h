// The state of the window's Performance page, without any window system: the
// texts of its fields and what is wrong with each, the engine and car they
// make, the figures of the comparison set's gearboxes, the ranking of the
// catalogue, and the engines and cars the user named.
//
// Every change of a field reads the fields again and, when they make an
// engine and a car, runs the model for the comparison set's gearboxes. A field
// that cannot be read carries its message and the model waits; the other
// fields keep theirs. A field left blank takes the default the placeholder
// shows (the tyre: tyre A of the Gearboxes page).
//
// The engine is given by its torque points, or by its peak power and peak
// torque with their engine speeds (StandardCurve); the car's drag by C_d and
// the frontal area, or by C_d A.
//
// Ranking runs away from the page: ClickRank() hands out a request, which
// anybody may run (RunRankRequest, on any thread); its result comes back by
// RankFinished() with the request's number. A newer request supersedes an
// older one, whose result, when it comes, is dropped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "compare/gearbox.h"
#include "perform/rank.h"
#include "perform/store.h"

namespace drivolan::perform {

enum class Field {
    // The engine.
    Torque, // "RPM:NM,RPM:NM,..."
    PowerKw,
    PowerRpm,
    PeakTorqueNm,
    PeakTorqueRpm,
    Idle,
    Redline,
    LaunchRpm,
    EngineInertia,
    // The car; from Crr on under "More".
    Mass,
    Cd,
    Area,
    CdA,
    Crr,
    Efficiency,
    Rho,
    WheelInertia,
    ShiftTime,
    Grip,
    DrivenShare,
    Tyre,
    // The ranking.
    RankBy, // a figure's name (FigureNamed): "0-100", "top-speed", ...
    RankFamily,
    RankGears,
    // The names of the engine and the car to save, or picked.
    EngineName,
    CarName,
};
inline constexpr int kPerformFieldCount = static_cast<int>(Field::CarName) + 1;

struct FieldInfo {
    Field field;
    std::string_view control;     // the widget's name: "Edit_Torque"
    std::string_view key;         // in the engines' and cars' files; empty for the others
    std::string_view label;       // for people: "Torque points (rpm:N m)"
    std::string_view placeholder; // what a blank field means: "0.012", "tyre A"
};

// Every field, in the order of Field.
const std::vector<FieldInfo> &Fields();
const FieldInfo &Info(Field field);
// The field of a control's name; nothing for an unknown name.
std::optional<Field> FieldNamed(std::string_view control);
// A field of the engine (Torque..EngineInertia) or of the car (Mass..Tyre).
bool IsEngineField(Field field);
bool IsCarField(Field field);

// The figures of one gearbox of the comparison set.
struct BoxFigures {
    std::string name;
    std::optional<Report> report;
    std::string problem; // why there is no report, or a figure missing ("cannot reach 100 km/h")
};

// A ranking to run: everything it needs, shared with no other state.
struct RankRequest {
    std::uint64_t id = 0;
    std::shared_ptr<const Model> model;
    std::vector<Candidate> candidates;
    Figure by = Figure::k0to100;
};

// Runs a request (on any thread).
std::vector<Ranked> RunRankRequest(const RankRequest &request);

enum class RankState { kNone, kRunning, kDone };

// A table for the page: the titles of its columns and its rows of cells.
struct TextTable {
    struct Cell {
        std::string text;
        std::optional<double> value; // the number it sorts by, where it has one
    };
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
};

class PerformSession {
public:
    // The engines and cars the user names are kept in `dataFolder`; without
    // one they cannot be saved.
    explicit PerformSession(const std::filesystem::path &dataFolder = {},
                            const GearboxIndex &index = GearboxIndex::BuiltIn());

    // --- Events ---
    // The user edits a field.
    void SetText(Field field, std::string text);
    // The same by the control's name; throws InputError for an unknown name.
    void SetControlText(std::string_view control, std::string text);
    // Tyre A of the Gearboxes page, for a blank tyre field ("195/50 R15").
    void SetDefaultTyre(std::string tyre);
    // The speed unit of the Gearboxes page: in mph the page shows 0-60 mph
    // for 0-100 km/h and the top speed in mph, and ranks by them.
    void SetMph(bool mph);
    // A rolling circumference measured for tyre A, in metres, as typed
    // ("1790 mm") and in mm as a saved car keeps it (MeasuredMillimetresText):
    // a blank tyre field takes it in place of tyre A's own, and a car saved
    // with a blank tyre field keeps it. Nothing for none.
    void SetDefaultCircumference(std::optional<double> metres, std::string text,
                                 std::string millimetres = {});
    // The comparison set's gearboxes, in its order.
    void SetGearboxes(std::vector<Gearbox> boxes);
    // The user's own gearboxes, ranked beside the catalogue.
    void SetOwnGearboxes(std::vector<Gearbox> boxes);
    // "Rank the catalogue": a request for the engine and car as they are now,
    // superseding any running one. Throws InputError when the fields do not
    // make an engine and a car, or the ranking's family or gear count cannot
    // be read.
    RankRequest ClickRank();
    // The result of a request; false (and nothing changes) when a newer one
    // superseded it.
    bool RankFinished(std::uint64_t id, std::vector<Ranked> rows);
    // A request that failed (no memory): its message becomes the ranking's.
    bool RankFailed(std::uint64_t id, const std::string &message);
    // Named engines and cars: Save keeps the fields under the name in the
    // name field (replacing one of that name), Delete removes the one of that
    // name, Pick fills the fields from a saved one. Each throws StoreError or
    // InputError with the message for the user.
    //
    // A car keeps the measured circumference its tyre has: the picked car's
    // own (carCircumference()), else tyre A's where the tyre field is blank.
    // A picked car's measured circumference replaces its tyre's until the
    // tyre field is changed or another car is picked.
    void SaveEngine();
    void DeleteEngine();
    void PickEngine(const std::string &name);
    void SaveCar();
    void DeleteCar();
    void PickCar(const std::string &name);
    // Reads the engines' and cars' files again when they changed; returns
    // whether they did.
    bool ReloadProfiles();
    // "More": the car's other fields shown or hidden.
    void SetMoreShown(bool shown) { moreShown_ = shown; }
    // The rows of the ranking chosen (indexes into ranked(), best first),
    // for "Add to comparison"; those past the ranking are left out. A new
    // ranking chooses none.
    void ChooseRanked(std::vector<std::size_t> rows);

    // --- State ---
    const std::string &text(Field f) const { return texts_[static_cast<int>(f)]; }
    // Why a field's text cannot be used; empty when it can.
    const std::string &error(Field f) const { return errors_[static_cast<int>(f)]; }
    const std::string &defaultTyre() const { return defaultTyre_; }
    bool mph() const { return mph_; }
    // The measured circumference a blank tyre field takes, as typed; empty for none.
    const std::string &defaultCircumference() const { return defaultCircumferenceText_; }
    // The measured circumference of the picked car's tyre, in mm as its file
    // has it; empty for none.
    const std::string &carCircumference() const { return carCircumference_; }
    // The model of the fields, or nothing while they do not make one.
    const std::shared_ptr<const Model> &model() const { return model_; }
    // One line: what is missing, or the engine's range and the car.
    const std::string &status() const { return status_; }
    // The status line as the page shows it: the first field with a message,
    // labelled, else status().
    std::string ShownStatus() const;
    const std::vector<Gearbox> &gearboxes() const { return boxes_; }
    const std::vector<BoxFigures> &figures() const { return figures_; }

    RankState rankState() const { return rankState_; }
    // The figure the last ranking was ordered by.
    Figure rankedBy() const { return rankedBy_; }
    const std::vector<Ranked> &ranked() const { return ranked_; }
    // The number of the request whose result is shown; 0 before the first.
    std::uint64_t rankedId() const { return rankedId_; }
    // One line on the ranking: running, how many, stale, failed.
    const std::string &rankStatus() const { return rankStatus_; }

    bool moreShown() const { return moreShown_; }
    const std::vector<std::size_t> &chosenRanked() const { return chosenRanked_; }

    const ProfileStore *engines() const { return engines_ ? &*engines_ : nullptr; }
    const ProfileStore *cars() const { return cars_ ? &*cars_ : nullptr; }

    // The figures table of the comparison set: a row per figure, a column per
    // gearbox.
    TextTable FiguresTable() const;
    // The ranking's table: a row per gearbox, best first.
    TextTable RankTable() const;
    // Rows of the ranking as tab-separated lines with the titles first, for
    // the clipboard.
    std::string RankText(const std::vector<std::size_t> &rows) const;

    // The page's whole state as JSON, the controls by name.
    nlohmann::ordered_json Dump() const;

private:
    void update();
    void readFields(Engine &engine, Car &car, std::vector<std::string> &missing);
    std::optional<double> number(Field f, double min, bool above, std::optional<double> max = {});
    void runFigures();
    Profile profileOf(ProfileKind kind) const;
    void pick(ProfileKind kind, const std::string &name);

    const GearboxIndex *index_;
    std::array<std::string, kPerformFieldCount> texts_;
    std::array<std::string, kPerformFieldCount> errors_;
    std::string defaultTyre_ = "195/50 R15";
    bool mph_ = false;
    std::optional<double> defaultCircumference_;
    std::string defaultCircumferenceText_;
    std::string defaultCircumferenceMm_;
    std::string carCircumference_;
    std::shared_ptr<const Model> model_;
    std::string status_;
    std::vector<Gearbox> boxes_, own_;
    std::vector<BoxFigures> figures_;

    std::uint64_t lastRequest_ = 0, rankedId_ = 0;
    RankState rankState_ = RankState::kNone;
    Figure rankedBy_ = Figure::k0to100;
    std::vector<Ranked> ranked_;
    std::string rankStatus_;
    std::string rankedStatus_; // the status the shown ranking finished with
    // The inputs of the shown ranking, to tell when they changed.
    std::string rankedInputs_;

    std::optional<ProfileStore> engines_, cars_;
    bool moreShown_ = false;
    std::vector<std::size_t> chosenRanked_;
};

// The rolling circumference in metres of a tyre written "195/50 R15",
// "195/50R15" or "195/50/15"; throws InputError.
double TyreOfText(const std::string &text);

} // namespace drivolan::perform
