// The state of the window's comparison page, without any window system: the
// comparison set and the row chosen in its list, the road speeds of the drive
// figures, the tolerance of the speedometer check, how the chart draws its
// lines, the own gearbox chosen under "Your gearboxes" and the store of the
// user's own gearboxes.
//
// The tyres, the speed unit, the engine speed and the decimal separator come
// from the Gearboxes page; ShowComparison works out what the page shows from
// this state and that page's boxes, every time it is shown.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compare/figures.h"
#include "compare/set.h"
#include "compare/store.h"
#include "core/form.h"
#include "stores/message_error.h"

namespace drivolan {

// The drive figures show at most this many road speeds, each at most kMaxRoadSpeed.
inline constexpr std::size_t kMaxRoadSpeeds = 6;
inline constexpr int kMaxRoadSpeed = 500;
// The tolerance of the speedometer check, per cent: from 0 to 50, in tenths.
inline constexpr double kMaxSpeedoTolerance = 50;
inline constexpr double kDefaultSpeedoTolerance = 3;

// A change of the set that was refused in part: message() names what was
// left out and why; the rest of the change is made.
class CompareError : public MessageError {
public:
    using MessageError::MessageError;
};

// An entry of the list of the set, as the page shows it.
struct CompareEntry {
    std::string text;     // the name; an own gearbox's with "  (yours)"
    int colour = 0;       // the gearbox's colour in the chart (ComparisonSet::colour)
    bool missing = false; // an own gearbox no longer in the file: not charted
};

class CompareSession {
public:
    // Without a data folder there is no store and no own gearbox.
    explicit CompareSession(const std::filesystem::path &dataFolder = {});
    CompareSession(CompareSession &&) noexcept;
    CompareSession &operator=(CompareSession &&) noexcept;
    ~CompareSession();

    const ComparisonSet &set() const { return set_; }
    // The list of the set, one entry for each of its items; `withGroups`
    // names a row of the catalogue with its group where its index stands in
    // two groups (IndexNameText), as the page shows it.
    std::vector<CompareEntry> entries(bool withGroups = false) const;
    // The row chosen in the list of the set; -1 for none.
    int current() const { return current_; }
    const std::string &roadSpeedsText() const { return roadSpeeds_; }
    double tolerance() const { return tolerance_; }
    bool fullLines() const { return fullLines_; }
    // The rolling circumference measured for tyre A (0) or B (1), as typed:
    // mm, or in when the tyre panel's length unit is inches; blank for the tyre's own.
    const std::string &measuredText(int tyre) const { return measured_[tyre == 0 ? 0 : 1]; }
    // The distance of the odometer check as typed; blank for kDefaultOdometerDistance.
    const std::string &odometerText() const { return odometer_; }
    // The upshift engine speeds per gear as typed: "1=5500 2=6000".
    const std::string &shiftSpeedsText() const { return shiftSpeeds_; }
    // The own gearbox chosen under "Your gearboxes"; empty for none.
    const std::string &chosenOwn() const { return chosenOwn_; }
    // A notice in the place of the store's problem ("A new file is started; ...").
    const std::string &storeNotice() const { return storeNotice_; }

    // The store of the user's own gearboxes, or null.
    GearboxStore *store() { return store_.get(); }
    const GearboxStore *store() const { return store_.get(); }
    // The user's own gearboxes; none without a store.
    const std::vector<Gearbox> &ownGearboxes() const;

    // --- The user's gestures ------------------------------------------------
    // Adds gearboxes to the set. One compared already is left as it is
    // without a word; one named twice in `items`, in any spelling, one with no
    // name and those beyond the eighth are left out, and a CompareError names
    // them once the others are added.
    void Add(const std::vector<SetItem> &items);
    // Chooses a row of the list; throws CompareError for one it does not hold.
    void Choose(int row);
    // Moves the chosen row one place up (-1) or down (+1), which stays chosen.
    void MoveChosen(int by);
    void RemoveChosen();
    void Clear();
    // The text of the road speeds: numbers separated by blanks.
    void SetRoadSpeeds(std::string text);
    // Taken to one decimal within 0 to kMaxSpeedoTolerance.
    void SetTolerance(double percent);
    void SetFullLines(bool full);
    void SetMeasured(int tyre, std::string text);
    void SetOdometerDistance(std::string text);
    void SetShiftSpeeds(std::string text);
    // Chooses an own gearbox by name; throws CompareError for one the store does not hold.
    void ChooseOwn(const std::string &name);
    // Adds the chosen own gearbox to the set; nothing when none is chosen.
    void AddChosenOwn();
    // Saves a new own gearbox, chooses it and adds it to the set. Throws
    // StoreError, with the set unchanged, when it cannot be kept.
    void AddOwn(const Gearbox &box);
    // Deletes the chosen own gearbox from the file. Throws StoreError.
    void DeleteChosenOwn();
    // Adds every gearbox of a file's text (a file that another program or
    // window exported), or none; `where` names it in the messages. Returns
    // how many. Throws StoreError, with the store as it was.
    std::size_t ImportOwn(std::string_view text, const std::string &where);
    // Moves an unreadable file aside and starts a new one (GearboxStore).
    void StartNewFile();
    // Reads the file of own gearboxes again when it changed; returns whether it did.
    bool ReloadOwn();

    // The road speeds of the drive figures in the unit's speed unit, as
    // ReadRoadSpeeds reads the text; the usual ones when there are none.
    std::vector<int> RoadSpeeds(int unit) const;
    // The measured circumferences of the fields, in the length unit and with
    // the decimal separator of the Gearboxes page; one that cannot be read
    // is left out and named in `note` when given.
    MeasuredCircumferences Measured(const TForm_Main &form, std::string *note = nullptr) const;
    // The upshift engine speeds of the field; what cannot be taken is left
    // out and named in `note` when given.
    ShiftSpeeds Shifts(char separator, std::string *note = nullptr) const;

private:
    void keepChosenOwn();

    ComparisonSet set_;
    int current_ = -1;
    std::string roadSpeeds_;
    double tolerance_ = kDefaultSpeedoTolerance;
    bool fullLines_ = false;
    std::array<std::string, 2> measured_;
    std::string odometer_;
    std::string shiftSpeeds_;
    std::string chosenOwn_;
    std::string storeNotice_;
    std::unique_ptr<GearboxStore> store_;
};

// The road speeds of a text: numbers separated by blanks, commas or
// semicolons, each from 1 to kMaxRoadSpeed, whole or with a decimal point
// (taken to the nearest whole speed), at most kMaxRoadSpeeds of them. What is
// not taken is named in `note` ("Not read: abc, 501 (...)"), empty when all is.
struct RoadSpeedsRead {
    std::vector<int> speeds;
    std::string note;
};
RoadSpeedsRead ReadRoadSpeeds(std::string_view text);

// A table of texts as the page shows it.
struct TextTable {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    // For each row, the colour of the gearbox it belongs to (ComparisonSet::colour), or -1.
    std::vector<int> owners;
    // For each row, whether its last cell is a warning.
    std::vector<bool> warnings;
};

// What the comparison page shows, worked out from the session and the boxes
// of the Gearboxes page.
struct ComparisonView {
    std::vector<std::string> list; // the set as its list shows it
    std::vector<std::string> owns; // the names under "Your gearboxes"
    std::string storeProblem;      // what is wrong with the file, or the notice
    bool storeLocked = false;      // "Start a new file" is offered
    std::string missing;           // the first gearbox of the set that was not found
    std::optional<Chart> chart;    // nothing when the boxes cannot be read
    std::string chartMessage;      // shown in place of an empty chart, or of none
    TextTable figures;             // the drive figures
    TextTable speedo;              // the speedometer check
    std::string roadSpeedsNote;    // what the road speeds field left unread (ReadRoadSpeeds)
    std::string verdict;           // its verdict, or why there is none
    bool warning = false;          // the verdict is a warning
    // What the measured circumference and shift speed fields left unread.
    std::string measuredNote;
    std::string shiftSpeedsNote;
};
// `withGroups` names the rows of the catalogue as CompareSession::entries
// does, in the list, the chart and the drive figures alike.
ComparisonView ShowComparison(const CompareSession &session, const TForm_Main &form,
                              bool withGroups = false);

// What the speedometer check adds for tyre A: the odometer over a distance
// and the common sizes that keep the speedometer within the tolerance.
struct TyresView {
    std::string odometerNote; // why the distance typed is not taken
    TextTable odometer;       // the distance shown against the distance driven, both ways
    std::string sizesTitle;   // "Sizes within 3 % of tyre A 195/50 R15 (176.03 cm): 23"
    TextTable sizes;          // TyreSizesWithin of tyre A, closest first
    std::string lawNote;      // kSpeedometerLawNote
};
// The list takes the tolerance of the speedometer check up to
// kMaxTyreTolerance, and the tyres' nominal circumferences: it compares sizes.
TyresView ShowTyres(const CompareSession &session, const TForm_Main &form);

// The set item of a gearbox found in the catalogue by its index key and
// group: the family table's row of that key and group, when there is one.
SetItem CatalogueItem(const std::string &key, const std::string &group);
// The set items of grid rows of the table on show: rows with an index key
// and ratios, each once.
std::vector<SetItem> GridItems(const TForm_Main &form, const std::vector<int> &rows);

} // namespace drivolan
