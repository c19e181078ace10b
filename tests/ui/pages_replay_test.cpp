// The Find and Compare pages driven through their widgets end in the state
// that the replay of the same gestures gives, and the widgets show what the
// dumps of that state say.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>

#include <sstream>

#include "core/chart.h"
#include "script/dump.h"
#include "script/page_dump.h"
#include "script/run.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

using json = nlohmann::ordered_json;

class PagesReplay : public WindowTest {
protected:
    // The script performed on a window of its own, on the same data folder:
    // the dumps of its three pages.
    std::array<json, 3> replayed(const std::string &script) {
        Window other(window.window().compare.store()->folder());
        other.catalogue.DecimalSeparator = '.';
        const ScriptOutput output{[](const std::string &, std::uint64_t) { return true; }};
        EXPECT_TRUE(StartWindow(other, output));
        std::istringstream in(script);
        ScriptReader reader(in);
        RunScript(other, reader, output);
        return {Dump(other.catalogue), DumpFind(other), DumpCompare(other)};
    }
};

TEST_F(PagesReplay, WidgetsAndReplayAgree) {
    // Find: an index typed key by key, its result opened with Enter.
    clickTab("PageControl1", 1);
    auto *index = find<QLineEdit>("Find_Index");
    index->setFocus();
    QTest::keyClicks(index, "jb3-010");
    auto *results = find<QTableView>("Find_Results");
    ASSERT_GT(results->model()->rowCount(), 0);
    results->setFocus();
    QTest::keyClick(results, Qt::Key_Return);
    ASSERT_EQ(window.form().PageControl1, "TabSheet_Gearboxes");
    // The grid's row of the result and the next one, added with Ctrl+D.
    auto *grid = find<QAbstractItemView>("G");
    const int row = grid->currentIndex().row();
    ASSERT_GE(row, 2);
    grid->selectionModel()->select(grid->model()->index(row + 1, 1),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->findChild<QAction *>("Action_Add_To_Comparison")->trigger();
    // Compare: the second moved up, road speeds typed, the tolerance a step
    // up, full lines.
    clickTab("PageControl2", 2);
    auto *list = find<QListWidget>("List_Compare");
    ASSERT_EQ(list->count(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(find("Button_Compare_Up"), Qt::LeftButton);
    auto *speeds = find<QLineEdit>("Edit_Road_Speeds");
    speeds->setFocus();
    QTest::keyClicks(speeds, "60 100 700");
    QTest::keyClick(speeds, Qt::Key_Return);
    auto *tolerance = find<QDoubleSpinBox>("Spin_Tolerance");
    tolerance->setFocus();
    QTest::keyClick(tolerance, Qt::Key_Up);
    QTest::mouseClick(find("CheckBox_Full_Lines"), Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    const std::array<json, 3> want = replayed("page PageControl1 TabSheet_Find_Gearbox\n"
                                              "type Find_Index jb3-010\n"
                                              "open-found 0\n"
                                              "add-compare G " +
                                              std::to_string(row) +
                                              "\n"
                                              "add-compare G " +
                                              std::to_string(row + 1) +
                                              "\n"
                                              "page PageControl2 TabSheet_Gear_Chart\n"
                                              "select List_Compare 1\n"
                                              "click Button_Compare_Up\n"
                                              "type Edit_Road_Speeds \"60 100 700\"\n"
                                              "type Spin_Tolerance 3.5\n"
                                              "click CheckBox_Full_Lines\n");
    const json compare = DumpCompare(window.window());
    EXPECT_EQ(DumpLine(DumpFind(window.window())), DumpLine(want[1]));
    EXPECT_EQ(DumpLine(compare), DumpLine(want[2]));
    EXPECT_EQ(DumpLine(Dump(window.form())), DumpLine(want[0]));

    // The widgets show the dumps, the rows of the catalogue named with their
    // group where their index stands in two (the dump keeps the key alone).
    const ComparisonView shown = ShowComparison(window.window().compare, window.form(), true);
    ASSERT_EQ(static_cast<std::size_t>(list->count()), compare["List_Compare"]["items"].size());
    for (int i = 0; i < list->count(); ++i) {
        const std::string text = list->item(i)->text().toStdString();
        EXPECT_EQ(text, shown.list[static_cast<std::size_t>(i)]);
        EXPECT_EQ(text.rfind(compare["List_Compare"]["items"][i].get<std::string>(), 0), 0U);
    }
    EXPECT_EQ(list->currentRow(), compare["List_Compare"]["current"]);
    auto *figures = find<QTableWidget>("Table_Drive_Figures");
    const json &table = compare["Table_Drive_Figures"];
    ASSERT_EQ(static_cast<std::size_t>(figures->rowCount()), table["rows"].size());
    for (int c = 0; c < figures->columnCount(); ++c)
        EXPECT_EQ(figures->horizontalHeaderItem(c)->text().toStdString(), table["headers"][c]);
    for (int r = 0; r < figures->rowCount(); ++r)
        for (int c = 0; c < figures->columnCount(); ++c)
            EXPECT_EQ(figures->item(r, c)->text().toStdString(),
                      c == 0 ? shown.figures.rows[static_cast<std::size_t>(r)][0]
                             : table["rows"][r][c].get<std::string>());
    EXPECT_TRUE(find<QCheckBox>("CheckBox_Full_Lines")->isChecked());
    EXPECT_EQ(tolerance->value(), 3.5);
    EXPECT_EQ(speeds->text(), "60 100 700");
}

// The Compare page's tyre fields typed into their widgets: the measured
// circumference, the odometer distance and the upshift speeds end in the
// state the replay of the same gestures gives, and the tables show the dumps.
TEST_F(PagesReplay, TyreFieldsAgreeWithReplay) {
    type("Width_2", "205");
    type("Profile_2", "55");
    type("Wheel_2", "16");
    clickTab("PageControl2", 2);
    const auto typeInto = [this](const char *name, const char *text) {
        auto *edit = find<QLineEdit>(name);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    typeInto("Edit_Shift_Speeds", "1=5500 2=6000");
    clickTab("PageControl_Compare", 1);
    typeInto("Edit_Circumference_A", "1790");
    typeInto("Edit_Odometer_Distance", "500");
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    Window other(window.window().compare.store()->folder());
    other.catalogue.DecimalSeparator = '.';
    const ScriptOutput output{[](const std::string &, std::uint64_t) { return true; }};
    ASSERT_TRUE(StartWindow(other, output));
    std::istringstream in("type Width_2 205\ntype Profile_2 55\ntype Wheel_2 16\n"
                          "page PageControl2 TabSheet_Gear_Chart\n"
                          "type Edit_Shift_Speeds \"1=5500 2=6000\"\n"
                          "type Edit_Circumference_A 1790\n"
                          "type Edit_Odometer_Distance 500\n");
    ScriptReader reader(in);
    RunScript(other, reader, output);
    const json compare = DumpCompare(window.window());
    const json tyres = DumpTyres(window.window());
    EXPECT_EQ(DumpLine(compare), DumpLine(DumpCompare(other)));
    EXPECT_EQ(DumpLine(tyres), DumpLine(DumpTyres(other)));
    EXPECT_EQ(compare["Edit_Circumference_A"], "1790");
    EXPECT_EQ(tyres["Table_Odometer"]["rows"][0][1], "500 km");

    const auto shows = [this](const char *name, const json &table) {
        auto *widget = find<QTableWidget>(name);
        ASSERT_EQ(static_cast<std::size_t>(widget->rowCount()), table["rows"].size()) << name;
        for (int c = 0; c < widget->columnCount(); ++c)
            EXPECT_EQ(widget->horizontalHeaderItem(c)->text().toStdString(), table["headers"][c]);
        for (int r = 0; r < widget->rowCount(); ++r)
            for (int c = 0; c < widget->columnCount(); ++c)
                EXPECT_EQ(widget->item(r, c)->text().toStdString(), table["rows"][r][c]) << name;
    };
    shows("Table_Speedometer", compare["Table_Speedometer"]);
    shows("Table_Odometer", tyres["Table_Odometer"]);
    shows("Table_Tyre_Sizes", tyres["Table_Tyre_Sizes"]);
    EXPECT_EQ(find<QLabel>("Label_Tyre_Sizes")->text().toStdString(), tyres["Label_Tyre_Sizes"]);
    // The Find page says its measurements take the measured tyre A.
    EXPECT_TRUE(find<QLabel>("Find_Circumference")->text().contains("1790 mm"));
}

} // namespace
} // namespace drivolan::ui
