/*
 * Turns a gesture, given as a control name and a value, into a change of the form followed by the
 * handler that belongs to it. A gesture that does not fit is refused with ActionError before the
 * form is touched. Where the control takes the focus, that is set before the handler runs, because
 * loading a table reads the focus to decide whether to fill in the default tyre sizes. An error
 * thrown by a handler passes to the caller, with the new focus and value left in place.
 */
#include "core/events.h"

#include <algorithm>

namespace drivolan {
namespace {

// The position of the name is cast straight to the enum, so a name table must list its names in
// the order of the enumerators, counted from 0.
template <typename Enum, typename Names>
std::optional<Enum> findName(const Names &names, std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return std::nullopt;
    return static_cast<Enum>(it - names.begin());
}

// Since it never returns, callers may dereference their optional or pointer right after the check.
[[noreturn]] void refuse(std::string message) {
    throw ActionError(message);
}

} // namespace

std::optional<Combo> FindCombo(std::string_view name) {
    return findName<Combo>(kComboNames, name);
}

std::optional<Radio> FindRadio(std::string_view name) {
    return findName<Radio>(kRadioNames, name);
}

const CaptionPanel *FindCaptionPanel(std::string_view name) {
    for (const CaptionPanel &panel : kCaptionPanels)
        if (panel.name == name)
            return &panel;
    return nullptr;
}

bool CanTakeFocus(std::string_view name) {
    const auto in = [name](const auto &names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    return in(kComboNames) || in(kCheckNames) || in(kButtonNames) || in(kRadioNames) ||
           in(kTyreFieldNames) || name == kListBox || name == kGrid || name == kPageControl1 ||
           name == kPageControl2;
}

// The category and entry lists decide which table is loaded; the other boxes only feed the
// calculation, so the loaded table stays.
void ComboChange(TForm_Main &form, Combo c) {
    switch (c) {
    case Combo::Vehicle_Gearbox:
        return form.ComboBox_Vehicle_GearboxChange();
    case Combo::Models:
        return form.ComboBox_Models_Select();
    default:
        return form.Calculate_All();
    }
}

// The text is not compared with the list. An entry text that matches nothing keeps the table on
// show and still recalculates.
void TypeText(TForm_Main &form, std::string_view name, std::string_view text) {
    const auto c = FindCombo(name);
    if (!c)
        refuse("'" + std::string(name) + "' is not an editable combo box");
    form.focus = name;
    form.combo(*c).Text = text;
    ComboChange(form, *c);
}

void PickItem(TForm_Main &form, std::string_view name, std::string_view item) {
    const auto c = FindCombo(name);
    if (!c)
        refuse("'" + std::string(name) + "' is not a combo box");
    const auto &items = form.combo(*c).Items;
    if (std::find(items.begin(), items.end(), item) == items.end())
        refuse("'" + std::string(name) + "' does not list the item '" + std::string(item) + "'");
    form.focus = name;
    form.combo(*c).Text = item;
    // Picking an rpm value therefore reloads the table and returns to the gear pages before the
    // recalculation, while typing one only recalculates.
    if (*c == Combo::rpm)
        form.ComboBox_Models_Select();
    ComboChange(form, *c);
}

void ClickControl(TForm_Main &form, std::string_view name) {
    if (const auto b = findName<Button>(kButtonNames, name)) {
        form.focus = name;
        return form.ButtonClick(*b);
    }
    if (const auto c = findName<Check>(kCheckNames, name)) {
        form.focus = name;
        const bool checked =
            *c == Check::Grid ? form.CheckBox_Grid : form.CheckBox_Default_Tire_Size;
        return form.SetChecked(*c, !checked);
    }
    // A panel click leaves the focus alone. If it is still on the entry list, the reload that
    // follows may restore the default tyre sizes, which selecting the same item in the radio group
    // would not do.
    if (const CaptionPanel *panel = FindCaptionPanel(name))
        return form.CaptionPanelClick(*panel);
    if (name == kPanelGrid)
        return form.Panel_GridClick();
    refuse("'" + std::string(name) + "' cannot be clicked");
}

void SelectItem(TForm_Main &form, std::string_view name, int index) {
    if (const auto r = FindRadio(name)) {
        if (index < 0 || index >= form.radio(*r).Count)
            refuse("'" + std::string(name) + "' has no item " + std::to_string(index));
        form.focus = name;
        return form.SetItemIndex(*r, index);
    }
    if (name == kListBox) {
        if (index < 0 || index >= static_cast<int>(kGearboxListItems.size()))
            refuse("'" + std::string(name) + "' has no item " + std::to_string(index));
        form.focus = name;
        // Unlike a radio group, the list runs its handler even when the index stays the same.
        form.ListBox_Select_Gearbox = index;
        return form.Gearbox_Select();
    }
    refuse("'" + std::string(name) + "' is neither a radio group nor the gearbox list");
}

// The move has a delayed effect: with the focus on the category or entry list, the next table load
// may overwrite the tyre sizes.
void MoveFocus(TForm_Main &form, std::string_view name) {
    if (!CanTakeFocus(name))
        refuse("'" + std::string(name) + "' cannot take the keyboard focus");
    form.focus = name;
}

void ShowPage(TForm_Main &form, std::string_view pageControl, std::string_view tab) {
    // Stays null unless the tab belongs to the named page control, so a mismatched pair is refused
    // with focus and pages unchanged.
    std::string *shown = nullptr;
    if (pageControl == kPageControl1 &&
        (tab == kTabGearboxes || tab == kTabFindGearbox || tab == kTabAbout))
        shown = &form.PageControl1;
    else if (pageControl == kPageControl2 && (tab == kTabGearRatios || tab == kTabLubricants ||
                                              tab == kTabGearChart || tab == kTabPerformance))
        shown = &form.PageControl2;
    if (!shown)
        refuse("'" + std::string(tab) + "' is not a page that '" + std::string(pageControl) +
               "' can show");
    form.focus = pageControl;
    *shown = tab;
}

bool IsUsableSeparator(char separator) {
    // As unsigned values, bytes from 0x80 up lie above the 0x7F bound and are refused whether or
    // not char is signed; control characters fail the lower bound.
    const auto c = static_cast<unsigned char>(separator);
    return c > ' ' && c < 0x7F && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' &&
           c != 'E';
}

// Nothing is recalculated here, so texts already written keep the old separator until a handler
// writes them again.
void ChangeSeparator(TForm_Main &form, char separator) {
    if (!IsUsableSeparator(separator))
        refuse("'" + std::string(1, separator) + "' cannot serve as a decimal separator");
    form.DecimalSeparator = separator;
}

} // namespace drivolan
