// The whole window without any window system: the catalogue page (the
// controls, the grid and their handlers), the Find Gearbox page and the
// Compare Gearboxes page, with the user events that reach every control of
// the three by name. The replay, the record, the fuzzers, the command line
// and the Qt window all drive this one object through these events; the Qt
// window binds its widgets to it and holds no state of its own.
//
// The Find and Compare pages follow the catalogue page: the finder takes
// tyre A, the speed unit and the decimal separator until the user sets its
// own, the comparison reads the tyres, the unit and the engine speed of the
// boxes, and the first show of the comparison starts an empty set with the
// grid rows the user chose (else the first row of the table); a set that has
// held gearboxes and was emptied stays empty. The Performance page follows
// both: it works out the figures of the comparison set's gearboxes, ranks the
// user's own gearboxes beside the catalogue, and takes tyre A where its tyre
// field is blank.
//
// The buttons of the top bar act on the catalogue page; while the Find or
// the Performance page is on show, that page stays on show.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compare/session.h"
#include "core/events.h"
#include "core/form.h"
#include "find/session.h"
#include "perform/session.h"

namespace drivolan {

// --- The controls of the Find and Compare pages, by their names -------------

// The line edits of the finder and the field each edits.
struct FindEdit {
    std::string_view name;
    find::Field field;
};
inline constexpr std::array<FindEdit, 34> kFindEdits = {{
    {"Find_Index", find::Field::Index},
    {"Find_Ratio_1", find::Field::Ratio1},
    {"Find_Ratio_2", find::Field::Ratio1 + 1},
    {"Find_Ratio_3", find::Field::Ratio1 + 2},
    {"Find_Ratio_4", find::Field::Ratio1 + 3},
    {"Find_Ratio_5", find::Field::Ratio1 + 4},
    {"Find_Ratio_6", find::Field::Ratio1 + 5},
    {"Find_Final", find::Field::Final},
    {"Find_Overall_1", find::Field::Overall1},
    {"Find_Overall_2", find::Field::Overall1 + 1},
    {"Find_Overall_3", find::Field::Overall1 + 2},
    {"Find_Overall_4", find::Field::Overall1 + 3},
    {"Find_Overall_5", find::Field::Overall1 + 4},
    {"Find_Overall_6", find::Field::Overall1 + 5},
    {"Find_Speed_1", find::Field::Speed1},
    {"Find_Speed_2", find::Field::Speed1 + 1},
    {"Find_Speed_3", find::Field::Speed1 + 2},
    {"Find_Speed_4", find::Field::Speed1 + 3},
    {"Find_Speed_5", find::Field::Speed1 + 4},
    {"Find_Speed_6", find::Field::Speed1 + 5},
    {"Find_Rpm_1", find::Field::Rpm1},
    {"Find_Rpm_2", find::Field::Rpm1 + 1},
    {"Find_Rpm_3", find::Field::Rpm1 + 2},
    {"Find_Rpm_4", find::Field::Rpm1 + 3},
    {"Find_Rpm_5", find::Field::Rpm1 + 4},
    {"Find_Rpm_6", find::Field::Rpm1 + 5},
    {"Find_Tyre", find::Field::Tyre},
    {"Find_Tolerance", find::Field::Tolerance},
    {"Find_Speed_Error", find::Field::SpeedError},
    {"Find_Rpm_Error", find::Field::RpmError},
    // Picked from their lists; typing the text of an item picks it.
    {"Find_Gears", find::Field::Gears},
    {"Find_Family", find::Field::Family},
    {"Find_Speed_Source", find::Field::SpeedSource},
    {"Find_Rpm_Step", find::Field::RpmStep},
}};
// The first of kFindEdits that is a list to pick from.
inline constexpr std::size_t kFirstFindList = 30;
inline constexpr std::string_view kFindUnit = "Find_Unit";
inline constexpr std::string_view kFindTyreWear = "Find_Tyre_Wear";
inline constexpr std::string_view kFindResults = "Find_Results";
// Blanks every field of the finder; the tyre and the unit follow the
// Gearboxes page again.
inline constexpr std::string_view kFindClear = "Button_Find_Clear";
// The items of the finder's lists (the families come from the index).
inline constexpr std::array<std::string_view, 4> kFindGearsItems = {"any", "4", "5", "6"};
inline constexpr std::string_view kFindAny = "any";
inline constexpr std::array<std::string_view, 3> kFindUnitItems = {"km/h", "m/s", "mph"};
inline constexpr std::array<std::string_view, 2> kFindSpeedSourceItems = {"GPS", "speedometer"};
inline constexpr std::array<std::string_view, 5> kFindRpmStepItems = {"as typed", "100", "50", "10",
                                                                      "1"};

inline constexpr std::string_view kCompareList = "List_Compare";
inline constexpr std::string_view kCompareUp = "Button_Compare_Up";
inline constexpr std::string_view kCompareDown = "Button_Compare_Down";
inline constexpr std::string_view kCompareRemove = "Button_Compare_Remove";
inline constexpr std::string_view kCompareClear = "Button_Compare_Clear";
inline constexpr std::string_view kOwnGearboxes = "ComboBox_Own_Gearboxes";
inline constexpr std::string_view kOwnAdd = "Button_Own_Add";
inline constexpr std::string_view kOwnDelete = "Button_Own_Delete";
inline constexpr std::string_view kStoreNewFile = "Button_Store_New_File";
inline constexpr std::string_view kFullLines = "CheckBox_Full_Lines";
inline constexpr std::string_view kRoadSpeeds = "Edit_Road_Speeds";
inline constexpr std::string_view kSpeedoTolerance = "Spin_Tolerance";
// The rolling circumferences measured for tyres A and B (mm, or in when the
// length unit is inches), which replace the tyres' own on the Compare page,
// in the Find page's measurements and the Performance figures (tyre A).
inline constexpr std::string_view kCircumferenceA = "Edit_Circumference_A";
inline constexpr std::string_view kCircumferenceB = "Edit_Circumference_B";
// The distance of the odometer check, km or miles.
inline constexpr std::string_view kOdometerDistance = "Edit_Odometer_Distance";
// The upshift engine speeds per gear: "1=5500 2=6000".
inline constexpr std::string_view kShiftSpeeds = "Edit_Shift_Speeds";
// The sizes within the tolerance of tyre A (a table that takes the focus for reading).
inline constexpr std::string_view kTyreSizes = "Table_Tyre_Sizes";

// The Performance page: its fields are named by perform::Fields() (the
// edits, and the lists Combo_Rank_By, Combo_Engine_Name, Combo_Car_Name);
// these are its buttons and its ranking's table.
inline constexpr std::string_view kPerformRank = "Button_Rank";
inline constexpr std::string_view kPerformAddRanked = "Button_Add_Ranked";
inline constexpr std::string_view kPerformCopyRanking = "Button_Copy_Ranking";
inline constexpr std::string_view kPerformSaveEngine = "Button_Save_Engine";
inline constexpr std::string_view kPerformDeleteEngine = "Button_Delete_Engine";
inline constexpr std::string_view kPerformSaveCar = "Button_Save_Car";
inline constexpr std::string_view kPerformDeleteCar = "Button_Delete_Car";
inline constexpr std::string_view kPerformMore = "Button_More";
inline constexpr std::string_view kPerformRanking = "Table_Ranking";
// Every button of the page that the window's events reach (the copy goes to
// the window system's clipboard, which only the Qt window has).
inline constexpr std::array<std::string_view, 7> kPerformButtons = {
    kPerformRank,    kPerformAddRanked, kPerformSaveEngine, kPerformDeleteEngine,
    kPerformSaveCar, kPerformDeleteCar, kPerformMore};
// The items of "Rank by" as it shows them in a speed unit, in its order.
std::vector<std::string> RankByItems(bool mph = false);

// The items of one of the finder's lists as it shows them: the first item of
// the engine speed step names the step taken from the engine speeds typed.
std::vector<std::string> FindListItems(const find::FindSession &find, std::string_view name);
// The item a list of the finder shows for its field's text.
std::string FindListText(const find::FindSession &find, std::string_view name);
// The record of each gearbox of the chosen result, one after the other.
std::string FindDetails(const find::FindSession &find);

// --- The window --------------------------------------------------------------

class Window {
public:
    // The user's own gearboxes are kept in `dataFolder`; none without one.
    explicit Window(const std::filesystem::path &dataFolder = {});

    TForm_Main catalogue;
    find::FindSession find;
    CompareSession compare;
    // The engines and cars the user names are kept in the data folder too.
    perform::PerformSession perform;

    // The window is created and shown: the catalogue's start-up (which may
    // throw NumberError, leaving what it wrote) and first show, after which
    // the other pages follow it.
    void Start();
    // The pages that follow the catalogue take its new state: run after
    // every event (the events of this file do so themselves).
    void Follow();
    // The grid rows the user chose (selected), for the first show of the comparison.
    void ChooseGridRows(const std::vector<int> &rows);
    // The Find, Compare and Performance pages as a new window has them, beside the
    // catalogue as it is (for the fuzzers, which start one catalogue only).
    void ResetPages(const std::filesystem::path &dataFolder = {});

private:
    std::string followedTyre_;
    int followedUnit_ = -1;
    char followedSeparator_ = 0;
    std::vector<Gearbox> followedOwn_;
    std::vector<SetItem> chosen_;
    bool comparisonShown_ = false;
    // The set has held a gearbox: it is no longer started from the grid.
    bool comparisonStarted_ = false;
};

// --- User events over every control of the three pages ------------------------
// Each does what the same gesture does on the window; a control of the
// catalogue page goes to its own event (core/events.h). They throw
// ActionError for what the window cannot do, NumberError where a handler of
// the catalogue fails, CompareError and StoreError for a change of the
// comparison or of the own gearboxes that is refused.

// True for the controls of any page that can take the keyboard focus.
bool CanTakeFocusInWindow(std::string_view name);
// The error box's text for an event that failed: a handler's message as the
// error box words it (ErrorBoxText), the comparison's and the store's as they are.
std::string ErrorBoxMessage(const MessageError &error);
void TypeText(Window &window, std::string_view name, std::string_view text);
void PickItem(Window &window, std::string_view name, std::string_view item);
void ClickControl(Window &window, std::string_view name);
void SelectItem(Window &window, std::string_view name, int index);
void MoveFocus(Window &window, std::string_view name);
void ShowPage(Window &window, std::string_view pageControl, std::string_view tab);
void ChangeSeparator(Window &window, char separator);

// Opens a result of the finder (an index into its matches) in the catalogue:
// a pick of its category, when another is chosen, and of its table's entry.
// Returns the grid row that holds it, or -1.
int OpenFound(Window &window, int result);
// Lists the relatives of a result of the finder in place of its results
// (FindSession::ShowRelatives).
void ShowRelatives(Window &window, int result);
// Adds to the comparison results of the finder (`Find_Results`, indexes
// into its matches) or grid rows (`G`, rows of the table on show), all at
// once: the rows the user selected. Refuses the lot when one is not there.
void AddToComparison(Window &window, std::string_view from, const std::vector<int> &indexes);
// Adds the gearboxes of grid rows to the comparison (a selection of the grid).
void AddGridRowsToComparison(Window &window, const std::vector<int> &rows);

// The comparison's set as texts that name each of its gearboxes again, for a
// link to the view: "JB3 020" for an index, "JB3 020;D;7" for the row of
// group D of table 7 (either may be blank), "yours;Name" for an own gearbox.
std::vector<std::string> ComparisonTexts(const Window &window);
// Makes the comparison the set such texts name, in their order, in place of
// the set shown. An own gearbox the store does not hold is listed as
// missing, as one gone from the store is; a table outside the catalogue is
// not followed. Throws CompareError, once the others are in the set, for a
// text that names no gearbox of the catalogue (the first is named), and as
// an addition does for what does not fit.
void CompareNamed(Window &window, const std::vector<std::string> &texts);

// Keeps a new gearbox of the user's own from the texts of the "New gearbox"
// dialog (OwnGearboxOf), chooses it and adds it to the comparison. Throws
// StoreError when it cannot be kept (the store as it was), CompareError when
// the set has no room for it (it is kept all the same).
void AddOwnGearbox(Window &window, const OwnGearboxTexts &texts);
// Adds every gearbox of an exported file's text to the user's own, or none;
// returns how many. Throws StoreError, with the store as it was.
std::size_t ImportOwnGearboxes(Window &window, std::string_view text, const std::string &where);

// "Rank the catalogue" in two halves, for a window that ranks away from its
// event loop: the request for the engine and car as they are (throws
// perform::InputError), and its result when it comes (false when a newer
// request superseded it). The click on Button_Rank does both at once.
perform::RankRequest RequestRanking(Window &window);
bool FinishRanking(Window &window, std::uint64_t id, std::vector<perform::Ranked> rows);
// Chooses rows of the ranking (indexes into its rows, best first), as a
// selection of its table does; "Add to comparison" adds them.
void ChooseRankedRows(Window &window, const std::vector<std::size_t> &rows);

} // namespace drivolan
