// Start-up, the selection pipeline, the event rules and the commands, driven
// through the user events as a person makes them.
#include <gtest/gtest.h>

#include "calc/number.h"
#include "core/events.h"
#include "core/form.h"

namespace drivolan {
namespace {

// Each test drives a fresh form that has already been through FormCreate and FormShow, so it
// starts from the state StartUpState spells out and nothing leaks between tests. Actions go
// through the user events, and the results are read back from the form's own texts, grid and page
// names. Several tests turn PageControl2 to the lubricants page first. The selection pipeline
// brings it back to TabSheet_Gear_Ratios while a mere calculation leaves it alone, so the page
// tells which of the two ran.
class Window : public testing::Test {
protected:
    void SetUp() override {
        form.FormCreate();
        form.FormShow();
    }
    // The box texts as they stand, the first tyre's width, profile and wheel and then the same
    // three of the second. They are not parsed, so a half-edited or empty box shows up as it is.
    std::array<std::string, 6> tyres() const {
        return {form.text(Combo::Width),   form.text(Combo::Profile),   form.text(Combo::Wheel),
                form.text(Combo::Width_2), form.text(Combo::Profile_2), form.text(Combo::Wheel_2)};
    }
    using Tyres = std::array<std::string, 6>;
    // Turns a NumberError into its message so that a test can compare it, and a run without one
    // into "no error". An exception of another type is not caught here and fails the test.
    std::string error(auto action) {
        try {
            action();
        } catch (const NumberError &e) {
            return e.what();
        }
        return "no error";
    }
    TForm_Main form;
};

TEST_F(Window, StartUpState) {
    EXPECT_EQ(form.text(Combo::Vehicle_Gearbox), "RENAULT Models");
    EXPECT_EQ(form.text(Combo::Models), "X53 - RENAULT 19");
    EXPECT_EQ(form.combo(Combo::Models).Items.size(), 8U);
    // The 34 indexes of X53 plus two heading rows, since data starts at grid row 2.
    EXPECT_EQ(form.G.RowCount, 36);
    EXPECT_EQ(form.G.at(0, 0), "X53");
    EXPECT_EQ(form.Label_Gearbox_Model, "Vehicle: X53,   Indexes: 34");
    EXPECT_EQ(form.Label_Lubricant_Capacity, "");
    EXPECT_EQ(tyres(), (Tyres{"195", "50", "15", "195", "50", "15"}));
    // A 15 inch wheel is 381 mm, and two sidewalls of 50 % of 195 mm add 195 mm: 576 mm, or 57.6
    // cm.
    EXPECT_EQ(form.tyreFields.a[kTireDiameter], "57.6 cm.");
    // With both tyres alike the difference is expected blank, not zero.
    EXPECT_EQ(form.tyreFields.diff[kTireDiameter], "");
    EXPECT_EQ(form.focus, "PageControl1");
    EXPECT_EQ(form.ListBox_Select_Gearbox, 6);
    EXPECT_EQ(form.visiblePicture(), 0);
    EXPECT_EQ(form.colors, (Colors{0xA6CAF0, 0xA6CAF0, 0x000000}));
    EXPECT_EQ(form.G.GridLineWidth, 0);
    EXPECT_EQ(form.PageControl1, "TabSheet_Gearboxes");
    EXPECT_EQ(form.PageControl2, "TabSheet_Gear_Ratios");
    EXPECT_EQ(form.itemIndex(Radio::Sort), 1);
}

TEST_F(Window, GridLayout) {
    const char *row1[] = {"Rev.", "1-st", "2-nd", "3-rd", "4-th", "5-th", "6-st", "Final", "Speed"};
    // Columns 2 to 10 take the nine captions in order, so column 2 is "Rev." and column 10
    // "Speed".
    for (int c = 2; c <= 10; ++c)
        EXPECT_EQ(form.G.at(c, 1), row1[c - 2]);
    // Seven groups of three columns fill 11 to 31, one for each caption from "Rev." to "6-st". For
    // k = 6 the group starts at 29 and its "Diff." is in column 31.
    for (int k = 0; k <= 6; ++k) {
        EXPECT_EQ(form.G.at(11 + 3 * k, 1), "A");
        EXPECT_EQ(form.G.at(13 + 3 * k, 1), "Diff.");
        EXPECT_EQ(form.G.at(11 + 3 * k, 0), row1[k]);
    }
    EXPECT_EQ(form.G.at(32, 0), "rpm");
    EXPECT_EQ(form.G.at(33, 0), "Tires");
    // A column is hidden by a width of zero, not removed. Its cells keep their texts, which is why
    // other tests can still read columns 32 and 33.
    std::vector<int> hidden;
    for (int c = 0; c < Grid::kColumns; ++c)
        if (form.G.ColWidths[c] == 0)
            hidden.push_back(c);
    EXPECT_EQ(hidden, (std::vector<int>{2, 10, 11, 12, 13, 32, 33}));
    EXPECT_EQ(form.G.ColWidths[0], 28);
    EXPECT_EQ(form.G.ColWidths[1], 53);
}

TEST_F(Window, CategoryChangeLoadsItsDefaultEntryWithItsTyre) {
    PickItem(form, "ComboBox_Vehicle_Gearbox", "RENAULT Sport Models");
    EXPECT_EQ(form.text(Combo::Models), "DZ1N - RENAULT Megane III RS");
    EXPECT_EQ(form.combo(Combo::Models).Items.size(), 2U);
    EXPECT_EQ(form.G.RowCount, 4);
    EXPECT_EQ(form.G.at(0, 0), "DZ1N");
    EXPECT_EQ(form.Label_Gearbox_Model, "Vehicle: DZ1N,   Indexes: 2");
    EXPECT_EQ(tyres(), (Tyres{"235", "40", "18", "235", "40", "18"}));

    PickItem(form, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    EXPECT_EQ(form.Label_Gearbox_Model, "Gearbox Model: JB3,   Indexes: 111");
    EXPECT_EQ(form.Label_Lubricant_Capacity, "Lubricant Capacity: 3.400 l");
    EXPECT_EQ(form.G.RowCount, 113);
    EXPECT_EQ(tyres(), (Tyres{"195", "50", "15", "195", "50", "15"}));
}

// Three steps take the conditions apart: ticked and picked from a list, the default tyre goes into
// both sets; unticked, a new model leaves the edited 195 alone; ticked again but with the focus on
// the sort group, the reload leaves it too.
TEST_F(Window, DefaultTyreNeedsTheTickAndTheFocusOnAList) {
    PickItem(form, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    PickItem(form, "ComboBox_Models", "PK4 - 6 Gears");
    EXPECT_EQ(tyres(), (Tyres{"225", "40", "18", "225", "40", "18"}));
    TypeText(form, "Width", "195");
    ClickControl(form, "CheckBox_Default_Tire_Size");
    EXPECT_FALSE(form.CheckBox_Default_Tire_Size);
    PickItem(form, "ComboBox_Models", "JB0 - 4 Gears");
    EXPECT_EQ(tyres(), (Tyres{"195", "40", "18", "225", "40", "18"}));
    // A sort change re-loads the table, but the radio group holds the focus.
    ClickControl(form, "CheckBox_Default_Tire_Size");
    SelectItem(form, "RadioGroup_Sort", 2);
    EXPECT_EQ(tyres(), (Tyres{"195", "40", "18", "225", "40", "18"}));
}

TEST_F(Window, CaptionPanelClickKeepsTheFocusAndRunsThePipeline) {
    PickItem(form, "ComboBox_Models", "X57 - RENAULT Clio");
    TypeText(form, "Width", "155");
    ShowPage(form, "PageControl2", "TabSheet_Lubricants_Capacity");
    // The default tyre is applied only while a list has the focus. The caption panel does not take
    // the focus, so the run it starts still finds the list focused and replaces the typed 155 with
    // 185.
    form.focus = "ComboBox_Models";
    ClickControl(form, "Panel_mph");
    EXPECT_EQ(form.focus, "ComboBox_Models");
    EXPECT_EQ(form.itemIndex(Radio::km_h_m_s), 2);
    EXPECT_EQ(form.text(Combo::Width), "185"); // the entry's default tyre again
    EXPECT_EQ(form.PageControl2, "TabSheet_Gear_Ratios");
}

TEST_F(Window, SchemeFromItsCaptionRunsThePipelineFromItsButtonDoesNot) {
    ShowPage(form, "PageControl2", "TabSheet_Lubricants_Capacity");
    SelectItem(form, "RadioGroup_Skin", 2);
    EXPECT_EQ(form.colors, (Colors{0xA0A0A4, 0x808080, 0xFFFFFF}));
    EXPECT_EQ(form.PageControl2, "TabSheet_Lubricants_Capacity");
    ClickControl(form, "Panel_Sky_Blue");
    EXPECT_EQ(form.colors, (Colors{0xA6CAF0, 0xA6CAF0, 0x000000}));
    EXPECT_EQ(form.PageControl2, "TabSheet_Gear_Ratios");
    // The Windows scheme takes its first colour from this field when it is chosen, so the value
    // has to be set before the click.
    form.desktopButtonFace = 0x123456;
    ClickControl(form, "Panel_Windows");
    EXPECT_EQ(form.colors, (Colors{0x123456, 0xC0C0C0, 0x000000}));
}

TEST_F(Window, TypingAnEngineSpeedCalculatesPickingOneRunsThePipeline) {
    ShowPage(form, "PageControl2", "TabSheet_Lubricants_Capacity");
    TypeText(form, "rpm", "2500");
    EXPECT_EQ(form.PageControl2, "TabSheet_Lubricants_Capacity");
    EXPECT_EQ(form.G.at(32, 2), "2500");
    PickItem(form, "rpm", "2000");
    EXPECT_EQ(form.PageControl2, "TabSheet_Gear_Ratios");
    EXPECT_EQ(form.G.at(32, 2), "2000");
}

TEST_F(Window, ABadEngineSpeedStopsAfterTheRatioColumns) {
    const std::string speed = form.G.at(14, 2);
    ShowPage(form, "PageControl2", "TabSheet_Lubricants_Capacity");
    // Setting the index directly raises no event, so the grid still shows the old ratios. They
    // change only when the typed speed starts a calculation, which shows how far that got before
    // it failed.
    form.radio(Radio::GearRatio_GearRatioNumber).ItemIndex = 1;
    EXPECT_EQ(error([&] { TypeText(form, "rpm", "19x"); }),
              "'19x' is not a valid floating point value");
    EXPECT_EQ(form.G.at(32, 2), "19x");
    // Gear_View has one heading row fewer than the grid, so its row 1 matches grid row 2.
    EXPECT_EQ(form.G.at(3, 2), form.Gear_View.at(3, 1)); // ratio columns rewritten as tooth counts
    EXPECT_EQ(form.G.at(14, 2), speed);                  // speeds keep their texts
    EXPECT_EQ(form.PageControl2, "TabSheet_Lubricants_Capacity");
    // An empty engine speed counts as zero and gives speeds of "0", unlike an empty tyre box,
    // which raises an error.
    EXPECT_EQ(error([&] { TypeText(form, "rpm", ""); }), "no error");
    EXPECT_EQ(form.G.at(14, 2), "0");
}

TEST_F(Window, AFailingCaptionClickRunsThePipelineOnce) {
    EXPECT_EQ(error([&] { TypeText(form, "Wheel_2", ""); }),
              "'' is not a valid floating point value");
    EXPECT_EQ(error([&] { ClickControl(form, "Panel_m_s"); }),
              "'' is not a valid floating point value");
    // The unit has switched although the click ended in an error: the choice is made before the
    // calculation fails and is not taken back.
    EXPECT_EQ(form.itemIndex(Radio::km_h_m_s), 1);
}

TEST_F(Window, TextsThatMatchNoEntryLoadNothing) {
    TypeText(form, "ComboBox_Models", "JB3");
    EXPECT_EQ(form.G.RowCount, 36);
    EXPECT_EQ(form.G.at(0, 0), "X53");
    TypeText(form, "ComboBox_Models", "x53 - renault 19");
    EXPECT_EQ(form.G.at(0, 0), "X53");
    // Any entry's text loads it, whatever the category.
    TypeText(form, "ComboBox_Models", "JA3 - 5 Gears");
    // JA3 has a single index, which with the two heading rows makes 3.
    EXPECT_EQ(form.G.RowCount, 3);
    // A category box text that is no category keeps the list and reloads the entry.
    TypeText(form, "ComboBox_Vehicle_Gearbox", "RENAULT");
    EXPECT_EQ(form.combo(Combo::Models).Items.size(), 8U);
    EXPECT_EQ(form.G.at(0, 0), "JA3");
    EXPECT_EQ(tyres(), (Tyres{"205", "55", "16", "205", "55", "16"}));
}

TEST_F(Window, AShortTableAfterALongOneLeavesTheRestOutOfView) {
    TypeText(form, "ComboBox_Models", "JB1 - 5 Gears");
    // 182 indexes and two heading rows; rows count from 0, so the last one is 183.
    EXPECT_EQ(form.G.RowCount, 184);
    const std::string lastIndex = form.G.at(1, 183);
    TypeText(form, "ComboBox_Models", "JA3 - 5 Gears");
    EXPECT_EQ(form.G.RowCount, 3);
    // Only columns 0, 1 and 10 are blanked below the short table. The ratio columns there keep
    // values from the longer one, hidden merely because RowCount is 3.
    for (int row = 3; row <= 256; ++row)
        for (const int c : {0, 1, 10})
            ASSERT_EQ(form.G.at(c, row), "") << c << "," << row;
    EXPECT_FALSE(form.Gear_View.at(3, 182).empty());
    EXPECT_FALSE(form.G.at(3, 183).empty()); // still calculated, below the shown rows
    EXPECT_FALSE(lastIndex.empty());
}

TEST_F(Window, ClearEndAndClearSpeed) {
    form.ClearEnd(255);
    EXPECT_EQ(form.G.at(0, 0), "");
    EXPECT_EQ(form.G.at(1, 3), " JB0 019");
    // The copy is taken before the speeds are cleared. Calculate must later bring back columns 2
    // to 33 exactly as they are in it, headings included.
    const Grid before = form.G;
    ClickControl(form, "BitBtn_Clear");
    // Clearing starts at row 2, below the headings, and covers just the speed columns 11 to 31;
    // ratios and the engine speed column stay.
    for (int row = 2; row <= 256; ++row)
        for (int c = 11; c <= 31; ++c)
            ASSERT_EQ(form.G.at(c, row), "");
    EXPECT_EQ(form.G.at(3, 2), before.at(3, 2));
    EXPECT_EQ(form.G.at(32, 2), "3000");
    ClickControl(form, "BitBtn_Calculate");
    for (int row = 0; row <= 256; ++row)
        for (int c = 2; c <= 33; ++c)
            ASSERT_EQ(form.G.at(c, row), before.at(c, row));
}

TEST_F(Window, DefaultTyreButton) {
    PickItem(form, "ComboBox_Models", "X57 - RENAULT Clio");
    TypeText(form, "Width", "155");
    ClickControl(form, "BitBtn_Default_Tire_Size"); // ticked: only unticks
    EXPECT_FALSE(form.CheckBox_Default_Tire_Size);
    EXPECT_EQ(form.text(Combo::Width), "155");
    ClickControl(form, "BitBtn_Default_Tire_Size"); // ticks and applies the default tyre
    EXPECT_TRUE(form.CheckBox_Default_Tire_Size);
    EXPECT_EQ(form.focus, "ComboBox_Models");
    EXPECT_EQ(tyres(), (Tyres{"185", "60", "14", "185", "60", "14"}));
    // With a text that matches no entry there is no default tyre to apply, so unticking and
    // ticking again leaves the typed 155.
    TypeText(form, "ComboBox_Models", "nothing");
    TypeText(form, "Width", "155");
    ClickControl(form, "BitBtn_Default_Tire_Size");
    ClickControl(form, "BitBtn_Default_Tire_Size");
    EXPECT_EQ(form.text(Combo::Width), "155");
}

TEST_F(Window, TyreButtonsCopyTheTexts) {
    TypeText(form, "Width_2", "205");
    TypeText(form, "Profile_2", "55");
    // AB copies the second tyre into the first, giving 205/55/15 in both. BA then copies the first
    // back into the second, which changes nothing more; the other direction would have ended in
    // 195/50/15.
    ClickControl(form, "BitBtn_AB");
    ClickControl(form, "BitBtn_BA");
    EXPECT_EQ(tyres(), (Tyres{"205", "55", "15", "205", "55", "15"}));
    EXPECT_EQ(form.G.at(33, 2), "205 / 55 / 15");
}

TEST_F(Window, GridLinesVersionButtonAndExit) {
    ClickControl(form, "Panel_Grid");
    EXPECT_EQ(form.G.GridLineWidth, 1);
    ClickControl(form, "Panel_Grid");
    EXPECT_EQ(form.G.GridLineWidth, 0);
    // The panel and the box switch the same setting: after two panel clicks the lines are off, so
    // one click on the box turns them on.
    ClickControl(form, "CheckBox_Grid");
    EXPECT_EQ(form.G.GridLineWidth, 1);
    ClickControl(form, "BitBtn_About");
    EXPECT_EQ(form.PageControl1, "TabSheet_About");
    ClickControl(form, "BitBtn_About");
    EXPECT_EQ(form.PageControl1, "TabSheet_Gearboxes");
    ClickControl(form, "BitBtn_Exit");
    EXPECT_TRUE(form.closed);
}

// Maps list items to the index of the one visible picture, with -1 for none. The order matters:
// JH3 comes straight after UN1 to show that the earlier picture is taken away.
TEST_F(Window, IdentificationPictures) {
    const auto pictureOf = [&](int item) {
        SelectItem(form, "ListBox_Select_Gearbox", item);
        return form.visiblePicture();
    };
    EXPECT_EQ(pictureOf(9), 1);   // JC7 shows the JC5 picture
    EXPECT_EQ(pictureOf(5), 0);   // JB1 shows the JB picture
    EXPECT_EQ(pictureOf(15), 4);  // UN1
    EXPECT_EQ(pictureOf(11), -1); // JH3: none, nothing of UN1 stays
    EXPECT_EQ(pictureOf(3), -1);
    EXPECT_EQ(pictureOf(24), -1);
}

TEST_F(Window, ActionsTheWindowCannotPerform) {
    // Picking accepts only what the list offers, whereas typing takes other speeds, such as the
    // 2500 used above.
    EXPECT_THROW(PickItem(form, "rpm", "3001"), ActionError);
    EXPECT_THROW(SelectItem(form, "RadioGroup_AD", 2), ActionError);
    EXPECT_THROW(ShowPage(form, "PageControl2", "TabSheet2"), ActionError);
    EXPECT_THROW(MoveFocus(form, "Panel_cm"), ActionError);
    EXPECT_THROW(ClickControl(form, "Label_A"), ActionError);
    EXPECT_THROW(TypeText(form, "Nothing", "1"), ActionError);
    EXPECT_THROW(ChangeSeparator(form, '7'), ActionError);
    // None of the refused actions has moved the focus from where start-up put it.
    EXPECT_EQ(form.focus, "PageControl1");
}

TEST_F(Window, CommaSeparatorReadsAndWritesWithComma) {
    ChangeSeparator(form, ',');
    // Picking a speed runs the pipeline, which writes the grid texts anew with the comma.
    PickItem(form, "rpm", "3000");
    EXPECT_EQ(form.G.at(3, 2), "3,727");
    TypeText(form, "Profile", "50,0");
    EXPECT_EQ(form.tyreFields.a[kTireDiameter], "57,6 cm.");
    // The separator replaces the dot rather than joining it, so a dot is now an error.
    EXPECT_EQ(error([&] { TypeText(form, "Profile", "50.0"); }),
              "'50.0' is not a valid floating point value");
}

TEST_F(Window, BuiltInTablesNeverChange) {
    // A full copy of the tables, compared once at the end after every entry has been loaded in
    // several sort orders and both display groups have been changed.
    const auto before = std::make_unique<GearTables>(form.Gear_Tables());
    for (const Category &category : kCategories) {
        PickItem(form, "ComboBox_Vehicle_Gearbox", std::string(category.text));
        // Keys 0, 7 and 14 sample the sort orders. The key is set before the pick, so each entry
        // is loaded under it, and sorting must not reach back into the built-in tables.
        for (const Entry &entry : category.entries)
            for (int key = 0; key < 15; key += 7) {
                SelectItem(form, "RadioGroup_Sort", key);
                PickItem(form, "ComboBox_Models", std::string(entry.listEntry));
                ASSERT_EQ(form.G.RowCount, entry.N + 2) << entry.listEntry;
            }
    }
    SelectItem(form, "RadioGroup_AD", 1);
    SelectItem(form, "RadioGroup_GearRatio_GearRatioNumber", 2);
    EXPECT_TRUE(*before == form.Gear_Tables());
}

} // namespace
} // namespace drivolan
