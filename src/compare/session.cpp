/*
 * Keeps the state of a comparison (the set, the chosen row, the texts typed, the store of own
 * gearboxes) and turns it, with the form's tyres, unit and engine speed, into tables of text. The
 * setters for typed texts check nothing; the texts are read at each showing, where an unreadable
 * part becomes a note and the rest still counts. After the store's list may have changed,
 * keepChosenOwn has to run so that the chosen name is one the store holds. ShowComparison and
 * ShowTyres only read the session and catch NumberError part by part, so one bad entry does not
 * empty the whole view.
 */
#include "compare/session.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "compare/tyre_sizes.h"
#include "core/chart.h"

namespace drivolan {
namespace {

// Besides spaces this drops tabs and line breaks, which texts typed or pasted by the user can
// carry.
std::string trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string joined(const std::vector<std::string> &names) {
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

// "a / b" for tyres A and B, one figure where they agree.
std::string pair(const std::string &a, const std::string &b) {
    return a == b ? a : a + " / " + b;
}

std::string tyreText(const TyreTexts &tyre) {
    return tyre.width + "/" + tyre.profile + " R" + tyre.wheel;
}

// ownGearboxes returns a reference, so without a store it needs an empty list that outlives the
// call.
const std::vector<Gearbox> kNoGearboxes;

} // namespace

// An empty path means a session without a store: store_ stays null, the list of own gearboxes is
// empty, and adding or importing throws StoreError.
CompareSession::CompareSession(const std::filesystem::path &dataFolder) {
    if (!dataFolder.empty()) {
        store_ = std::make_unique<GearboxStore>(dataFolder);
        store_->load();
        keepChosenOwn();
    }
}

// The moves and the destructor are defined here, where GearboxStore is a complete type, as
// deleting it through store_ requires.
CompareSession::CompareSession(CompareSession &&) noexcept = default;
CompareSession &CompareSession::operator=(CompareSession &&) noexcept = default;
CompareSession::~CompareSession() = default;

const std::vector<Gearbox> &CompareSession::ownGearboxes() const {
    return store_ ? store_->gearboxes() : kNoGearboxes;
}

std::vector<CompareEntry> CompareSession::entries(bool withGroups) const {
    std::vector<CompareEntry> list;
    for (std::size_t i = 0; i < set_.items().size(); ++i) {
        const SetItem &item = set_.items()[i];
        // An index added by its key alone stands for the row the chart takes,
        // whose group the list shows as the chart and the tables do.
        std::string group = item.group;
        if (withGroups && !item.own && group.empty())
            if (const auto box = FindCatalogueGearbox(item.name))
                group = box->group;
        // Without groups a catalogue item shows its bare key. An own gearbox shows its name either
        // way, with a mark behind it.
        const std::string name =
            withGroups && !item.own ? IndexNameText(item.name, group) : trimmed(item.name);
        // The last value flags an own gearbox that the store no longer holds; such a row stays in
        // the set and in this list.
        list.push_back({name + (item.own ? "  (yours)" : ""), set_.colour(i),
                        item.own && !FindOwn(ownGearboxes(), item.name)});
    }
    return list;
}

// Adds what it can and only then throws CompareError with everything it left out, so after the
// exception the set may still have grown. With X in the set, adding X, Y, Y skips X silently, adds
// Y and reports the second Y as already compared.
void CompareSession::Add(const std::vector<SetItem> &items) {
    // The set as it was before the call tells the two kinds of duplicate apart: a gearbox present
    // from the start is passed over without a word, one repeated within `items` is reported.
    const ComparisonSet before = set_;
    std::vector<std::string> full, twice;
    bool blank = false;
    for (SetItem item : items) {
        // Catalogue keys are brought to one spelling before they are compared; an own name is kept
        // exactly, since the store is searched by it.
        if (!item.own)
            item.name = NormalKey(item.name);
        const std::string name = trimmed(item.name);
        if (name.empty())
            blank = true;
        else if (before.contains(item))
            continue;
        else if (set_.contains(item))
            twice.push_back(name);
        else if (!set_.add(item))
            full.push_back(name);
    }
    if (current_ >= static_cast<int>(set_.items().size()))
        current_ = static_cast<int>(set_.items().size()) - 1;
    std::vector<std::string> messages;
    if (!full.empty())
        messages.push_back("The comparison holds up to eight gearboxes; not added: " +
                           joined(full));
    if (!twice.empty())
        messages.push_back("Already compared: " + joined(twice));
    if (blank)
        messages.push_back("A gearbox with an empty name was not added.");
    if (!messages.empty()) {
        std::string text;
        for (const std::string &m : messages)
            text += (text.empty() ? "" : "\n") + m;
        throw CompareError(text);
    }
}

// Row -1 is allowed and means that no row is chosen.
void CompareSession::Choose(int row) {
    if (row < -1 || row >= static_cast<int>(set_.items().size()))
        throw CompareError("the comparison has no row " + std::to_string(row));
    current_ = row;
}

void CompareSession::MoveChosen(int by) {
    // The choice follows the gearbox it stood on, and only if the set did move it. The test for -1
    // must come first, as the cast would turn it into a huge index.
    if (current_ >= 0 && set_.move(static_cast<std::size_t>(current_), by))
        current_ += by;
}

void CompareSession::RemoveChosen() {
    if (current_ < 0)
        return;
    set_.remove(static_cast<std::size_t>(current_));
    // The choice keeps its row number and so lands on the gearbox that moved up. After the last
    // row it goes to the one before, and in an emptied set min(0, -1) gives -1, no choice.
    current_ = std::min(current_, static_cast<int>(set_.items().size()) - 1);
}

void CompareSession::Clear() {
    set_.clear();
    current_ = -1;
}

void CompareSession::SetRoadSpeeds(std::string text) {
    roadSpeeds_ = std::move(text);
}

void CompareSession::SetTolerance(double percent) {
    // Written as a negation so that NaN, for which every comparison is false, becomes 0 like a
    // negative value.
    if (!(percent >= 0))
        percent = 0;
    // Capped first, then rounded to a tenth: 7.26 becomes 72.6, then 73, then 7.3.
    tolerance_ = std::round(std::min(percent, kMaxSpeedoTolerance) * 10) / 10;
}

void CompareSession::SetFullLines(bool full) {
    fullLines_ = full;
}

// Tyre 0 is A and any other number is B, so the index stays within the two texts.
void CompareSession::SetMeasured(int tyre, std::string text) {
    measured_[tyre == 0 ? 0 : 1] = std::move(text);
}

void CompareSession::SetOdometerDistance(std::string text) {
    odometer_ = std::move(text);
}

void CompareSession::SetShiftSpeeds(std::string text) {
    shiftSpeeds_ = std::move(text);
}

// Reads the two texts independently: a blank or unreadable one leaves its tyre unset, and the
// check then uses the circumference of the tyre's size. The same text means another length when
// the form's length unit changes, as it is read in the unit now set. `note` may be null; otherwise
// it is overwritten, and is empty when nothing went wrong.
MeasuredCircumferences CompareSession::Measured(const TForm_Main &form, std::string *note) const {
    MeasuredCircumferences out;
    const int lengthUnit = form.itemIndex(Radio::cm_in_mm);
    const std::string unit = MeasuredUnitName(lengthUnit);
    std::vector<std::string> notes;
    for (int tyre = 0; tyre < 2; ++tyre) {
        const std::string text = trimmed(measured_[tyre]);
        if (text.empty())
            continue;
        try {
            // This throws before anything is assigned, so the value and its text are set together
            // or not at all.
            const Num c = ReadMeasuredCircumference(text, lengthUnit, form.DecimalSeparator);
            (tyre == 0 ? out.a : out.b) = c;
            (tyre == 0 ? out.textA : out.textB) = text + " " + unit;
        } catch (const NumberError &e) {
            notes.push_back(std::string("Tyre ") + (tyre == 0 ? "A" : "B") + ": " +
                            ErrorBoxText(e.message()));
        }
    }
    if (note) {
        note->clear();
        for (const std::string &n : notes)
            *note += (note->empty() ? "" : " ") + n;
    }
    return out;
}

// Splits the text at blanks, commas and semicolons and reads each word as a gear with its engine
// speed. The result is indexed by gear minus one, and a gear not given keeps an empty text. `note`
// is treated as in Measured.
ShiftSpeeds CompareSession::Shifts(char separator, std::string *note) const {
    ShiftSpeeds speeds;
    std::vector<std::string> unread, twice;
    std::string_view text = shiftSpeeds_;
    std::size_t i = 0;
    while (i <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \t,;", i), text.size());
        const std::string word(text.substr(i, end - i));
        i = end + 1;
        if (word.empty())
            continue;
        try {
            const auto [gear, rpm] = ReadShiftSpeed(word);
            // Each on its own, so that one out of range leaves the others.
            ShiftSpeeds one;
            one[static_cast<std::size_t>(gear - 1)] = rpm;
            // A throwaway chart: setting the single speed on it runs the chart's own checks, and
            // the exception tells whether the word can be used.
            Chart probe;
            probe.separator = separator;
            // The namespace is needed here, because the plain name would find the member
            // SetShiftSpeeds, which takes the typed text.
            drivolan::SetShiftSpeeds(probe, one);
            std::string &chosen = speeds[static_cast<std::size_t>(gear - 1)];
            // The first speed given for a gear stands and later ones are only reported. As the
            // probe comes before this test, a repeated gear that is also out of range is listed as
            // not read.
            if (!chosen.empty())
                twice.push_back(word);
            else
                chosen = rpm;
        } catch (const MessageError &e) {
            unread.push_back(word + " (" + e.message() + ")");
        }
    }
    if (note) {
        note->clear();
        if (!unread.empty())
            *note = "Not read: " + joined(unread) + ".";
        if (!twice.empty())
            *note += (note->empty() ? "" : " ") + std::string("A gear given twice; left out: ") +
                     joined(twice) + ".";
    }
    return speeds;
}

// An unknown name throws and leaves the earlier choice in place.
void CompareSession::ChooseOwn(const std::string &name) {
    if (!FindOwn(ownGearboxes(), name))
        throw CompareError("no own gearbox is named \"" + name + "\"");
    chosenOwn_ = name;
}

// With no own gearboxes the choice becomes the empty name, which AddChosenOwn and DeleteChosenOwn
// take as nothing chosen.
void CompareSession::keepChosenOwn() {
    // The choice stays on the name while the file holds it, else goes to the first.
    if (!FindOwn(ownGearboxes(), chosenOwn_))
        chosenOwn_ = ownGearboxes().empty() ? std::string() : ownGearboxes().front().name;
}

void CompareSession::AddChosenOwn() {
    if (!chosenOwn_.empty())
        Add({{chosenOwn_, true}});
}

// Stores the gearbox first, then chooses it, then adds it to the comparison. If the comparison is
// full, the last step throws CompareError, but by then the gearbox is stored and chosen.
void CompareSession::AddOwn(const Gearbox &box) {
    if (!store_)
        throw StoreError("there is no folder for your own gearboxes");
    storeNotice_.clear();
    try {
        store_->add(box);
    } catch (const StoreError &) {
        // The choice is checked against whatever list the store holds after the failure; then the
        // same exception goes on to the caller.
        keepChosenOwn();
        throw;
    }
    chosenOwn_ = box.name;
    Add({{box.name, true}});
}

// Only the store loses the gearbox. If it is in the comparison its row stays there, flagged by
// entries and reported as missing by ShowComparison, until it is removed.
void CompareSession::DeleteChosenOwn() {
    if (!store_ || chosenOwn_.empty())
        return;
    storeNotice_.clear();
    try {
        store_->remove(chosenOwn_);
    } catch (const StoreError &) {
        keepChosenOwn();
        throw;
    }
    keepChosenOwn();
}

// Imported gearboxes go to the store only and are not added to the comparison. The result is the
// store's count of those added.
std::size_t CompareSession::ImportOwn(std::string_view text, const std::string &where) {
    if (!store_)
        throw StoreError("there is no folder for your own gearboxes");
    storeNotice_.clear();
    std::size_t added = 0;
    try {
        added = store_->import(text, where);
    } catch (const StoreError &) {
        keepChosenOwn();
        throw;
    }
    keepChosenOwn();
    return added;
}

// Does nothing without a store, where AddOwn and ImportOwn throw. The notice is written only if an
// old file was kept, and it stands until a later change of the store clears it.
void CompareSession::StartNewFile() {
    if (!store_)
        return;
    storeNotice_.clear();
    std::optional<std::filesystem::path> kept;
    try {
        kept = store_->startNewFile();
    } catch (const StoreError &) {
        keepChosenOwn();
        throw;
    }
    keepChosenOwn();
    if (kept)
        storeNotice_ = "A new file is started; the old one is kept as " + kept->string() + ".";
}

// True tells the caller that the store reloaded its list, so views made earlier may be out of
// date. The comparison keeps its items even if their gearboxes are gone.
bool CompareSession::ReloadOwn() {
    if (!store_ || !store_->reload())
        return false;
    keepChosenOwn();
    return true;
}

// Sorts the words into speeds taken, words not read and words beyond the limit, and words the note
// from them. "50 90.5 x" gives 50 and 91, with x reported as not read and 90.5 as taken to 91.
// Speeds keep the order typed, and repeated ones are kept.
RoadSpeedsRead ReadRoadSpeeds(std::string_view text) {
    RoadSpeedsRead read;
    std::vector<std::string> unread, beyond, rounded;
    std::size_t i = 0;
    // `end` is never past the end of the text, so the step to end + 1 ends the loop after the last
    // word. In "50, 90" the words are "50", an empty one between comma and blank, and "90"; the
    // empty one is skipped.
    while (i <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \t,;", i), text.size());
        const std::string_view word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty())
            continue;
        // A number, with a sign if any, as the line edit's text gives it.
        std::string_view digits = word;
        // from_chars does not accept a plus sign, so one is taken off. A minus it does read, and
        // the range test below then turns down a word such as "-50".
        if (digits.front() == '+')
            digits.remove_prefix(1);
        const std::size_t point = digits.find('.');
        const std::string_view whole = digits.substr(0, point);
        const std::string_view fraction =
            point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
        int speed = 0;
        const auto [stop, error] =
            std::from_chars(whole.data(), whole.data() + whole.size(), speed);
        // The digits before the point must be read to their end, so "50a" fails, and a number too
        // large for an int fails by its error code. A point needs digits on both sides: "50." and
        // ".5" are not read.
        const bool number =
            error == std::errc() && stop == whole.data() + whole.size() && !whole.empty() &&
            (point == std::string_view::npos ||
             (!fraction.empty() && fraction.find_first_not_of("0123456789") == std::string::npos));
        // The first decimal alone decides the rounding: 54.5 becomes 55 and 54.49 becomes 54. It
        // comes before the range test, so 0.5 is taken as 1 while 0.4 becomes 0 and is refused.
        if (number && !fraction.empty() && fraction[0] >= '5')
            ++speed;
        // Readability is tested before the limit, so a bad word after the last speed allowed is
        // still listed as not read.
        if (!number || speed <= 0 || speed > kMaxRoadSpeed) {
            unread.emplace_back(word);
        } else if (read.speeds.size() >= kMaxRoadSpeeds) {
            beyond.emplace_back(word);
        } else {
            read.speeds.push_back(speed);
            // Decimals that are all zeros change nothing, so "50.0" is taken as 50 without a note.
            if (!fraction.empty() && fraction.find_first_not_of('0') != std::string::npos)
                rounded.push_back(std::string(word) + " as " + std::to_string(speed));
        }
    }
    std::vector<std::string> notes;
    if (!unread.empty())
        notes.push_back("Not read: " + joined(unread) + " (speeds from 1 to " +
                        std::to_string(kMaxRoadSpeed) + ").");
    if (!beyond.empty())
        notes.push_back("Six at most; left out: " + joined(beyond) + ".");
    if (!rounded.empty())
        notes.push_back("Taken to whole speeds: " + joined(rounded) + ".");
    for (const std::string &note : notes)
        read.note += (read.note.empty() ? "" : " ") + note;
    return read;
}

// The defaults apply only when no word of the text could be taken. Typed speeds are not converted
// when the unit changes: 50 means 50 km/h or 50 mph.
std::vector<int> CompareSession::RoadSpeeds(int unit) const {
    std::vector<int> speeds = ReadRoadSpeeds(roadSpeeds_).speeds;
    return speeds.empty() ? DefaultRoadSpeeds(unit) : speeds;
}

namespace {

// Builds one row for each gear: six fixed columns, one for each road speed, then two for the
// shift, so four speeds make twelve columns. `speeds` must be the list the figures were made from,
// because the headers come from it and the cells from the figures. The owners and warnings must
// grow with the rows, one entry each.
TextTable figuresTable(const Chart &frame, const DriveFigures &figures,
                       const std::vector<int> &speeds, const std::vector<int> &colours) {
    TextTable table;
    const std::string rpm = frame.rpmText.empty() ? "0" : frame.rpmText;
    table.headers = {"Gearbox",
                     "Gear",
                     "Ratio",
                     "Overall",
                     figures.unitName + " per 1000 rpm",
                     figures.unitName + " at " + rpm + " rpm"};
    for (const int speed : speeds)
        table.headers.push_back("rpm at " + std::to_string(speed) + " " + figures.speedUnitName);
    // The speeds of a measured tyre are marked so in their headers.
    if (frame.measuredA || frame.measuredB) {
        const std::string mark = frame.measuredA && frame.measuredB ? " (A, B measured)"
                                 : frame.measuredA                  ? " (A measured)"
                                                                    : " (B measured)";
        // Columns 0 to 3 hold names and ratios, which no tyre affects. The two shift columns are
        // added after this loop and so stay unmarked.
        for (std::size_t h = 4; h < table.headers.size(); ++h)
            table.headers[h] += mark;
    }
    table.headers.push_back("Step to next");
    table.headers.push_back("rpm after upshift");
    for (std::size_t i = 0; i < figures.tables.size(); ++i) {
        const DriveTable &t = figures.tables[i];
        for (const DriveGear &g : t.gears) {
            std::vector<std::string> row;
            // The name and final drive stand only in the gearbox's first row; the rows of its
            // other gears leave the cell blank.
            row.push_back(g.gear == t.gears.front().gear
                              ? trimmed(t.name) + " (final " + t.finalDrive + ")"
                              : std::string());
            row.push_back(std::to_string(g.gear));
            row.push_back(g.ratio);
            row.push_back(g.overall);
            row.push_back(pair(g.per1000A, g.per1000B));
            row.push_back(pair(g.atRpmA, g.atRpmB));
            for (std::size_t s = 0; s < g.rpmA.size(); ++s)
                row.push_back(pair(std::to_string(g.rpmA[s]), std::to_string(g.rpmB[s])));
            row.push_back(g.step.empty() ? std::string() : g.step + " %");
            row.push_back(g.afterUpshift ? std::to_string(*g.afterUpshift) : std::string());
            table.rows.push_back(std::move(row));
            // A row is tied to its gearbox's colour, or to the gearbox's position if no colour was
            // given for it.
            table.owners.push_back(i < colours.size() ? colours[i] : static_cast<int>(i));
            table.warnings.push_back(false);
        }
    }
    return table;
}

TyreTexts tyreAOf(const TForm_Main &form) {
    return {form.text(Combo::Width), form.text(Combo::Profile), form.text(Combo::Wheel)};
}

TyreTexts tyreBOf(const TForm_Main &form) {
    return {form.text(Combo::Width_2), form.text(Combo::Profile_2), form.text(Combo::Wheel_2)};
}

// Fills the speedometer table, the verdict and the warning flag. If a tyre cannot be read the
// table stays empty and the verdict gives the reason.
void speedoTable(ComparisonView &view, const TForm_Main &form, const CompareSession &session,
                 const MeasuredCircumferences &measured) {
    const TyreTexts a = tyreAOf(form);
    const TyreTexts b = tyreBOf(form);
    SpeedoCheck check;
    try {
        // The default odometer distance will do here, since this table shows no odometer figures;
        // ShowTyres makes its own check over the distance typed.
        check = MakeSpeedoCheck(a, b, form.itemIndex(Radio::km_h_m_s),
                                static_cast<Num>(session.tolerance()), form.DecimalSeparator,
                                kDefaultOdometerDistance, measured.a, measured.b);
    } catch (const NumberError &e) {
        view.verdict = "No check: " + ErrorBoxText(e.message());
        return;
    }
    TextTable &table = view.speedo;
    table.headers = {"", "Tyre A " + tyreText(a), "Tyre B " + tyreText(b)};
    const std::string &unit = check.unitName;
    table.rows = {{"Rolling circumference", check.circumferenceA, check.circumferenceB},
                  {"Difference", "", check.differenceText},
                  {"Revolutions per " + check.distanceName, std::to_string(check.revolutionsA),
                   std::to_string(check.revolutionsB)}};
    for (const SpeedoReading &r : check.readings) {
        const std::string shown = std::to_string(r.shown) + " " + unit;
        // The speedometer is set for tyre A, so the speed it shows is also the true speed in tyre
        // A's column.
        table.rows.push_back({"Speedometer shows " + shown, shown, r.trueSpeed + " " + unit});
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        table.owners.push_back(-1);
        // Rows are told apart by position: 0 is the circumference and 2 the revolutions, which are
        // not marked. The difference and every speed reading are. A row inserted above must shift
        // these numbers.
        table.warnings.push_back(check.warning && r != 0 && r != 2);
    }
    view.verdict = check.message;
    view.warning = check.warning;
}

} // namespace

// Gathers the lists, the state of the store, the chart, the drive figures and the speedometer
// check into one view. It changes nothing in the session, and the notes on typed texts are filled
// even when no chart can be made.
ComparisonView ShowComparison(const CompareSession &session, const TForm_Main &form,
                              bool withGroups) {
    ComparisonView view;
    for (const CompareEntry &entry : session.entries(withGroups))
        view.list.push_back(entry.text);
    for (const Gearbox &box : session.ownGearboxes())
        view.owns.push_back(box.name);
    if (const GearboxStore *store = session.store(); store && store->locked()) {
        view.storeLocked = true;
        view.storeProblem = store->problem() +
                            "\nThe file is left as it is; your gearboxes are not available "
                            "until it is fixed or a new file is started.";
    }
    // A notice takes the place of the problem text set above, as both share one field.
    if (!session.storeNotice().empty())
        view.storeProblem = session.storeNotice();
    std::vector<std::string> missing;
    std::vector<std::size_t> found;
    // found[k] is the position in the set of boxes[k]. The two numberings part as soon as a
    // gearbox is missing: if the second of three is gone, boxes[1] belongs to item 2.
    std::vector<Gearbox> boxes =
        ResolveSet(session.set(), session.ownGearboxes(), &missing, &found);
    // Only this local copy is renamed for display. It has to happen before the chart and the
    // figures are made, which take their names from it.
    for (std::size_t k = 0; withGroups && k < boxes.size(); ++k)
        if (!session.set().items()[found[k]].own)
            boxes[k].name = IndexNameText(boxes[k].name, boxes[k].group);
    // Each gearbox in its own colour, whichever of the set are missing.
    std::vector<int> colours;
    for (const std::size_t i : found)
        colours.push_back(session.set().colour(i));
    if (!missing.empty())
        view.missing = "Not found (no longer in your file): " + missing.front();
    const MeasuredCircumferences measured = session.Measured(form, &view.measuredNote);
    const ShiftSpeeds shifts = session.Shifts(form.DecimalSeparator, &view.shiftSpeedsNote);
    try {
        // The shift speeds and measured circumferences must be on the frame before the chart and
        // the drive figures are made, as both are worked out from it.
        Chart frame = ChartFrame(form);
        frame.shiftPlot = !session.fullLines();
        SetShiftSpeeds(frame, shifts);
        SetMeasuredCircumferences(frame, measured);
        view.chart = MakeComparisonChart(frame, boxes, colours);
        view.chartMessage = "Nothing to compare yet: add rows of \u201cGear Ratios and Speed\u201d "
                            "(context menu or Ctrl+D) or gearboxes of your own.";
        const std::vector<int> speeds = session.RoadSpeeds(frame.unit);
        view.figures = figuresTable(frame, MakeDriveFigures(frame, boxes, speeds), speeds, colours);
    } catch (const NumberError &e) {
        // The chart may already be set when the figures throw, so both are cleared and the message
        // stands alone.
        view.chart.reset();
        view.chartMessage = "No chart: " + ErrorBoxText(e.message());
        view.figures = {};
    }
    view.roadSpeedsNote = ReadRoadSpeeds(session.roadSpeedsText()).note;
    // Outside the try block, because the check does not need the chart's frame and can succeed
    // when the chart fails.
    speedoTable(view, form, session, measured);
    return view;
}

// Makes the odometer table and the list of near sizes separately, each with its own catch, so tyre
// B being unreadable still leaves the list for tyre A.
TyresView ShowTyres(const CompareSession &session, const TForm_Main &form) {
    TyresView view;
    const char separator = form.DecimalSeparator;
    const int unit = form.itemIndex(Radio::km_h_m_s);
    const TyreTexts a = tyreAOf(form);
    view.lawNote = kSpeedometerLawNote;
    // Set beforehand so that an unreadable distance leaves the default in force, as the note then
    // says.
    int distance = kDefaultOdometerDistance;
    try {
        distance = ReadOdometerDistance(session.odometerText());
    } catch (const NumberError &e) {
        view.odometerNote = ErrorBoxText(e.message()) + " The check is over " +
                            std::to_string(kDefaultOdometerDistance) + " meanwhile.";
    }
    const MeasuredCircumferences measured = session.Measured(form);
    try {
        const SpeedoCheck check =
            MakeSpeedoCheck(a, tyreBOf(form), unit, static_cast<Num>(session.tolerance()),
                            separator, distance, measured.a, measured.b);
        const std::string miles = check.distanceName == "km" ? " km" : " miles";
        // The odometer counts turns as tyre A's; the car rolls on tyre B.
        view.odometer.headers = {std::string("Odometer") + (measured.a ? " (A measured)" : ""),
                                 "Shows",
                                 std::string("Truly driven") + (measured.b ? " (B measured)" : "")};
        const std::string shown = std::to_string(check.odometerShown) + miles;
        // The same distance serves in both rows, once as shown and once as driven. If tyre B rolls
        // 10 % further than A, 10000 shown means 11000 driven, and 10000 driven shows as 9090.9.
        view.odometer.rows = {{"Over a distance shown", shown, check.trueDistance + miles},
                              {"Over a distance driven", check.shownDistance + miles, shown}};
        view.odometer.owners = {-1, -1};
        view.odometer.warnings = {false, false};
    } catch (const NumberError &) {
        // The speedometer check's verdict says why.
    }
    // The list has a limit of its own, kMaxTyreTolerance, apart from the one SetTolerance applies.
    // The title says so when it cuts the session's tolerance.
    const Num tolerance =
        std::min(static_cast<Num>(session.tolerance()), static_cast<Num>(kMaxTyreTolerance));
    try {
        const TyreSizeList list = TyreSizesWithin(a, tolerance, unit, separator);
        view.sizesTitle = "Sizes within " + list.toleranceText + " of tyre A " + list.size + " (" +
                          list.circumference + "): " + std::to_string(list.sizes.size());
        if (measured.a)
            view.sizesTitle +=
                " (nominal circumferences: the measured one of tyre A is not a size)";
        if (static_cast<Num>(session.tolerance()) > tolerance)
            view.sizesTitle +=
                " (the list goes no wider than " + std::to_string(kMaxTyreTolerance) + " %)";
        view.sizes.headers = {"Size", "Rolling circumference", "Difference"};
        // There must be one speed here for each reading that TyreSizesWithin gives, in the same
        // order, or the cells slip out from under their headers.
        const std::vector<int> shownSpeeds =
            unit == kMph ? std::vector<int>{30, 55, 80} : std::vector<int>{50, 90, 130};
        for (const int s : shownSpeeds)
            view.sizes.headers.push_back("At " + std::to_string(s) + " " + list.unitName +
                                         " shown");
        view.sizes.headers.push_back("Verdict");
        view.sizes.headers.push_back("Speedometer reads");
        for (const TyreSizeMatch &m : list.sizes) {
            std::vector<std::string> row = {m.size, m.circumference, m.differenceText};
            for (const SpeedoReading &r : m.readings)
                row.push_back(r.trueSpeed + " " + list.unitName);
            row.push_back(m.verdict);
            row.push_back(m.reads);
            view.sizes.rows.push_back(std::move(row));
            view.sizes.owners.push_back(-1);
            // Reading low is what the law does not allow.
            view.sizes.warnings.push_back(m.reads == "low");
        }
    } catch (const NumberError &e) {
        view.sizesTitle = "No list: " + ErrorBoxText(e.message());
    }
    return view;
}

// Finds the first table, in the order of kEntries, that has the key with this group, and ties the
// item to that row. If none has it, the item keeps table -1 and no group, and is then looked up by
// its key alone.
SetItem CatalogueItem(const std::string &key, const std::string &group) {
    SetItem item{NormalKey(key), false, -1, {}};
    // Put in upper case here because FindCatalogueGearbox only trims the group and compares it
    // letter for letter.
    const std::string wantedGroup = NormalKey(group);
    for (const Entry &entry : kEntries) {
        if (entry.T != 1)
            continue;
        const int table = static_cast<int>(entry.table);
        if (FindCatalogueGearbox(item.name, table, wantedGroup)) {
            item.table = table;
            item.group = wantedGroup;
            break;
        }
    }
    return item;
}

// Turns grid rows into catalogue items in the order given. Each is tied to the table on show, so a
// key that also stands in another table with other ratios keeps the ratios seen in the grid.
std::vector<SetItem> GridItems(const TForm_Main &form, const std::vector<int> &rows) {
    std::vector<SetItem> items;
    for (const int row : rows) {
        // The row number is checked before any cell is read. Rows 0 and 1, and rows without a key
        // or without a first gear, give no item.
        if (row < 2 || row >= form.G.RowCount || form.G.at(1, row).empty() ||
            form.G.at(3, row).empty())
            continue;
        SetItem item{NormalKey(form.G.at(1, row)), false, form.tableOnShow, form.G.at(0, row)};
        item.group = NormalKey(item.group);
        // A row selected twice gives one item, so Add does not report it as a duplicate.
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(std::move(item));
    }
    return items;
}

} // namespace drivolan
