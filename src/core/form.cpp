/*
 * Runs the window's logic on plain state: handlers read the control texts and rewrite the grid,
 * labels and tyre fields. A chosen category refills the entry list, the chosen entry loads its
 * table into the grid and the view buffer, and the calculation steps then work on those stores.
 * FormCreate has to follow construction, which sets values but loads no table. Code that writes a
 * combo text must start the recalculation itself, whereas the setters of radio groups and check
 * boxes run the click action. The focus counts as input, because it decides whether a load
 * replaces the tyre sizes.
 */
#include "core/form.h"

#include "order/order.h"

namespace drivolan {
namespace {

// The sign of the step picks the end test, and the last value is included when a step lands on it:
// 125 to 315 by 10 gives 20 items, 8000 down to 650 by 50 gives 148. A step of 0 would never end
// when first is not below last.
std::vector<std::string> numberItems(int first, int last, int step) {
    std::vector<std::string> items;
    for (int value = first; step > 0 ? value <= last : value >= last; value += step)
        items.push_back(std::to_string(value));
    return items;
}

} // namespace

TForm_Main::TForm_Main() {
    combo(Combo::Vehicle_Gearbox).Text = kCategories[0].text;
    for (const Category &category : kCategories)
        combo(Combo::Vehicle_Gearbox).Items.emplace_back(category.text);
    for (const Combo c : {Combo::Width, Combo::Width_2}) {
        combo(c).Items = numberItems(125, 315, 10);
        combo(c).Text = "195";
    }
    for (const Combo c : {Combo::Profile, Combo::Profile_2}) {
        combo(c).Items = numberItems(15, 90, 5);
        combo(c).Text = "50";
    }
    for (const Combo c : {Combo::Wheel, Combo::Wheel_2}) {
        combo(c).Items = numberItems(12, 20, 1);
        combo(c).Text = "15";
    }
    combo(Combo::rpm).Items = numberItems(8000, 650, -50);
    combo(Combo::rpm).Text = "3000";
    for (int r = 0; r < kRadioCount; ++r)
        radios[r] = {0, kRadioItemCounts[r]};
    // Written directly rather than through SetItemIndex, whose click action would start the
    // pipeline before the entry list is filled.
    radio(Radio::Sort).ItemIndex = 1;
}

int TForm_Main::visiblePicture() const {
    for (std::size_t i = 0; i < pictureVisible.size(); ++i)
        if (pictureVisible[i])
            return static_cast<int>(i);
    return -1;
}

// --- Event rules --------------------------------------------------------------

void TForm_Main::SetItemIndex(Radio r, int index) {
    // Stopping on an equal index keeps the click action to real changes. The index is not checked
    // against Count here; SelectItem does that for user input.
    if (radio(r).ItemIndex == index)
        return;
    radio(r).ItemIndex = index;
    RadioClick(r);
}

// Sort order and the AD choice are applied while a table is loaded, so a change there needs the
// whole selection again; the skin touches only colours.
void TForm_Main::RadioClick(Radio r) {
    if (r == Radio::Skin)
        Set_Skin();
    else
        ComboBox_Models_Select();
}

void TForm_Main::SetChecked(Check c, bool checked) {
    bool &state = c == Check::Grid ? CheckBox_Grid : CheckBox_Default_Tire_Size;
    if (state == checked)
        return;
    state = checked;
    CheckClick(c);
}

void TForm_Main::CheckClick(Check c) {
    // Only the grid-line box has a click action.
    if (c == Check::Grid)
        Set_Grid();
}

// --- Start-up and selection pipeline ------------------------------------------

void TForm_Main::FormCreate() {
    Columns();
    Set_Grid();
    Set_Skin();
    // The category step without its pipeline run.
    for (const Category &category : kCategories)
        if (text(Combo::Vehicle_Gearbox) == category.text)
            fillCategory(category);
    // Set before Gearbox_Select, which derives the visible picture from this index.
    ListBox_Select_Gearbox = 6;
    Gearbox_Select();
    ComboBox_Models_Select();
}

void TForm_Main::FormShow() {
    if (focus.empty())
        focus = kPageControl1;
}

// Setting the text runs nothing, so the caller has to run ComboBox_Models_Select afterwards to
// load the default entry.
void TForm_Main::fillCategory(const Category &category) {
    ComboBox &models = combo(Combo::Models);
    models.Text = category.defaultEntry;
    models.Items.clear();
    for (const Entry &entry : category.entries)
        models.Items.emplace_back(entry.listEntry);
}

void TForm_Main::Append_Models() {
    fillCategory(kCategories[0]);
}
void TForm_Main::Append_Gearboxes() {
    fillCategory(kCategories[1]);
}
void TForm_Main::Append_Specific_Models() {
    fillCategory(kCategories[2]);
}
void TForm_Main::Append_Sport_Models() {
    fillCategory(kCategories[3]);
}

// A typed text that names no category leaves the entry list as it was, and the current entry is
// selected again.
void TForm_Main::ComboBox_Vehicle_GearboxChange() {
    const std::string &category = text(Combo::Vehicle_Gearbox);
    if (category == kCategories[0].text)
        Append_Models();
    if (category == kCategories[1].text)
        Append_Gearboxes();
    if (category == kCategories[2].text)
        Append_Specific_Models();
    if (category == kCategories[3].text)
        Append_Sport_Models();
    ComboBox_Models_Select();
}

void TForm_Main::ComboBox_Models_Select() {
    const std::string &chosen = text(Combo::Models);
    // Without a match the previous table and tableOnShow stay, but the calculation still runs. The
    // pages switch last, so an error in the calculation leaves them as they were.
    for (const Entry &entry : kEntries) {
        if (chosen == entry.listEntry) {
            tableOnShow = static_cast<int>(entry.table);
            Gearbox(Gear_Tables()[static_cast<int>(entry.table)], entry.GIndex, entry.GCapacity,
                    entry.N, entry.W, entry.P, entry.D, entry.T);
        }
    }
    Calculate_All();
    showGearPages();
}

void TForm_Main::showGearPages() {
    PageControl1 = kTabGearboxes;
    PageControl2 = kTabGearRatios;
}

// GBox is a copy of the catalogue table, so it can be completed, sorted and emptied by moves
// without changing the tables that windows share. Table row r goes to grid row r + 1 below the two
// headings, but to row r of the view buffer.
void TForm_Main::Gearbox(GearString GBox, std::string_view GIndex, std::string_view GCapacity,
                         int N, int W, int P, int D, int T) {
    // Default sizes apply only when the user is choosing an entry or category. A reload started
    // from the rpm box or a radio group keeps the sizes the user entered.
    const bool listHasFocus = focus == kComboNames[static_cast<int>(Combo::Models)] ||
                              focus == kComboNames[static_cast<int>(Combo::Vehicle_Gearbox)];
    if (listHasFocus && CheckBox_Default_Tire_Size)
        SetTiresSize(W, P, D);
    const std::string count = ScaledText(N, 0, DecimalSeparator);
    if (T == 1) {
        Label_Gearbox_Model = "Gearbox Model: ";
        Label_Lubricant_Capacity = "Lubricant Capacity: ";
        Label_Lubricant_Capacity.append(GCapacity).append(" l");
    } else {
        Label_Gearbox_Model = "Vehicle: ";
        Label_Lubricant_Capacity.clear();
    }
    Label_Gearbox_Model.append(GIndex).append(",   Indexes: ").append(count);
    // Has to come before the index is written to cell (0, 0), because it blanks that cell.
    ClearEnd(1);
    G.RowCount = N + 2;
    G.at(0, 0) = GIndex;
    TotalGearboxRatios(N, GBox, DecimalSeparator);
    SortGearbox(N, itemIndex(Radio::Sort), itemIndex(Radio::AD), GBox, DecimalSeparator);
    for (int column = 0; column <= 1; ++column)
        for (int r = 1; r <= N; ++r)
            G.at(column, r + 1) = std::move(GBox.at(column, r));
    for (int column = 2; column <= 10; ++column)
        for (int r = 1; r <= N; ++r)
            Gear_View.at(column, r) = std::move(GBox.at(column, r));
}

// An error in one step skips the later ones and keeps what the earlier ones wrote, so the grid can
// then mix new and old values.
void TForm_Main::Calculate_All() {
    TiresSize();
    TiresAndRPM();
    GearRatios();
    Calculate();
}

// --- Grid layout ----------------------------------------------------------------

void TForm_Main::Columns() {
    // The default width fills every column first; the special and hidden widths then override it.
    G.ColWidths.fill(Grid::kDefaultColumnWidth);
    G.ColWidths[0] = 28;
    G.ColWidths[1] = 53;
    for (const int hidden : {2, 10, 11, 12, 13, 32, 33})
        G.ColWidths[hidden] = 0;
    for (int c = 2; c <= 10; ++c)
        G.at(c, 0).clear();
    static constexpr const char *gears[] = {"Rev.", "1-st", "2-nd", "3-rd", "4-th", "5-th", "6-st"};
    // Each gear k has one ratio column, 2 + k, and three speed columns from 11 + 3k. For "1-st", k
    // is 1, which gives column 3 and columns 14 to 16.
    for (int k = 0; k <= 6; ++k) {
        G.at(11 + 3 * k, 0) = gears[k];
        G.at(2 + k, 1) = gears[k];
        G.at(11 + 3 * k, 1) = "A";
        G.at(12 + 3 * k, 1) = "B";
        G.at(13 + 3 * k, 1) = "Diff.";
    }
    G.at(32, 0) = "rpm";
    G.at(33, 0) = "Tires";
    G.at(9, 1) = "Final";
    G.at(10, 1) = "Speed";
    G.at(32, 1).clear();
    G.at(33, 1).clear();
}

// Clears from grid row YE + 2 down to row 256. With YE at 1, grid row 2, the first table row, is
// left for the load to overwrite.
void TForm_Main::ClearEnd(int YE) {
    G.at(0, 0).clear();
    G.at(0, 1).clear();
    for (int r = YE + 1; r <= 255; ++r)
        for (int c = 0; c <= 31; ++c)
            G.at(c, r + 1).clear();
}

// Blanks the speed columns 11 to 31 below the two heading rows; the ratio columns before them are
// not cleared.
void TForm_Main::Clear_Speed() {
    GearRatios();
    for (int r = 1; r <= 255; ++r)
        for (int c = 11; c <= 31; ++c)
            G.at(c, r + 1).clear();
}

// --- Calculation steps ----------------------------------------------------------

TyreTexts TForm_Main::tyreA() const {
    return {text(Combo::Width), text(Combo::Profile), text(Combo::Wheel)};
}

TyreTexts TForm_Main::tyreB() const {
    return {text(Combo::Width_2), text(Combo::Profile_2), text(Combo::Wheel_2)};
}

void TForm_Main::TiresSize() {
    // The namespace qualifier is needed here and in the steps below, because the unqualified name
    // would find the member function itself.
    drivolan::TiresSize(tyreFields, tyreA(), tyreB(), itemIndex(Radio::cm_in_mm), DecimalSeparator);
}

void TForm_Main::TiresAndRPM() {
    drivolan::TiresAndRPM(G, text(Combo::rpm), tyreA());
}

void TForm_Main::GearRatios() {
    drivolan::GearRatios(Gear_View, G, itemIndex(Radio::GearRatio_GearRatioNumber),
                         DecimalSeparator);
}

void TForm_Main::Calculate() {
    drivolan::Calculate(G, Gear_View, tyreA(), tyreB(), text(Combo::rpm),
                        itemIndex(Radio::km_h_m_s), DecimalSeparator);
}

// Tyre B is copied from tyre A, so a load makes both equal and ends any comparison the user had
// set up. Nothing is recalculated here.
void TForm_Main::SetTiresSize(int TireWidth, int TireProfile, int TireWheel) {
    combo(Combo::Width).Text = ScaledText(TireWidth, 0, DecimalSeparator);
    combo(Combo::Profile).Text = ScaledText(TireProfile, 0, DecimalSeparator);
    combo(Combo::Wheel).Text = ScaledText(TireWheel, 0, DecimalSeparator);
    combo(Combo::Width_2).Text = text(Combo::Width);
    combo(Combo::Profile_2).Text = text(Combo::Profile);
    combo(Combo::Wheel_2).Text = text(Combo::Wheel);
}

// --- Commands and display options -------------------------------------------------

void TForm_Main::BitBtn_ABClick() {
    combo(Combo::Width).Text = text(Combo::Width_2);
    combo(Combo::Profile).Text = text(Combo::Profile_2);
    combo(Combo::Wheel).Text = text(Combo::Wheel_2);
    Calculate_All();
}

void TForm_Main::BitBtn_BAClick() {
    combo(Combo::Width_2).Text = text(Combo::Width);
    combo(Combo::Profile_2).Text = text(Combo::Profile);
    combo(Combo::Wheel_2).Text = text(Combo::Wheel);
    Calculate_All();
}

void TForm_Main::BitBtn_Default_Tire_SizeClick() {
    showGearPages();
    if (CheckBox_Default_Tire_Size) {
        // Switching the option off ends here and keeps the current tyre sizes.
        SetChecked(Check::Default_Tire_Size, false);
        return;
    }
    SetChecked(Check::Default_Tire_Size, true);
    // Gearbox fills in the default sizes only while a list has the focus, and the click may have
    // put it on the button, so it is moved before the reload.
    focus = kComboNames[static_cast<int>(Combo::Models)];
    ComboBox_Models_Select();
}

void TForm_Main::BitBtn_CalculateClick() {
    // The pages switch before the calculation, so they change even if a text turns out not to be a
    // number.
    showGearPages();
    Calculate_All();
}

void TForm_Main::BitBtn_ClearClick() {
    showGearPages();
    Clear_Speed();
}

void TForm_Main::BitBtn_AboutClick() {
    PageControl1 = PageControl1 == kTabAbout ? kTabGearboxes : kTabAbout;
}

void TForm_Main::BitBtn_ExitClick() {
    closed = true;
}

void TForm_Main::ButtonClick(Button b) {
    switch (b) {
    case Button::Default_Tire_Size:
        return BitBtn_Default_Tire_SizeClick();
    case Button::Calculate:
        return BitBtn_CalculateClick();
    case Button::Clear:
        return BitBtn_ClearClick();
    case Button::Exit:
        return BitBtn_ExitClick();
    case Button::About:
        return BitBtn_AboutClick();
    case Button::AB:
        return BitBtn_ABClick();
    case Button::BA:
        return BitBtn_BAClick();
    }
}

// The reload runs even when the group already holds this item and SetItemIndex does nothing.
void TForm_Main::CaptionPanelClick(const CaptionPanel &panel) {
    SetItemIndex(panel.group, panel.item);
    ComboBox_Models_Select();
}

void TForm_Main::Panel_GridClick() {
    SetChecked(Check::Grid, !CheckBox_Grid);
    Set_Grid();
}

void TForm_Main::Set_Skin() {
    switch (itemIndex(Radio::Skin)) {
    case 0:
        Set_Colors(0xA6CAF0, 0xA6CAF0, 0x000000);
        break;
    case 1:
        // The desktop colours are copied at this moment, so a later change of them shows only
        // after Set_Skin runs again.
        Set_Colors(desktopButtonFace, 0xC0C0C0, desktopWindowText);
        break;
    case 2:
        Set_Colors(0xA0A0A4, 0x808080, 0xFFFFFF);
        break;
    default:
        break;
    }
}

void TForm_Main::Set_Colors(Rgb SkinColor, Rgb GridSkinColor, Rgb SkinTextColor) {
    colors = {SkinColor, GridSkinColor, SkinTextColor};
}

void TForm_Main::Set_Grid() {
    G.GridLineWidth = CheckBox_Grid ? 1 : 0;
}

void TForm_Main::Gearbox_Select() {
    // Hiding all pictures first keeps at most one visible, as visiblePicture expects. An index
    // outside the list, such as the initial -1, or a negative picture number leaves none.
    pictureVisible.fill(false);
    if (ListBox_Select_Gearbox >= 0 &&
        ListBox_Select_Gearbox < static_cast<int>(kGearboxListPictures.size())) {
        const int picture = kGearboxListPictures[static_cast<std::size_t>(ListBox_Select_Gearbox)];
        if (picture >= 0)
            pictureVisible[static_cast<std::size_t>(picture)] = true;
    }
}

} // namespace drivolan
