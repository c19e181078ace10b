// A started window for the fuzzers that drive the whole window. Starting a
// window fills all 41 tables, which costs far more than most inputs do; so one
// window is started per process, and before each input a second one is given
// every piece of its state that a user action can change. The built-in tables
// of the second window are its own, filled once; the fuzzers compare them with
// those of the pristine one.
#pragma once

#include <cstring>

#include "calc/number.h"
#include "core/form.h"

namespace drivolan::fuzz {

class StartedWindow {
public:
    StartedWindow() {
        pristine_.FormCreate();
        pristine_.FormShow();
        window_.FormCreate();
    }

    // The window as after start-up and first show.
    TForm_Main &fresh() {
        TForm_Main &w = window_;
        const TForm_Main &p = pristine_;
        w.combos = p.combos;
        w.radios = p.radios;
        w.CheckBox_Default_Tire_Size = p.CheckBox_Default_Tire_Size;
        w.CheckBox_Grid = p.CheckBox_Grid;
        w.Label_Gearbox_Model = p.Label_Gearbox_Model;
        w.Label_Lubricant_Capacity = p.Label_Lubricant_Capacity;
        w.tyreFields = p.tyreFields;
        w.PageControl1 = p.PageControl1;
        w.PageControl2 = p.PageControl2;
        w.ListBox_Select_Gearbox = p.ListBox_Select_Gearbox;
        w.pictureVisible = p.pictureVisible;
        w.colors = p.colors;
        w.focus = p.focus;
        w.DecimalSeparator = p.DecimalSeparator;
        w.desktopButtonFace = p.desktopButtonFace;
        w.desktopWindowText = p.desktopWindowText;
        w.closed = p.closed;
        w.G = p.G;
        w.Gear_View = p.Gear_View;
        return w;
    }

    const TForm_Main &pristine() const { return pristine_; }

    // True when the working window's built-in tables read as after start-up.
    bool tablesUnchanged() const { return window_.Gear_Tables() == pristine_.Gear_Tables(); }

private:
    TForm_Main pristine_;
    TForm_Main window_;
};

// True for the three messages that a handler may fail with, the first naming
// the whole text of one of the boxes that hold numbers. what() is a C string,
// so a text with a NUL byte is compared up to it.
inline bool IsHandlerMessage(const TForm_Main &form, const char *what) {
    if (what == kInvalidOperation || what == kDivisionByZero)
        return true;
    for (const Combo c : {Combo::Width, Combo::Profile, Combo::Wheel, Combo::Width_2,
                          Combo::Profile_2, Combo::Wheel_2, Combo::rpm})
        if (std::strcmp(what, NotANumberMessage(form.text(c)).c_str()) == 0)
            return true;
    return false;
}

} // namespace drivolan::fuzz
