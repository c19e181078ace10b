// The main window without any window system: the control state, the shared
// built-in tables (read-only), the view buffer, the result grid and every
// handler. A window is a plain value: copying one copies its state.
//
// Values live in the controls as texts and are converted at each use. Handlers
// follow the event rules of the controls themselves: setting a radio group's
// item index runs its click action when the index changes, setting a check
// box's state runs its click action when the state changes, and setting a
// combo box's text from code runs nothing. A handler that meets a text that is
// not a number throws NumberError; what it wrote before stays.
//
// The same object serves the command line, the tests and the Qt window, which
// only binds widgets to this state and calls these handlers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "catalogue/catalogue.h"
#include "core/controls.h"
#include "core/entries.h"
#include "stores/stores.h"

namespace drivolan {

struct ComboBox {
    std::string Text;
    std::vector<std::string> Items;
};

struct RadioGroup {
    int ItemIndex = 0;
    int Count = 0;
};

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

struct Colors {
    Rgb skin = 0;      // backgrounds of the bar, group boxes, radio groups and caption panels
    Rgb grid_skin = 0; // end colour of the fixed cells' gradient (it starts at white)
    Rgb skin_text = 0; // text of the two bands and of what takes its font from them
    bool operator==(const Colors &) const = default;
};

class TForm_Main {
public:
    // The controls take their values of window creation; nothing runs yet.
    TForm_Main();

    // --- Controls -----------------------------------------------------------
    std::array<ComboBox, kComboCount> combos;
    std::array<RadioGroup, kRadioCount> radios;
    bool CheckBox_Default_Tire_Size = true;
    bool CheckBox_Grid = false;
    std::string Label_Gearbox_Model = "Gearbox Model:";
    std::string Label_Lubricant_Capacity = "Lubricant Capacity:";
    TyreFields tyreFields;
    std::string PageControl1{kTabGearboxes};
    std::string PageControl2{kTabGearRatios};
    int ListBox_Select_Gearbox = -1;
    std::array<bool, kPictureNames.size()> pictureVisible{};
    Colors colors;
    // The control that holds the keyboard focus; empty for none.
    std::string focus;
    // The decimal separator of the user's regional settings.
    char DecimalSeparator = '.';
    // The desktop's button-face and window-text colours, for the Windows scheme.
    Rgb desktopButtonFace = 0xF0F0F0;
    Rgb desktopWindowText = 0x000000;
    // Set by "Exit": the window is closed.
    bool closed = false;
    // The table the grid shows (TableKey), loaded by the entry list; -1 before any.
    int tableOnShow = -1;

    // --- Stores ---------------------------------------------------------------
    Grid G;
    ViewBuffer Gear_View;
    const GearTables &Gear_Tables() const { return *tables_; }

    ComboBox &combo(Combo c) { return combos[static_cast<int>(c)]; }
    const ComboBox &combo(Combo c) const { return combos[static_cast<int>(c)]; }
    const std::string &text(Combo c) const { return combo(c).Text; }
    RadioGroup &radio(Radio r) { return radios[static_cast<int>(r)]; }
    int itemIndex(Radio r) const { return radios[static_cast<int>(r)].ItemIndex; }
    // The one visible identification picture, or -1.
    int visiblePicture() const;

    // --- Event rules ------------------------------------------------------------
    // Sets a radio group's item index; its click action runs when it changes.
    void SetItemIndex(Radio r, int index);
    // Sets a check box's state; its click action runs when it changes.
    void SetChecked(Check c, bool checked);
    // The click action of a radio group and of a check box.
    void RadioClick(Radio r);
    void CheckClick(Check c);

    // --- Start-up and selection pipeline ----------------------------------------
    void FormCreate();
    // The window is first shown: the focus goes to the first control that can take it.
    void FormShow();
    void ComboBox_Vehicle_GearboxChange();
    void Append_Models();
    void Append_Gearboxes();
    void Append_Specific_Models();
    void Append_Sport_Models();
    void ComboBox_Models_Select();
    void Gearbox(GearString GBox, std::string_view GIndex, std::string_view GCapacity, int N, int W,
                 int P, int D, int T);
    void Calculate_All();

    // --- Grid layout ----------------------------------------------------------
    void Columns();
    void ClearEnd(int YE);
    void Clear_Speed();

    // --- Calculation steps ----------------------------------------------------
    void TiresSize();
    void TiresAndRPM();
    void GearRatios();
    void Calculate();
    void SetTiresSize(int TireWidth, int TireProfile, int TireWheel);

    // --- Commands and display options -----------------------------------------
    void BitBtn_ABClick();
    void BitBtn_BAClick();
    void BitBtn_Default_Tire_SizeClick();
    void BitBtn_CalculateClick();
    void BitBtn_ClearClick();
    void BitBtn_AboutClick();
    void BitBtn_ExitClick();
    void ButtonClick(Button b);
    void CaptionPanelClick(const CaptionPanel &panel);
    void Panel_GridClick();
    void Set_Skin();
    void Set_Colors(Rgb SkinColor, Rgb GridSkinColor, Rgb SkinTextColor);
    void Set_Grid();
    void Gearbox_Select();

private:
    void fillCategory(const Category &category);
    void showGearPages();
    TyreTexts tyreA() const;
    TyreTexts tyreB() const;

    // The built-in catalogue, shared read-only by every window.
    const GearTables *tables_ = &BuiltInCatalogue();
};

} // namespace drivolan
