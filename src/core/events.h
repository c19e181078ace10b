// User events as a person makes them on the window: typing into a box,
// picking an item, clicking, selecting a radio item or a list item, moving
// the focus and switching pages. Each moves the keyboard focus as the window
// would and then runs the handlers that the event rules call for. The replay
// of the command line and the Qt window both go through these functions, so
// that the same gesture has the same effect everywhere.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/form.h"
#include "stores/message_error.h"

namespace drivolan {

// An action that the window cannot perform: an unknown control, an item that
// a list does not hold, an index out of range, a page the user cannot reach.
class ActionError : public MessageError {
public:
    using MessageError::MessageError;
};

std::optional<Combo> FindCombo(std::string_view name);
std::optional<Radio> FindRadio(std::string_view name);
const CaptionPanel *FindCaptionPanel(std::string_view name);
// True for controls that can take the keyboard focus.
bool CanTakeFocus(std::string_view name);

// The text of an editable combo box is edited to `text`: its change action runs once.
void TypeText(TForm_Main &form, std::string_view name, std::string_view text);
// An item of a combo box's list is picked: its click action (only `rpm` has
// one) and then its change action run; a failing click action ends the event.
void PickItem(TForm_Main &form, std::string_view name, std::string_view item);
// A button, check box or caption panel (including `Panel_Grid`) is clicked.
void ClickControl(TForm_Main &form, std::string_view name);
// A radio group's item or an item of the identification list is selected.
void SelectItem(TForm_Main &form, std::string_view name, int index);
// The focus moves to a control; nothing runs.
void MoveFocus(TForm_Main &form, std::string_view name);
// The user shows a page of a page control; the focus moves to the page control.
void ShowPage(TForm_Main &form, std::string_view pageControl, std::string_view tab);
// The desktop announces a new decimal separator; only digits, signs, exponent
// letters and blanks are refused, since a number could not be read with them.
void ChangeSeparator(TForm_Main &form, char separator);
bool IsUsableSeparator(char separator);

// The change and click actions of each combo box.
void ComboChange(TForm_Main &form, Combo c);

} // namespace drivolan
