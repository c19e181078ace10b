// The controls of the main window as the logic knows them: their names, kinds
// and the fixed items and captions that the logic relies on. The window layer
// binds one widget to each name.
#pragma once

#include <array>
#include <string_view>

namespace drivolan {

// Ties the widget names of the main window to compile-time constants, so that logic can refer to a
// control by enumerator while the window finds it by its string. Combo boxes, radio groups, check
// boxes and buttons each pair an enum with a name array in the same order, the enumerator's value
// from 0 being the index of its name. Caption panels lead the other way, from a widget name to a
// radio group and an item in it. Controls that need no enumerator have a plain name constant, and
// the identification list is joined to its pictures by position. Everything here is constant, so
// there is no state and no order of calls to keep.
enum class Combo {
    Vehicle_Gearbox,
    Models,
    Width,
    Profile,
    Wheel,
    Width_2,
    Profile_2,
    Wheel_2,
    rpm
};
// Written by hand, not derived from the enum, so it has to change together with Combo and
// kComboNames. A count too small for the names fails to compile, but one too large compiles and
// leaves empty names at the end.
inline constexpr int kComboCount = 9;
// Listed in the order of Combo: Combo::Width is 2 and entry 2 is "Width". Only the first two
// strings carry a prefix, so a name cannot be built from its enumerator.
inline constexpr std::array<std::string_view, kComboCount> kComboNames = {
    "ComboBox_Vehicle_Gearbox",
    "ComboBox_Models",
    "Width",
    "Profile",
    "Wheel",
    "Width_2",
    "Profile_2",
    "Wheel_2",
    "rpm"};

// The value of a group indexes both kRadioNames and kRadioItemCounts, so a new or moved enumerator
// needs the same change in both arrays.
enum class Radio { km_h_m_s, GearRatio_GearRatioNumber, cm_in_mm, Sort, AD, Skin };
inline constexpr int kRadioCount = 6;
inline constexpr std::array<std::string_view, kRadioCount> kRadioNames = {
    "RadioGroup_km_h_m_s", "RadioGroup_GearRatio_GearRatioNumber",
    "RadioGroup_cm_in_mm", "RadioGroup_Sort",
    "RadioGroup_AD",       "RadioGroup_Skin"};
// Items per group in the order of Radio; valid item numbers run from 0 to the count minus 1. Sort
// has 15, so its last item is 14, "Final Gear Ratio". The counts agree with the panels per group
// in kCaptionPanels and must be kept in step with them.
inline constexpr std::array<int, kRadioCount> kRadioItemCounts = {3, 3, 3, 15, 2, 3};

enum class Check { Default_Tire_Size, Grid };
// Same order as Check; swapping two entries would still compile but give each check box the
// other's name.
inline constexpr std::array<std::string_view, 2> kCheckNames = {"CheckBox_Default_Tire_Size",
                                                                "CheckBox_Grid"};

enum class Button { Default_Tire_Size, Calculate, Clear, Exit, About, AB, BA };
// Same order as Button, so Button::AB, value 5, stands for "BitBtn_AB".
inline constexpr std::array<std::string_view, 7> kButtonNames = {"BitBtn_Default_Tire_Size",
                                                                 "BitBtn_Calculate",
                                                                 "BitBtn_Clear",
                                                                 "BitBtn_Exit",
                                                                 "BitBtn_About",
                                                                 "BitBtn_AB",
                                                                 "BitBtn_BA"};

// A panel laid beside a radio button as its caption; a click selects the item.
struct CaptionPanel {
    std::string_view name;
    // Kept apart from the name because it cannot be derived from it: "Panel_Model_Index" reads
    // "Model, Index".
    std::string_view caption;
    Radio group;
    // Counts from 0 within the group, and must stay below that group's entry in kRadioItemCounts.
    int item;
};
// The 29 panels are the 3 + 3 + 3 + 3 + 15 + 2 items of the six groups, one panel for each item.
// Under Sort, gear n from 1 to 6 has its ratio at item 2n and its speed at 2n + 1, so the third
// gear takes 6 and 7; items 0, 1 and 14 lie outside this pattern.
inline constexpr std::array<CaptionPanel, 29> kCaptionPanels = {{
    {"Panel_cm", "cm", Radio::cm_in_mm, 0},
    {"Panel_in", "in", Radio::cm_in_mm, 1},
    {"Panel_mm", "mm", Radio::cm_in_mm, 2},
    {"Panel_Gear_Ratio", "Gear Ratio", Radio::GearRatio_GearRatioNumber, 0},
    {"Panel_Gear_Number", "Gear Number", Radio::GearRatio_GearRatioNumber, 1},
    {"Panel_Absolute_Ratio", "Absolute Ratio", Radio::GearRatio_GearRatioNumber, 2},
    {"Panel_km_h", "km/h", Radio::km_h_m_s, 0},
    {"Panel_m_s", "m/s", Radio::km_h_m_s, 1},
    {"Panel_mph", "mph", Radio::km_h_m_s, 2},
    {"Panel_Sky_Blue", "Sky Blue", Radio::Skin, 0},
    {"Panel_Windows", "Windows", Radio::Skin, 1},
    {"Panel_Dark_Gray", "Dark Gray", Radio::Skin, 2},
    {"Panel_Equal_Ratios", "Equal Ratios", Radio::Sort, 0},
    {"Panel_Model_Index", "Model, Index", Radio::Sort, 1},
    {"Panel_1st_Gear_Ratio", "1-st Gear Ratio", Radio::Sort, 2},
    {"Panel_1st_Gear_Speed", "1-st Gear Speed", Radio::Sort, 3},
    {"Panel_2nd_Gear_Ratio", "2-nd Gear Ratio", Radio::Sort, 4},
    {"Panel_2nd_Gear_Speed", "2-nd Gear Speed", Radio::Sort, 5},
    {"Panel_3rd_Gear_Ratio", "3-rd Gear Ratio", Radio::Sort, 6},
    {"Panel_3rd_Gear_Speed", "3-rd Gear Speed", Radio::Sort, 7},
    {"Panel_4th_Gear_Ratio", "4-th Gear Ratio", Radio::Sort, 8},
    {"Panel_4th_Gear_Speed", "4-th Gear Speed", Radio::Sort, 9},
    {"Panel_5th_Gear_Ratio", "5-th Gear Ratio", Radio::Sort, 10},
    {"Panel_5th_Gear_Speed", "5-th Gear Speed", Radio::Sort, 11},
    {"Panel_6st_Gear_Ratio", "6-st Gear Ratio", Radio::Sort, 12},
    {"Panel_6st_Gear_Speed", "6-st Gear Speed", Radio::Sort, 13},
    {"Panel_Final_Gear_Ratio", "Final Gear Ratio", Radio::Sort, 14},
    {"Panel_Ascending", "Ascending", Radio::AD, 0},
    {"Panel_Descending", "Descending", Radio::AD, 1},
}};
// Stands outside kCaptionPanels, whose entries must name a radio group and item, while the grid
// option is a check box.
inline constexpr std::string_view kPanelGrid = "Panel_Grid";

// The 21 read-only tyre geometry fields: each figure for tyre A, B and B minus A.
inline constexpr std::array<std::string_view, 21> kTyreFieldNames = {
    "Wheel_Diameter",        "Wheel_Diameter_2",        "Wheel_Diameter_3",
    "Profile_Height",        "Profile_Height_2",        "Profile_Height_3",
    "Tire_Diameter",         "Tire_Diameter_2",         "Tire_Diameter_3",
    "Circumference",         "Circumference_2",         "Circumference_3",
    "Rolling_Radius",        "Rolling_Radius_2",        "Rolling_Radius_3",
    "Tire_Height",           "Tire_Height_2",           "Tire_Height_3",
    "Rolling_Circumference", "Rolling_Circumference_2", "Rolling_Circumference_3"};

inline constexpr std::string_view kListBox = "ListBox_Select_Gearbox";
inline constexpr std::string_view kGrid = "G";
inline constexpr std::string_view kPageControl1 = "PageControl1";
inline constexpr std::string_view kPageControl2 = "PageControl2";
inline constexpr std::string_view kTabGearboxes = "TabSheet_Gearboxes";
inline constexpr std::string_view kTabAbout = "TabSheet_About";
inline constexpr std::string_view kTabFindGearbox = "TabSheet_Find_Gearbox";
inline constexpr std::string_view kTabGearRatios = "TabSheet_Gear_Ratios";
inline constexpr std::string_view kTabLubricants = "TabSheet_Lubricants_Capacity";
inline constexpr std::string_view kTabGearChart = "TabSheet_Gear_Chart";
// The performance page beside the comparison (perform/session.h keeps its state).
inline constexpr std::string_view kTabPerformance = "TabSheet_Performance";

// The identification pictures.
inline constexpr std::array<std::string_view, 7> kPictureNames = {
    "Image_JBX_JCX", "Image_JC5", "Image_NG7", "Image_NG9", "Image_UN1", "Image_UN5", "Image_UN7"};

// The items of the identification list, and the picture each shows (-1: none).
inline constexpr std::array<std::string_view, 25> kGearboxListItems = {
    " 1.     4    JB0     3.250      31", " 2.     4    JB2     3.250       5",
    " 3.     4    JB4     2.750       9", " 4.     5    JA3     2.800       1",
    " 5.     5    JA5     2.500       1", " 6.     5    JB1     3.400     180",
    " 7.     5    JB3     3.400     111", " 8.     5    JB5     2.900      12",
    " 9.     5    JC5     3.100      60", "10.     5    JC7     3.300       6",
    "11.     5    JH1     2.800      16", "12.     5    JH3     2.800      67",
    "13.     5    JR5     2.500      45", "14.     5    NG7     2.400       7",
    "15.     5    NG9     2.200       9", "16.     5    UN1     3.0/3.4    11",
    "17.     5    UN5     4.000      14", "18.     5    UN7     3.350       3",
    "19.     6    ND0     2.100      11", "20.     6    ND4     -.---       3",
    "21      6    PA0     -.---      14", "22      6    PF6     -.---      26",
    "23.     6    PK4     2.400      20", "24.     6    TL4     -.---      42",
    "25.     6    TL8     -.---       3"};
// Parallel to kGearboxListItems; a value of 0 or more is an index into kPictureNames. Entry 13,
// the NG7 line, holds 2 and so shows "Image_NG7", and the JC5 and JC7 lines share picture 1. Test
// for -1 before indexing, and move the entries here whenever the list's lines move.
inline constexpr std::array<int, 25> kGearboxListPictures = {
    0, 0, 0, -1, -1, 0, 0, 0, 1, 1, -1, -1, -1, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1, -1, -1};

} // namespace drivolan
