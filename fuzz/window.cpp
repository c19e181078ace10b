// Arbitrary sequences of user actions on the started window, decoded from the
// fuzzer's bytes: texts typed into every box, items picked, radio and list
// items selected, buttons, check boxes and caption panels clicked, the focus
// moved, pages shown and the separator changed; on the Find and Compare
// pages, their fields typed, their lists picked, results opened and added to
// the comparison, its rows chosen, moved and removed; on the Performance page,
// its fields typed, "Rank by" and the saved engines and cars picked, its
// buttons clicked but for "Rank the catalogue" (a ranking takes too long for
// one input; the replay and the tests rank). Every action either runs to its
// end, fails with one of the three number messages or a message of the
// comparison or the Performance page, or is refused as an action the window
// cannot perform. After each action the window must be in a
// state that some sequence of whole table loads explains: the grid shows the
// rows of one entry's table under its label, with its headers and column
// widths as after start-up; and the built-in tables never change.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/window.h"
#include "calc/number.h"
#include "compare/set.h"
#include "core/events.h"
#include "core/form.h"
#include "started_window.h"

namespace {

using namespace drivolan;

[[noreturn]] void fault(const char *what, std::string_view detail = {}) {
    std::fprintf(stderr, "%s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

fuzz::StartedWindow &started() {
    static fuzz::StartedWindow window;
    return window;
}

// The fuzzer's bytes as a stream of choices; zeros once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    template <typename List> const auto &pick(const List &list) {
        return list[next() % list.size()];
    }
    // A text: a length byte and that many bytes, or one byte repeated up to
    // about 100,000 times.
    std::string text() {
        const std::uint8_t length = next();
        if (length >= 200) {
            const char c = static_cast<char>(next());
            return std::string(static_cast<std::size_t>(length - 199) * 1800, c);
        }
        const std::size_t n = std::min<std::size_t>(length, size_ - std::min(at_, size_));
        std::string out(reinterpret_cast<const char *>(data_) + at_, n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Texts that people type often and that reach the interesting paths.
constexpr std::array<std::string_view, 24> kTypical = {
    "",    " ",   "-",   "+",    ".",   ",",  "1e",  "1e30", "1e5000", "-0",   "0",     "nan",
    "inf", "3,5", "3.5", " 12 ", "1 2", "\t", "195", "50",   "15",     "3000", "1e-30", "-195"};

// Controls that a click, a focus move or a page switch may name, including
// some that refuse the action.
std::vector<std::string_view> clickable() {
    std::vector<std::string_view> names(kButtonNames.begin(), kButtonNames.end());
    names.insert(names.end(), kCheckNames.begin(), kCheckNames.end());
    for (const CaptionPanel &panel : kCaptionPanels)
        names.push_back(panel.name);
    names.push_back(kPanelGrid);
    names.push_back("Label_Gearbox_Model");
    return names;
}

std::vector<std::string_view> focusable() {
    std::vector<std::string_view> names(kComboNames.begin(), kComboNames.end());
    names.insert(names.end(), kCheckNames.begin(), kCheckNames.end());
    names.insert(names.end(), kButtonNames.begin(), kButtonNames.end());
    names.insert(names.end(), kRadioNames.begin(), kRadioNames.end());
    names.insert(names.end(), kTyreFieldNames.begin(), kTyreFieldNames.end());
    for (const std::string_view name :
         {kListBox, kGrid, kPageControl1, kPageControl2, kPanelGrid, std::string_view("Panel_cm")})
        names.push_back(name);
    return names;
}

constexpr std::array<std::string_view, 2> kPageControls = {kPageControl1, kPageControl2};
constexpr std::array<std::string_view, 7> kTabs = {kTabGearboxes,  kTabAbout,       kTabGearRatios,
                                                   kTabLubricants, kTabFindGearbox, kTabGearChart,
                                                   kTabPerformance};

// The controls of the Find and Compare pages, with some that refuse.
constexpr std::array<std::string_view, 12> kPageClicks = {
    kFindTyreWear, kFullLines, kCompareUp,    kCompareDown, kCompareRemove, kCompareClear,
    kOwnAdd,       kOwnDelete, kStoreNewFile, kFindResults, kCompareList,   "Find_Status"};
constexpr std::array<std::string_view, 12> kPageLists = {
    "Find_Gears",    "Find_Family",   "Find_Speed_Source", "Find_Rpm_Step",
    kFindUnit,       kOwnGearboxes,   kRoadSpeeds,         kSpeedoTolerance,
    kCircumferenceA, kCircumferenceB, kOdometerDistance,   kShiftSpeeds};
constexpr std::array<std::string_view, 16> kPageItems = {
    "any", "4",    "6", "JB3", "speedometer", "GPS",  "as typed",        "50",
    "mph", "km/h", "7", "x",   "1790",        "70.5", "1=5500 2nd=6000", "2=99999"};

// Texts for the Performance page's fields.
constexpr std::array<std::string_view, 12> kPerformTexts = {"1000:80,3000:130,6000:100",
                                                            "1000:80",
                                                            "3000:1,1000:2",
                                                            "55",
                                                            "5500",
                                                            "1000",
                                                            "0.65",
                                                            "195/50 R15",
                                                            "JB3",
                                                            "5",
                                                            "top-speed",
                                                            "0-100 km/h"};
// The Performance page's buttons (not Button_Rank) and some that refuse.
constexpr std::array<std::string_view, 8> kPerformClicks = {
    kPerformAddRanked, kPerformSaveEngine, kPerformDeleteEngine, kPerformSaveCar,
    kPerformDeleteCar, kPerformMore,       kPerformCopyRanking,  kPerformRanking};

// Performs one action of the Performance page decoded from the bytes.
void actOnPerform(Window &window, Bytes &in) {
    const auto &fields = perform::Fields();
    const std::string_view field = fields[in.next() % fields.size()].control;
    switch (in.next() % 5) {
    case 0:
        return TypeText(window, field, in.text());
    case 1:
        return TypeText(window, field, in.pick(kPerformTexts));
    case 2:
        return PickItem(window, field, in.pick(kPerformTexts));
    case 3:
        return ClickControl(window, in.pick(kPerformClicks));
    default:
        return SelectItem(window, kPerformRanking, static_cast<int>(in.next() % 4) - 1);
    }
}

// Performs one action of the Find or Compare page decoded from the bytes.
void actOnPages(Window &window, Bytes &in) {
    switch (in.next() % 9) {
    case 0:
        return TypeText(window, in.pick(kFindEdits).name, in.text());
    case 1:
        return TypeText(window, in.pick(kFindEdits).name, in.pick(kTypical));
    case 2:
        return PickItem(window, in.pick(kPageLists), in.pick(kPageItems));
    case 3:
        return TypeText(window, in.pick(kPageLists), in.pick(kTypical));
    case 4:
        return ClickControl(window, in.pick(kPageClicks));
    case 5:
        return SelectItem(window, in.pick(kPageClicks), static_cast<int>(in.next() % 12) - 1);
    case 6:
        if (in.next() % 2)
            OpenFound(window, static_cast<int>(in.next() % 6) - 1);
        else
            ShowRelatives(window, static_cast<int>(in.next() % 6) - 1);
        return;
    case 7:
        return actOnPerform(window, in);
    default: {
        // One to three results or grid rows at once, some perhaps not there.
        const std::string_view from = in.next() % 2 ? kGrid : kFindResults;
        std::vector<int> indexes(1 + in.next() % 3);
        for (int &index : indexes)
            index = static_cast<int>(in.next() % 40) - 1;
        return AddToComparison(window, from, indexes);
    }
    }
}

// Performs one action decoded from the bytes, on any page of the window.
void act(Window &window, Bytes &in) {
    static const std::vector<std::string_view> clicks = clickable();
    static const std::vector<std::string_view> focuses = focusable();
    TForm_Main &form = window.catalogue;
    switch (in.next() % 11) {
    case 0:
        return TypeText(window, in.pick(kComboNames), in.text());
    case 1:
        return TypeText(window, in.pick(kComboNames), in.pick(kTypical));
    case 2: { // a list entry or a category typed in full, into either list
        const std::uint8_t which = in.next();
        const std::string_view text =
            which % 2 ? in.pick(kEntries).listEntry : in.pick(kCategories).text;
        return TypeText(window, kComboNames[which % 4 < 2 ? 1 : 0], text);
    }
    case 3: {
        const Combo c = static_cast<Combo>(in.next() % kComboCount);
        const auto &items = form.combo(c).Items;
        const std::uint8_t item = in.next();
        // An index past the list picks a text it does not hold.
        const std::string text = item < items.size() ? items[item] : in.text();
        return PickItem(window, kComboNames[static_cast<int>(c)], text);
    }
    case 4:
        return SelectItem(window, in.pick(kRadioNames), static_cast<int>(in.next() % 18) - 1);
    case 5:
        return SelectItem(window, kListBox, static_cast<int>(in.next() % 28) - 1);
    case 6:
        return ClickControl(window, in.pick(clicks));
    case 7:
        return MoveFocus(window, in.pick(focuses));
    case 8: {
        const std::string_view control = in.pick(kPageControls);
        return ShowPage(window, control, in.pick(kTabs));
    }
    case 9:
        return actOnPages(window, in);
    default:
        return ChangeSeparator(window, static_cast<char>(in.next()));
    }
}

const Entry &loadedEntry(const TForm_Main &form) {
    for (const Entry &entry : kEntries)
        if (form.G.at(0, 0) == entry.GIndex)
            return entry;
    fault("cell (0, 0) names no entry:", form.G.at(0, 0));
}

void checkState(const TForm_Main &form) {
    const TForm_Main &start = started().pristine();
    const Grid &G = form.G;
    const Entry &entry = loadedEntry(form);
    if (G.RowCount != entry.N + 2)
        fault("RowCount is not the rows of the loaded table + 2:", entry.GIndex);
    const std::string label = std::string(entry.T == 1 ? "Gearbox Model: " : "Vehicle: ") +
                              std::string(entry.GIndex) + ",   Indexes: " + std::to_string(entry.N);
    const std::string capacity =
        entry.T == 1 ? "Lubricant Capacity: " + std::string(entry.GCapacity) + " l" : "";
    if (form.Label_Gearbox_Model != label || form.Label_Lubricant_Capacity != capacity)
        fault("labels do not match the loaded table:", form.Label_Gearbox_Model);

    for (int row = 0; row < 2; ++row)
        for (int c = row == 0 ? 1 : 0; c < Grid::kColumns; ++c)
            if (G.at(c, row) != start.G.at(c, row))
                fault("a header cell changed:", G.at(c, row));
    if (G.ColWidths != start.G.ColWidths)
        fault("column widths changed");
    if (G.GridLineWidth != (form.CheckBox_Grid ? 1 : 0))
        fault("grid line width does not follow its check box");

    // The group and index columns hold the table's rows, in some order, and
    // nothing below them.
    const GearString &table = start.Gear_Tables()[static_cast<std::size_t>(entry.table)];
    std::vector<std::pair<std::string, std::string>> shown;
    std::vector<std::pair<std::string, std::string>> stored;
    for (int r = 1; r <= entry.N; ++r) {
        shown.emplace_back(G.at(0, r + 1), G.at(1, r + 1));
        stored.emplace_back(table.at(0, r), table.at(1, r));
    }
    std::sort(shown.begin(), shown.end());
    std::sort(stored.begin(), stored.end());
    if (shown != stored)
        fault("the index columns are not the loaded table's rows:", entry.GIndex);
    for (int row = entry.N + 2; row < Grid::kRows; ++row)
        if (!G.at(0, row).empty() || !G.at(1, row).empty())
            fault("an index cell below the table is not empty:", G.at(1, row));

    for (const RadioGroup &radio : form.radios)
        if (radio.ItemIndex < 0 || radio.ItemIndex >= radio.Count)
            fault("a radio group's item index is out of range");
    if (!form.focus.empty() && !CanTakeFocusInWindow(form.focus))
        fault("the focus is on a control that cannot take it:", form.focus);
}

// The Find and Compare pages: a chosen row that the lists hold, at most
// eight gearboxes compared, each once, a tolerance within its range.
void checkPages(const Window &window) {
    const find::FindSession &find = window.find;
    if (find.current() < -1 || find.current() >= static_cast<int>(find.matches().size()) ||
        (find.current() == -1) != find.matches().empty())
        fault("the chosen result is not one of the results");
    const CompareSession &compare = window.compare;
    const auto &items = compare.set().items();
    if (items.size() > kMaxCompared)
        fault("more than eight gearboxes compared");
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[i] == items[j])
                fault("a gearbox compared twice:", items[i].name);
    if (compare.current() < -1 || compare.current() >= static_cast<int>(items.size()))
        fault("the chosen row of the comparison is not one of its rows");
    if (!(compare.tolerance() >= 0 && compare.tolerance() <= kMaxSpeedoTolerance))
        fault("the tolerance is out of its range");
    // The Performance page shows the comparison set's gearboxes, each with
    // its figures or why there are none, and chooses only rows it ranked.
    const perform::PerformSession &perform = window.perform;
    if (perform.gearboxes() != ResolveSet(compare.set(), compare.ownGearboxes()))
        fault("the Performance page does not show the comparison set's gearboxes");
    if (perform.figures().size() != perform.gearboxes().size())
        fault("the Performance page's figures are not one per gearbox");
    for (const perform::BoxFigures &f : perform.figures())
        if (!f.report && f.problem.empty())
            fault("a gearbox without figures and without a reason:", f.name);
    for (const std::size_t r : perform.chosenRanked())
        if (r >= perform.ranked().size())
            fault("a chosen row of the ranking that it does not hold");
}

} // namespace

// The state checks find the loaded entry by its label, so no two may share one.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    for (const Entry &a : kEntries)
        for (const Entry &b : kEntries)
            if (&a != &b && a.GIndex == b.GIndex)
                fault("two entries share the label", a.GIndex);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Window &window = started().freshWindow();
    const TForm_Main &form = window.catalogue;
    Bytes in(data, size);
    while (!in.empty() && !form.closed) {
        try {
            act(window, in);
        } catch (const NumberError &e) {
            if (!fuzz::IsHandlerMessage(form, e.what()))
                fault("unexpected error message:", e.what());
        } catch (const CompareError &e) {
            if (!fuzz::IsErrorLine(form, e.message()))
                fault("unexpected message of the comparison:", e.what());
        } catch (const perform::InputError &e) {
            if (!fuzz::IsErrorLine(form, e.message()))
                fault("unexpected message of the Performance page:", e.what());
        } catch (const StoreError &e) {
            if (!fuzz::IsErrorLine(form, e.message()))
                fault("unexpected message of a store:", e.what());
        } catch (const ActionError &) {
            // An action the window cannot perform: refused before anything ran.
        }
        checkState(form);
        checkPages(window);
    }
    return 0;
}
