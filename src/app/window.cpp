/*
 * Carries out user actions on the whole window: each function looks at a control's name and hands
 * the action to the find, compare or perform session that owns it, or else to the function of the
 * same name for the catalogue form. Apart from a mere focus move, the actions run through
 * followed(), which calls Window::Follow afterwards even when the action fails. Follow then brings
 * the pages in line with the catalogue's tyre, unit and separator, the own gearboxes and the
 * comparison set. The focus of all pages is kept in one place, the catalogue's focus. An action
 * that names a missing item or row is refused with an ActionError.
 */
#include "app/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "compare/figures.h"
#include "core/chart.h"
#include "perform/gearbox.h"

namespace drivolan {
namespace {

// Marked as not returning so that functions with a result, such as rankByName, can end in a
// refusal without a return statement.
[[noreturn]] void refuse(std::string message) {
    throw ActionError(std::move(message));
}

// Gives a pointer into kFindEdits itself, or null for a name that is no field of the finder.
// Callers rely on it being the table's own element, since isFindList compares addresses.
const FindEdit *findEdit(std::string_view name) {
    for (const FindEdit &edit : kFindEdits)
        if (edit.name == name)
            return &edit;
    return nullptr;
}

// Decides by position: the entries from kFirstFindList on are lists, those before it are typed
// freely. So the order of kFindEdits matters, and a copy of an entry must not be passed here.
bool isFindList(const FindEdit &edit) {
    return &edit >= &kFindEdits[kFirstFindList];
}

bool isCompareButton(std::string_view name) {
    return name == kCompareUp || name == kCompareDown || name == kCompareRemove ||
           name == kCompareClear || name == kOwnAdd || name == kOwnDelete || name == kStoreNewFile;
}

template <typename Items> bool lists(const Items &items, std::string_view item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

bool isPerformButton(std::string_view name) {
    return lists(kPerformButtons, name);
}

// The figure's name of an item of "Rank by": its text as the list shows it,
// or the figure's name that the field holds ("top-speed").
std::string rankByName(std::string_view item, bool mph) {
    // InUnit gives the figure that stands for this one in the current unit. A figure that maps to
    // another one is passed over, so the text of a speed figure in the unit not in use is refused,
    // just as RankByItems leaves it out of the list.
    for (const perform::FigureInfo &f : perform::Figures())
        if (perform::InUnit(f.figure, mph) == f.figure && (item == f.label || item == f.name))
            return std::string(f.name);
    refuse("'" + std::string(perform::Info(perform::Field::RankBy).control) +
           "' does not list the item '" + std::string(item) + "'");
}

// Fills the engine's or the car's fields from the one saved under `item`.
void pickProfile(Window &window, perform::Field nameField, std::string_view item) {
    // Any field but EngineName is taken as the car's name, so callers must pass one of those two,
    // as PickItem does.
    const bool engine = nameField == perform::Field::EngineName;
    const perform::ProfileStore *store = engine ? window.perform.engines() : window.perform.cars();
    // Without a store there is nothing to list, so a null store is refused in the same way as a
    // name it does not hold.
    if (!store || !store->find(item))
        refuse("'" + std::string(perform::Info(nameField).control) + "' does not list the item '" +
               std::string(item) + "'");
    if (engine)
        window.perform.PickEngine(std::string(item));
    else
        window.perform.PickCar(std::string(item));
}

// Adds the chosen rows of the ranking to the comparison.
void addRanked(Window &window) {
    std::vector<SetItem> items;
    const auto &ranked = window.perform.ranked();
    // The chosen rows are indexes into ranked(). An own gearbox is identified by its name alone,
    // with table -1 and no group; one of the catalogue by its key and group.
    for (const std::size_t r : window.perform.chosenRanked()) {
        const perform::Candidate &c = ranked[r].candidate;
        items.push_back(c.own ? SetItem{c.box.name, true, -1, {}} : CatalogueItem(c.key, c.group));
    }
    // Tested before Add, so that clicking with nothing chosen tells the user what to do and leaves
    // the comparison alone.
    if (items.empty())
        throw perform::InputError("Select the gearboxes to add in the ranking first.");
    window.compare.Add(items);
}

// The field text of an item picked from one of the finder's lists: blank for
// the first item ("any", "GPS", "as typed"), else the item.
std::string findListText(const Window &window, const FindEdit &edit, std::string_view item) {
    bool listed = false;
    // The default case stands for the engine speed step. Another list added to kFindEdits needs
    // its own case here, or its items would be looked up among the steps.
    switch (edit.field) {
    case find::Field::Gears:
        listed = lists(kFindGearsItems, item);
        break;
    case find::Field::Family:
        listed = item == kFindAny || lists(window.find.index().families(), item);
        break;
    case find::Field::SpeedSource:
        listed = lists(kFindSpeedSourceItems, item);
        break;
    default:
        listed = lists(kFindRpmStepItems, item);
        break;
    }
    if (!listed)
        refuse("'" + std::string(edit.name) + "' does not list the item '" + std::string(item) +
               "'");
    // By now the item is known to belong to the field's own list, so it can be compared with the
    // first items of all the lists at once. FindListText does the reverse and shows a blank field
    // as the first item.
    const bool first =
        item == kFindAny || item == kFindSpeedSourceItems[0] || item == kFindRpmStepItems[0];
    return first ? std::string() : std::string(item);
}

// The tolerance typed into its spin box: a number with '.' or the window's
// decimal separator, and an optional " %".
double toleranceOf(const Window &window, std::string_view text) {
    // With ',' as separator, "3,5 %" loses the sign, then the space, and becomes "3.5", which
    // gives 3.5. The spaces are stripped after the sign because they stand before it.
    std::string number(text);
    if (number.ends_with("%"))
        number.pop_back();
    while (!number.empty() && number.back() == ' ')
        number.pop_back();
    std::replace(number.begin(), number.end(), window.catalogue.DecimalSeparator, '.');
    // Signs and exponents are refused along with a second point, so "-1", "1e3" and "1.2.3" fail
    // while ".5" and "5." pass. As the separator has already become a point, "1,234.5" typed with
    // ',' as separator counts two points and fails too.
    const bool digits = !number.empty() &&
                        number.find_first_not_of("0123456789.") == std::string::npos &&
                        std::count(number.begin(), number.end(), '.') <= 1 && number != ".";
    if (!digits)
        refuse("'" + std::string(text) + "' is not a tolerance in per cent");
    return std::strtod(number.c_str(), nullptr);
}

// The buttons of the top bar that bring the grid forward, while the Find or
// the Performance page is on show: that page stays on show. The Compare
// Gearboxes tab (the catalogue's chart page) goes to the grid as it always has.
bool keepsPageOnShow(const TForm_Main &form, std::string_view name) {
    const auto button = [](Button b) { return kButtonNames[static_cast<std::size_t>(b)]; };
    if (name != button(Button::Clear) && name != button(Button::Calculate) &&
        name != button(Button::Default_Tire_Size))
        return false;
    // The finder is a page of the outer page control. The Performance page lies on the inner one,
    // within the Gearboxes tab, and the inner control keeps its tab while another outer page is in
    // front, so both must be tested.
    return form.PageControl1 == kTabFindGearbox ||
           (form.PageControl1 == kTabGearboxes && form.PageControl2 == kTabPerformance);
}

// Runs an event; the pages that follow the catalogue follow it whether the
// event went through or failed part way.
template <typename Event> auto followed(Window &window, const Event &event) {
    try {
        // A void result cannot be stored in a variable, so such events take a branch of their own,
        // chosen at compile time.
        if constexpr (std::is_void_v<decltype(event())>) {
            event();
            window.Follow();
        } else {
            // Held by value, so that what the caller gets does not depend on data that Follow may
            // replace.
            auto result = event();
            window.Follow();
            return result;
        }
    } catch (...) {
        window.Follow();
        // Rethrows the same exception object, so callers can still tell an ActionError, a
        // NumberError and the pages' own errors apart.
        throw;
    }
}

} // namespace

// Gives the items in the order in which they are shown, or nothing for a name that is none of the
// finder's lists. FindListText takes the empty result as its sign that there is no such list.
std::vector<std::string> FindListItems(const find::FindSession &find, std::string_view name) {
    std::vector<std::string> items;
    const auto all = [&items](const auto &names) {
        for (const auto &item : names)
            items.emplace_back(item);
    };
    if (name == kFindUnit) {
        all(kFindUnitItems);
    } else if (name == "Find_Gears") {
        all(kFindGearsItems);
    } else if (name == "Find_Family") {
        items.emplace_back(kFindAny);
        all(find.index().families());
    } else if (name == "Find_Speed_Source") {
        all(kFindSpeedSourceItems);
    } else if (name == "Find_Rpm_Step") {
        all(kFindRpmStepItems);
        // The step taken from the engine speeds typed, when there are readings.
        const find::Query &query = find.query();
        if (!query.measurements.empty() && !query.uncertainty.rpmStep)
            items[0] +=
                " (" +
                NumberText(static_cast<Num>(find::EffectiveRpmStep(query)), find.separator()) + ")";
    }
    return items;
}

std::string FindListText(const find::FindSession &find, std::string_view name) {
    const std::vector<std::string> items = FindListItems(find, name);
    if (items.empty())
        return {};
    // The unit is kept as a number and not as a text, and that number is the position in
    // kFindUnitItems. PickItem sets it by the same positions, so the order of the items must match
    // the numbering of the units.
    if (name == kFindUnit)
        return items[static_cast<std::size_t>(find.unit())];
    const FindEdit *edit = findEdit(name);
    // The conditional makes a temporary string, which the reference keeps alive until the function
    // returns.
    const std::string &text = edit ? find.text(edit->field) : std::string();
    return text.empty() ? items.front() : text;
}

// Joins the records of all members of the chosen result with line breaks between them and none at
// the end. Without a chosen result, when current() is -1, the text is empty.
std::string FindDetails(const find::FindSession &find) {
    std::string records;
    if (find.current() >= 0)
        for (const IndexedGearbox *box :
             find.matches()[static_cast<std::size_t>(find.current())].members())
            records += (records.empty() ? "" : "\n") + find::RecordText(*box, find.separator());
    return records;
}

// Uses the same test as rankByName, so a label listed here is accepted there as long as the unit
// stays the same.
std::vector<std::string> RankByItems(bool mph) {
    std::vector<std::string> items;
    for (const perform::FigureInfo &f : perform::Figures())
        if (perform::InUnit(f.figure, mph) == f.figure)
            items.emplace_back(f.label);
    return items;
}

Window::Window(const std::filesystem::path &dataFolder)
    : compare(dataFolder), perform(dataFolder) {}

// If FormCreate fails, the form is still shown and the pages still filled before the exception
// goes on to the caller, so an error at start-up leaves a window that can be used.
void Window::Start() {
    try {
        catalogue.FormCreate();
    } catch (...) {
        catalogue.FormShow();
        Follow();
        throw;
    }
    catalogue.FormShow();
    Follow();
}

void Window::ResetPages(const std::filesystem::path &dataFolder) {
    // The new session takes over the index of the old one, so the index is not built again.
    find = find::FindSession(find.index());
    compare = CompareSession(dataFolder);
    perform = perform::PerformSession(dataFolder);
    followedTyre_.clear();
    // No unit has the number -1, so the Follow at the end finds a change and updates the new find
    // session even if the catalogue has stayed the same.
    followedUnit_ = -1;
    followedSeparator_ = 0;
    followedOwn_.clear();
    chosen_.clear();
    comparisonShown_ = false;
    comparisonStarted_ = false;
    Follow();
}

// Keeps the gearboxes behind the rows and not the row numbers, so the choice still means the same
// gearboxes after the grid is sorted or loaded with another table. Follow uses it when the
// comparison is first opened.
void Window::ChooseGridRows(const std::vector<int> &rows) {
    chosen_ = GridItems(catalogue, rows);
}

// Runs after each event, so it compares the state with the copies it kept last time and updates
// the finder only on a change. The order matters: own gearboxes come before the comparison, and
// the comparison before the Performance page, which shows the finished set.
void Window::Follow() {
    const std::string tyre = find::TyreOfForm(catalogue);
    const int unit = catalogue.itemIndex(Radio::km_h_m_s);
    if (tyre != followedTyre_ || unit != followedUnit_ ||
        catalogue.DecimalSeparator != followedSeparator_) {
        followedTyre_ = tyre;
        followedUnit_ = unit;
        followedSeparator_ = catalogue.DecimalSeparator;
        find.Update(catalogue);
    }
    if (compare.ownGearboxes() != followedOwn_) {
        followedOwn_ = compare.ownGearboxes();
        std::vector<IndexedGearbox> own;
        for (const Gearbox &box : followedOwn_) {
            try {
                own.push_back(OwnIndexedGearbox(box.name, box.gears, box.finalDrive));
            } catch (const NumberError &) {
                // A gearbox the store should not have kept takes no part.
            }
        }
        // The finder gets just the gearboxes that could be indexed, while the Performance page
        // gets the whole list.
        find.SetOwnGearboxes(std::move(own));
        perform.SetOwnGearboxes(followedOwn_);
    }
    // Opened with an empty set, the comparison starts with the rows the user
    // chose in the grid, else the first row of the table; once it has held
    // gearboxes, a set the user emptied stays empty.
    comparisonStarted_ = comparisonStarted_ || !compare.set().items().empty();
    const bool shown = catalogue.PageControl2 == kTabGearChart;
    // True only on the Follow that first sees the chart tab in front, not on each one while it
    // stays there.
    if (shown && !comparisonShown_ && !comparisonStarted_) {
        std::vector<SetItem> items = chosen_;
        // Rows 0 and 1 of the grid are headers, so row 2 is the first gearbox of the table.
        if (items.empty())
            items = GridItems(catalogue, {2});
        try {
            compare.Add(items);
        } catch (const CompareError &) {
            // Only what fits is taken, without a word.
        }
        // Read from the set itself, because Add may have thrown. If nothing was taken, the next
        // opening of the tab tries again.
        comparisonStarted_ = !compare.set().items().empty();
    }
    // Must come after the test above, which needs the value from the previous Follow to notice
    // that the tab has just been opened.
    comparisonShown_ = shown;
    // The Performance page: tyre A where its tyre is blank, and the figures
    // of the comparison set's gearboxes (worked out again only when they change).
    perform.SetDefaultTyre(tyre);
    perform.SetMph(unit == kMph);
    // A circumference measured for tyre A stands in for it where they follow it.
    const MeasuredCircumferences measured = compare.Measured(catalogue);
    // The two pages take the circumference on different scales: a measured value of 17900 reaches
    // the finder as 179 and the Performance page as 1.79. Without a measurement both get an empty
    // value, which takes back an earlier one.
    find.SetMeasuredTyreA(measured.a
                              ? std::optional<double>(static_cast<double>(Divide(*measured.a, 100)))
                              : std::nullopt,
                          measured.textA);
    perform.SetDefaultCircumference(
        measured.a ? std::optional<double>(static_cast<double>(*measured.a) / 10000) : std::nullopt,
        measured.textA, measured.a ? MeasuredMillimetresText(*measured.a) : std::string());
    perform.SetGearboxes(ResolveSet(compare.set(), followedOwn_));
}

// Messages of the comparison, the stores and the Performance page are complete sentences and are
// shown as they are; others get the wording of ErrorBoxText. A new error type with a finished
// message has to be added to this test.
std::string ErrorBoxMessage(const MessageError &error) {
    if (dynamic_cast<const CompareError *>(&error) || dynamic_cast<const StoreError *>(&error) ||
        dynamic_cast<const perform::InputError *>(&error))
        return error.message();
    return ErrorBoxText(error.message());
}

// Joins the catalogue's own controls with those of the other pages. A control that an action below
// gives the focus to must be accepted here too, or MoveFocus would refuse it.
bool CanTakeFocusInWindow(std::string_view name) {
    if (CanTakeFocus(name))
        return true;
    return findEdit(name) || name == kFindUnit || name == kFindTyreWear || name == kFindResults ||
           name == kFindClear || name == kCompareList || isCompareButton(name) ||
           name == kOwnGearboxes || name == kFullLines || name == kRoadSpeeds ||
           name == kSpeedoTolerance || name == kCircumferenceA || name == kCircumferenceB ||
           name == kOdometerDistance || name == kShiftSpeeds || name == kTyreSizes ||
           perform::FieldNamed(name) || isPerformButton(name) || name == kPerformCopyRanking ||
           name == kPerformRanking;
}

// The first branch that knows the name takes the text, and a name that none of them knows goes to
// the catalogue's overload. A text typed into a list has to name one of its items.
void TypeText(Window &window, std::string_view name, std::string_view text) {
    followed(window, [&] {
        if (const FindEdit *edit = findEdit(name)) {
            window.catalogue.focus = name;
            const std::string value =
                isFindList(*edit) ? findListText(window, *edit, text) : std::string(text);
            window.find.SetText(window.catalogue, edit->field, value);
        } else if (name == kRoadSpeeds) {
            window.catalogue.focus = name;
            window.compare.SetRoadSpeeds(std::string(text));
        } else if (name == kCircumferenceA || name == kCircumferenceB) {
            window.catalogue.focus = name;
            window.compare.SetMeasured(name == kCircumferenceA ? 0 : 1, std::string(text));
        } else if (name == kOdometerDistance) {
            window.catalogue.focus = name;
            window.compare.SetOdometerDistance(std::string(text));
        } else if (name == kShiftSpeeds) {
            window.catalogue.focus = name;
            window.compare.SetShiftSpeeds(std::string(text));
        } else if (name == kSpeedoTolerance) {
            // Read before the focus moves, so a text that is refused leaves both the focus and the
            // tolerance as they were.
            const double tolerance = toleranceOf(window, text);
            window.catalogue.focus = name;
            window.compare.SetTolerance(tolerance);
        } else if (const auto field = perform::FieldNamed(name)) {
            // "Rank by" is a list: typing the text of an item picks it.
            const std::string value = *field == perform::Field::RankBy
                                          ? rankByName(text, window.perform.mph())
                                          : std::string(text);
            window.catalogue.focus = name;
            window.perform.SetText(*field, value);
        } else {
            TypeText(window.catalogue, name, text);
        }
    });
}

void PickItem(Window &window, std::string_view name, std::string_view item) {
    followed(window, [&] {
        // Only the finder's lists have items to pick; its free text fields are not handled by this
        // branch.
        if (const FindEdit *edit = findEdit(name); edit && isFindList(*edit)) {
            const std::string value = findListText(window, *edit, item);
            window.catalogue.focus = name;
            window.find.SetText(window.catalogue, edit->field, value);
        } else if (name == kFindUnit) {
            const auto it = std::find(kFindUnitItems.begin(), kFindUnitItems.end(), item);
            if (it == kFindUnitItems.end())
                refuse("'" + std::string(name) + "' does not list the item '" + std::string(item) +
                       "'");
            window.catalogue.focus = name;
            window.find.SetUnit(window.catalogue, static_cast<int>(it - kFindUnitItems.begin()));
        } else if (name == kOwnGearboxes) {
            if (!FindOwn(window.compare.ownGearboxes(), item))
                refuse("'" + std::string(name) + "' does not list the item '" + std::string(item) +
                       "'");
            window.catalogue.focus = name;
            window.compare.ChooseOwn(std::string(item));
        } else if (const auto field = perform::FieldNamed(name);
                   field && *field == perform::Field::RankBy) {
            const std::string value = rankByName(item, window.perform.mph());
            window.catalogue.focus = name;
            window.perform.SetText(*field, value);
        } else if (field &&
                   (*field == perform::Field::EngineName || *field == perform::Field::CarName)) {
            window.catalogue.focus = name;
            pickProfile(window, *field, item);
        } else {
            PickItem(window.catalogue, name, item);
        }
    });
}

void ClickControl(Window &window, std::string_view name) {
    followed(window, [&] {
        CompareSession &compare = window.compare;
        if (name == kFindTyreWear) {
            window.catalogue.focus = name;
            // The check box is kept as the text of a field: blank means off and "yes" means on, so
            // a click swaps the two.
            const bool worn = !window.find.text(find::Field::TyreWear).empty();
            window.find.SetText(window.catalogue, find::Field::TyreWear, worn ? "" : "yes");
        } else if (name == kFindClear) {
            window.catalogue.focus = name;
            window.find.Clear(window.catalogue);
        } else if (name == kFullLines) {
            window.catalogue.focus = name;
            compare.SetFullLines(!compare.fullLines());
        } else if (isCompareButton(name)) {
            // The last else below stands for kStoreNewFile. A button added to isCompareButton
            // without a branch here would start a new file.
            window.catalogue.focus = name;
            if (name == kCompareUp)
                compare.MoveChosen(-1);
            else if (name == kCompareDown)
                compare.MoveChosen(+1);
            else if (name == kCompareRemove)
                compare.RemoveChosen();
            else if (name == kCompareClear)
                compare.Clear();
            else if (name == kOwnAdd)
                compare.AddChosenOwn();
            else if (name == kOwnDelete)
                compare.DeleteChosenOwn();
            else
                compare.StartNewFile();
        } else if (isPerformButton(name)) {
            window.catalogue.focus = name;
            perform::PerformSession &perform = window.perform;
            if (name == kPerformRank) {
                // Run at once, so that what follows sees its result.
                const perform::RankRequest request = perform.ClickRank();
                // The id ties the rows to the request they answer. RequestRanking and
                // FinishRanking offer the same two steps separately, for a caller that does the
                // ranking in between.
                perform.RankFinished(request.id, perform::RunRankRequest(request));
            } else if (name == kPerformAddRanked) {
                addRanked(window);
            } else if (name == kPerformSaveEngine) {
                perform.SaveEngine();
            } else if (name == kPerformDeleteEngine) {
                perform.DeleteEngine();
            } else if (name == kPerformSaveCar) {
                perform.SaveCar();
            } else if (name == kPerformDeleteCar) {
                perform.DeleteCar();
            } else {
                // Every other name in kPerformButtons ends up here, so a new button needs a branch
                // of its own above.
                perform.SetMoreShown(!perform.moreShown());
            }
        } else if (keepsPageOnShow(window.catalogue, name)) {
            // The catalogue's handler brings its grid forward; the page on
            // show stays, whether the handler goes through or fails.
            const std::string page1 = window.catalogue.PageControl1;
            const std::string page2 = window.catalogue.PageControl2;
            // Restored before followed() calls Follow, which reads PageControl2 to see whether the
            // comparison has been opened.
            const auto keep = [&] {
                window.catalogue.PageControl1 = page1;
                window.catalogue.PageControl2 = page2;
            };
            try {
                ClickControl(window.catalogue, name);
            } catch (...) {
                keep();
                throw;
            }
            keep();
        } else {
            ClickControl(window.catalogue, name);
        }
    });
}

void SelectItem(Window &window, std::string_view name, int index) {
    followed(window, [&] {
        if (name == kFindResults) {
            if (index < 0 || index >= static_cast<int>(window.find.matches().size()))
                refuse("'" + std::string(name) + "' has no item " + std::to_string(index));
            window.catalogue.focus = name;
            window.find.Choose(index);
        } else if (name == kCompareList) {
            if (index < 0 || index >= static_cast<int>(window.compare.set().items().size()))
                refuse("'" + std::string(name) + "' has no item " + std::to_string(index));
            window.catalogue.focus = name;
            window.compare.Choose(index);
        } else if (name == kPerformRanking) {
            if (index < 0 || index >= static_cast<int>(window.perform.ranked().size()))
                refuse("'" + std::string(name) + "' has no item " + std::to_string(index));
            window.catalogue.focus = name;
            window.perform.ChooseRanked({static_cast<std::size_t>(index)});
        } else if (name == kGrid) {
            // RowCount includes the two header rows: a table of 5 gearboxes has a RowCount of 7,
            // and rows 2 to 6 can be chosen.
            if (index < 2 || index >= window.catalogue.G.RowCount)
                refuse("'" + std::string(name) + "' has no row " + std::to_string(index));
            window.catalogue.focus = std::string(name);
            window.ChooseGridRows({index});
        } else {
            SelectItem(window.catalogue, name, index);
        }
    });
}

// Changes nothing but the name of the focused control, so it does not go through followed().
void MoveFocus(Window &window, std::string_view name) {
    if (!CanTakeFocusInWindow(name))
        refuse("'" + std::string(name) + "' cannot take the keyboard focus");
    window.catalogue.focus = name;
}

// The Follow after the switch is what fills an empty comparison when this brings the chart tab
// forward for the first time.
void ShowPage(Window &window, std::string_view pageControl, std::string_view tab) {
    followed(window, [&] { ShowPage(window.catalogue, pageControl, tab); });
}

void ChangeSeparator(Window &window, char separator) {
    followed(window, [&] { ChangeSeparator(window.catalogue, separator); });
}

void ShowRelatives(Window &window, int result) {
    if (result < 0 || result >= static_cast<int>(window.find.matches().size()))
        refuse("'" + std::string(kFindResults) + "' has no item " + std::to_string(result));
    followed(window, [&] { window.find.ShowRelatives(result); });
}

int OpenFound(Window &window, int result) {
    const auto &matches = window.find.matches();
    if (result < 0 || result >= static_cast<int>(matches.size()))
        refuse("'" + std::string(kFindResults) + "' has no item " + std::to_string(result));
    // Chosen outside followed(), after the range check; the one Follow after the gearbox is opened
    // covers this change as well.
    window.find.Choose(result);
    const IndexedGearbox &box = *matches[static_cast<std::size_t>(result)].box;
    return followed(window, [&] { return find::OpenInCatalogue(window.catalogue, box); });
}

// Collects all the items before adding any, so one bad index refuses the whole action: with 10
// results, the indexes 0 and 40 add nothing.
void AddToComparison(Window &window, std::string_view from, const std::vector<int> &indexes) {
    followed(window, [&] {
        std::vector<SetItem> items;
        for (const int index : indexes) {
            if (from == kFindResults) {
                const auto &matches = window.find.matches();
                if (index < 0 || index >= static_cast<int>(matches.size()))
                    refuse("'" + std::string(from) + "' has no item " + std::to_string(index));
                const IndexedGearbox &box = *matches[static_cast<std::size_t>(index)].box;
                items.push_back(CatalogueItem(box.key, box.group));
            } else if (from == kGrid) {
                if (index < 2 || index >= window.catalogue.G.RowCount)
                    refuse("'" + std::string(from) + "' has no row " + std::to_string(index));
                for (SetItem &item : GridItems(window.catalogue, {index}))
                    items.push_back(std::move(item));
            } else {
                refuse("'" + std::string(from) + "' holds nothing to compare");
            }
        }
        window.compare.Add(items);
    });
}

void AddGridRowsToComparison(Window &window, const std::vector<int> &rows) {
    followed(window, [&] { window.compare.Add(GridItems(window.catalogue, rows)); });
}

namespace {
constexpr std::string_view kOwnMark = "yours;";
} // namespace

// Writes the set as texts that CompareNamed reads back: an own gearbox as "yours;" and its name, a
// catalogue one as its bare name, or as name, group and table when either is known. With no group
// and table 4, "JB3" becomes "JB3;;4"; a negative table is left blank.
std::vector<std::string> ComparisonTexts(const Window &window) {
    std::vector<std::string> texts;
    for (const SetItem &item : window.compare.set().items()) {
        if (item.own)
            texts.push_back(std::string(kOwnMark) + item.name);
        else if (item.table < 0 && item.group.empty())
            texts.push_back(item.name);
        else
            texts.push_back(item.name + ";" + item.group + ";" +
                            (item.table < 0 ? std::string() : std::to_string(item.table)));
    }
    return texts;
}

void CompareNamed(Window &window, const std::vector<std::string> &texts) {
    std::vector<SetItem> items;
    std::string unknown; // the first text that names no gearbox of the catalogue
    for (const std::string &text : texts) {
        if (text.starts_with(kOwnMark)) {
            // The rest of the text is taken whole, so an own name may itself contain a semicolon.
            items.push_back({text.substr(kOwnMark.size()), true, -1, {}});
            continue;
        }
        const std::size_t first = text.find(';');
        SetItem item{NormalKey(text.substr(0, first)), false, -1, {}};
        if (first != std::string::npos) {
            const std::size_t second = text.find(';', first + 1);
            // Without a second semicolon the length wraps round to a huge number, which substr
            // cuts off at the end of the text: "JB3;S" gives the group "S".
            item.group = NormalKey(text.substr(first + 1, second - first - 1));
            const std::string table = second == std::string::npos ? "" : text.substr(second + 1);
            // At most two digits are let through, so stoi can neither fail nor overflow. A table
            // that is missing, malformed or not below kTableCount leaves -1, and the gearbox is
            // then looked up without a table number.
            if (!table.empty() && table.size() <= 2 &&
                std::all_of(table.begin(), table.end(),
                            [](char c) { return c >= '0' && c <= '9'; }) &&
                std::stoi(table) < kTableCount)
                item.table = std::stoi(table);
        }
        if (FindCatalogueGearbox(item.name, item.table, item.group))
            items.push_back(std::move(item));
        else if (unknown.empty())
            unknown = text;
    }
    // Both steps are one event, so Follow sees the new set and not the empty one in between.
    followed(window, [&] {
        window.compare.Clear();
        window.compare.Add(items);
    });
    // Thrown only after the set has been replaced, so the gearboxes that were found are compared
    // even though the caller gets an error. It names the first unknown text and no later ones.
    if (!unknown.empty())
        throw CompareError("The catalogue has no index \u201c" + unknown + "\u201d.");
}

// The Follow afterwards notices the changed list of own gearboxes and passes it on to the finder
// and the Performance page.
void AddOwnGearbox(Window &window, const OwnGearboxTexts &texts) {
    followed(window, [&] { window.compare.AddOwn(OwnGearboxOf(texts)); });
}

std::size_t ImportOwnGearboxes(Window &window, std::string_view text, const std::string &where) {
    return followed(window, [&] { return window.compare.ImportOwn(text, where); });
}

// Only makes the request. The caller works out the rows and hands them to FinishRanking with the
// request's id.
perform::RankRequest RequestRanking(Window &window) {
    return followed(window, [&] {
        window.catalogue.focus = kPerformRank;
        return window.perform.ClickRank();
    });
}

bool FinishRanking(Window &window, std::uint64_t id, std::vector<perform::Ranked> rows) {
    return followed(window, [&] { return window.perform.RankFinished(id, std::move(rows)); });
}

// Unlike SelectItem, this can choose several rows at once and leaves the focus where it is.
void ChooseRankedRows(Window &window, const std::vector<std::size_t> &rows) {
    followed(window, [&] { window.perform.ChooseRanked(rows); });
}

} // namespace drivolan
