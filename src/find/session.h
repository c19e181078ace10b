// The state of the window's finder page, without any window system: the texts
// of its fields, what is wrong with each, the query they make and its results.
// Every change of a field runs the search again, so the results follow the
// typing. A field that cannot be read carries its message and takes no part in
// the query; the other fields keep working.
//
// The tyre and the unit of the measured speeds follow tyre A and the speed
// unit of the Gearboxes page until the user changes them here; a tyre field
// the user empties follows tyre A again. A speed typed keeps the unit it was
// typed in: when the Gearboxes page changes its unit while speeds are typed,
// the unit here stays (and follows no more), and the status says so; the
// figures are never read again in another unit.
//
// Opening a result shows it in the catalogue through the window's own user
// events: a pick of its category (when another is chosen) and of its table's
// entry, as the user would make them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/form.h"
#include "find/identify.h"
#include "find/results.h"

namespace drivolan::find {

enum class Field {
    Index,
    Ratio1,
    Final = Ratio1 + kMaxGears,
    Overall1,
    Speed1 = Overall1 + kMaxGears,
    Rpm1 = Speed1 + kMaxGears,
    Tyre = Rpm1 + kMaxGears,
    Tolerance,
    Gears,
    Family,
    // How the readings were taken (find/uncertainty.h); blank for the defaults.
    SpeedSource, // "gps" or "speedometer"
    SpeedError,  // per cent
    RpmStep,     // rpm; blank to take it from the engine speeds typed
    RpmError,    // per cent
    TyreWear,    // "yes" or "no"
};
inline constexpr int kFieldCount = static_cast<int>(Field::TyreWear) + 1;

constexpr Field operator+(Field f, int n) {
    return static_cast<Field>(static_cast<int>(f) + n);
}

class FindSession {
public:
    explicit FindSession(const GearboxIndex &index = GearboxIndex::BuiltIn());

    const std::string &text(Field f) const { return texts_[static_cast<int>(f)]; }
    // Why a field's text cannot be used; empty when it can.
    const std::string &error(Field f) const { return errors_[static_cast<int>(f)]; }
    int unit() const { return unit_; }
    bool followsTyre() const { return followTyre_; }
    bool followsUnit() const { return followUnit_; }

    // The user edits a field or picks a unit; the search runs again.
    void SetText(const TForm_Main &form, Field f, std::string text);
    void SetUnit(const TForm_Main &form, int unit);
    // Blanks every field; the tyre and the unit follow the Gearboxes page again.
    void Clear(const TForm_Main &form);
    // The Gearboxes page may have changed tyre A, the speed unit or the
    // decimal separator: fields that follow it take the new values.
    void Update(const TForm_Main &form);
    // The user's own gearboxes, which measured readings are scored against
    // beside the catalogue; the search runs again.
    void SetOwnGearboxes(std::vector<IndexedGearbox> boxes);
    const std::vector<IndexedGearbox> &ownGearboxes() const { return own_; }
    // A rolling circumference measured for tyre A of the Gearboxes page, in
    // cm as ReadTyre gives the tyre's, and as typed ("1790 mm"): the measurements take it
    // in place of the tyre's own while the tyre follows tyre A. Nothing for
    // none; the search runs again when it changes.
    void SetMeasuredTyreA(std::optional<double> circumference, std::string text);
    // The measured circumference the measurements take, as typed ("1790
    // mm"); empty while they take the tyre's own.
    std::string measuredText() const;

    const GearboxIndex &index() const { return *index_; }
    const Query &query() const { return query_; }
    const std::vector<Match> &matches() const { return matches_; }
    const std::vector<Column> &columns() const { return columns_; }
    char separator() const { return separator_; }
    // One line on the state of the search: what to type, what is missing, how
    // many gearboxes match, how the readings were taken.
    const std::string &status() const { return status_; }
    // With measurements, the reading that would best separate the leading
    // candidates ("Read 3rd gear at about 60 km/h: ..."); empty otherwise.
    const std::string &hint() const { return hint_; }
    // A reading half typed ("5th: give the engine speed as well.") that the
    // status does not name already (it names what to type while nothing can
    // be searched); empty otherwise.
    const std::string &halfTyped() const { return halfTyped_; }
    const std::optional<NextReading> &nextReading() const { return next_; }
    // The result chosen in the list (an index into matches()), -1 for none.
    // Each new search chooses the first, its best.
    int current() const { return current_; }
    // Chooses a result; throws ActionError for one the list does not hold.
    void Choose(int result);
    // Shows in the list, in place of the results, the relatives of a result:
    // the gearboxes with its gears and another final drive, the nearest in
    // overall ratios among those of as many gears (kNearestRelatives at
    // most), then those with its final drive and other gears. The fields stay as they
    // are; a change of one searches again. Throws ActionError for a row the
    // list does not hold.
    void ShowRelatives(int result);
    // The gearbox whose relatives the list shows; none while it shows the
    // results of the fields.
    const IndexedGearbox *relativesOf() const { return relativesOf_; }
    // Counts the searches run, so that a view can tell new results from old.
    std::uint64_t revision() const { return revision_; }

private:
    void run();

    const GearboxIndex *index_;
    std::vector<IndexedGearbox> own_;
    std::optional<double> measuredA_;
    std::string measuredAText_;
    std::array<std::string, kFieldCount> texts_;
    std::array<std::string, kFieldCount> errors_;
    int unit_ = kKmh;
    bool followTyre_ = true;
    bool followUnit_ = true;
    // The unit stayed for the speeds typed while the Gearboxes page's moved on.
    bool unitKept_ = false;
    int pageUnit_ = kKmh;
    char separator_ = '.';
    Query query_;
    std::vector<Match> matches_;
    std::vector<Column> columns_;
    std::string status_;
    std::optional<NextReading> next_;
    std::string hint_;
    std::string halfTyped_;
    int current_ = -1;
    std::uint64_t revision_ = 0;
    const IndexedGearbox *relativesOf_ = nullptr;
};

// The nearest relatives that ShowRelatives lists at most.
inline constexpr std::size_t kNearestRelatives = 10;

// The table that shows a gearbox in the catalogue: its family table, or the
// first vehicle table that lists it when it has none.
const Listing *HomeListing(const IndexedGearbox &box);

// Shows a gearbox in the catalogue through the user events of a pick of its
// category (only when another is chosen) and of its table's entry. Returns the
// grid row that holds it, or -1. Throws as those events do.
int OpenInCatalogue(TForm_Main &form, const IndexedGearbox &box);

// The tyre A of the Gearboxes page: "195/50 R15".
std::string TyreOfForm(const TForm_Main &form);

} // namespace drivolan::find
