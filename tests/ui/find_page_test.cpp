// The page "Find Gearbox": typing searches at once, a result opens in the
// catalogue through the same user events as a pick, bad input is marked
// beside its field without an error box, and the page leaves the state of
// every existing control as it was.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "core/events.h"
#include "script/dump.h"
#include "ui/compare_page.h"
#include "ui/find_page.h"
#include "ui/grid_view.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

constexpr int kFindTab = 1;

class FindPageTest : public WindowTest {
protected:
    QTableView *results() { return find<QTableView>("Find_Results"); }
    QString cell(int row, int column) {
        return results()->model()->index(row, column).data().toString();
    }
    QString message(const char *name) { return find<QLabel>(name)->text(); }
};

TEST_F(FindPageTest, TypingAKeyShowsItAndEnterOpensItsGridRow) {
    auto *pages = find<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Gearboxes");
    EXPECT_EQ(pages->tabText(kFindTab), "Find Gearbox");
    EXPECT_EQ(pages->tabText(2), "About Drivolan");
    clickTab("PageControl1", kFindTab);
    EXPECT_EQ(window.form().PageControl1, "TabSheet_Find_Gearbox");

    typeInto("Find_Index", "jb3010");
    ASSERT_EQ(results()->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "JB3 010");
    EXPECT_EQ(cell(0, 1), "A");
    EXPECT_EQ(cell(0, 3), "3.727");
    EXPECT_EQ(cell(1, 1), "C");
    EXPECT_EQ(results()->model()->headerData(10, Qt::Horizontal).toString(), "Listed in");
    EXPECT_EQ(cell(0, 10), "JB3 A, X48");
    const QString details = find<QPlainTextEdit>("Find_Details")->toPlainText();
    EXPECT_TRUE(details.contains("lubricant capacity 3.400 l")) << details.toStdString();
    EXPECT_TRUE(details.contains("X48 - RENAULT 21")) << details.toStdString();

    // The keyboard reaches the results from the fields; Enter opens the current one.
    results()->setFocus();
    QTest::keyClick(results(), Qt::Key_Down);
    QTest::keyClick(results(), Qt::Key_Return);
    EXPECT_EQ(currentPage("PageControl1"), "TabSheet_Gearboxes");
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Gear_Ratios");
    const TForm_Main &form = window.form();
    EXPECT_EQ(form.text(Combo::Vehicle_Gearbox), "RENAULT Gearbox Models");
    EXPECT_EQ(form.text(Combo::Models), "JB3 - 5 Gears");
    auto *grid = find<GridView>("G");
    const int row = grid->currentIndex().row();
    EXPECT_EQ(form.G.at(1, row), "JB3 010");
    EXPECT_EQ(form.G.at(0, row), " C ");
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(row, {}));
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->currentIndex())));
    EXPECT_TRUE(errors.isEmpty());

    // The same state as the user's own picks after the page was shown, and a
    // click into the grid, which takes the focus on the row found.
    TForm_Main picked;
    picked.FormCreate();
    picked.FormShow();
    ShowPage(picked, "PageControl1", "TabSheet_Find_Gearbox");
    PickItem(picked, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    PickItem(picked, "ComboBox_Models", "JB3 - 5 Gears");
    MoveFocus(picked, "G");
    EXPECT_EQ(DumpLine(Dump(form)), DumpLine(Dump(picked)));
}

TEST_F(FindPageTest, SortsByAnyColumnAndCopiesTabSeparated) {
    clickTab("PageControl1", kFindTab);
    typeInto("Find_Index", "JB0 01");
    const int rows = results()->model()->rowCount();
    ASSERT_GT(rows, 3);
    // By final drive, numerically.
    results()->horizontalHeader()->setSortIndicator(9, Qt::DescendingOrder);
    for (int r = 1; r < rows; ++r)
        EXPECT_GE(cell(r - 1, 9).toDouble(), cell(r, 9).toDouble()) << r;
    EXPECT_EQ(cell(0, 9), "4.5"); // 63/14, JB0 014

    results()->setFocus();
    results()->selectRow(0);
    QTest::keyClick(results(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "Index\tGroup\tGears\t1st\t2nd\t3rd\t4th\t5th\t6th\tFinal\tListed in");
    EXPECT_EQ(lines[1], "JB0 014\tB\t4\t3.727\t2.053\t1.32\t0.903\t\t\t4.5\tJB0 B, X40");
}

TEST_F(FindPageTest, BadInputIsMarkedBesideItsFieldAndTheRestKeepsWorking) {
    clickTab("PageControl1", kFindTab);
    typeInto("Find_Index", "jb3");
    EXPECT_EQ(results()->model()->rowCount(), 111);
    typeInto("Find_Ratio_1", "3.7x");
    EXPECT_TRUE(find<QLineEdit>("Find_Ratio_1")->property("invalid").toBool());
    EXPECT_EQ(message("Find_Ratio_Message"),
              "1st: '3.7x' is not a ratio: write a decimal such as 3.727 or tooth counts such "
              "as 41/11");
    EXPECT_EQ(results()->model()->rowCount(), 111);
    typeInto("Find_Speed_5", "-5");
    EXPECT_EQ(message("Find_Speed_Message"), "5th: the road speed must be above zero, not '-5'");
    EXPECT_TRUE(find<QLineEdit>("Find_Speed_5")->property("invalid").toBool());

    // Corrected, the field takes part again: JB3 rows whose 1st gear is 41/11.
    typeInto("Find_Ratio_1", "41/11");
    EXPECT_FALSE(find<QLineEdit>("Find_Ratio_1")->property("invalid").toBool());
    EXPECT_EQ(message("Find_Ratio_Message"), "");
    const int rows = results()->model()->rowCount();
    ASSERT_GT(rows, 0);
    EXPECT_LT(rows, 111);
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ(cell(r, 3), "3.727");
    EXPECT_TRUE(errors.isEmpty());
}

// Readings beyond any car are marked as bad input; the table is painted and
// every cell read without anything thrown (they once ended the program).
TEST_F(FindPageTest, ReadingsBeyondTheBoundsAreMarkedAndEveryCellPaints) {
    clickTab("PageControl1", kFindTab);
    typeInto("Find_Tolerance", "1e30");
    typeInto("Find_Ratio_1", "1e-17");
    typeInto("Find_Speed_5", "110e20");
    typeInto("Find_Rpm_5", "2900e20");
    // Painted as the user would see it.
    EXPECT_FALSE(results()->grab().isNull());
    for (const char *field : {"Find_Tolerance", "Find_Ratio_1", "Find_Speed_5", "Find_Rpm_5"})
        EXPECT_TRUE(find<QLineEdit>(field)->property("invalid").toBool()) << field;
    EXPECT_EQ(message("Find_Tolerance_Message"), "a tolerance is at most 100 %, not '1e30'");
    EXPECT_EQ(message("Find_Ratio_Message"),
              "1st: '1e-17' is not a plausible ratio: give one from 0.01 to 1000");
    EXPECT_EQ(message("Find_Speed_Message"),
              "5th: the road speed must be from 1 to 500 km/h (about 0.28 to 139 m/s, 0.63 to "
              "311 mph), not '110e20'");
    EXPECT_EQ(message("Find_Rpm_Message"),
              "5th: the engine speed must be from 100 to 20000 rpm, not '2900e20'");
    // Within the bounds, with the widest tolerance.
    typeInto("Find_Tolerance", "100");
    typeInto("Find_Ratio_1", "3");
    typeInto("Find_Speed_5", "110");
    typeInto("Find_Rpm_5", "2900");
    const QAbstractItemModel *model = results()->model();
    ASSERT_GT(model->rowCount(), 10);
    EXPECT_FALSE(results()->grab().isNull());
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            EXPECT_NE(cell(r, c), "out of range") << r << " " << c;
    EXPECT_TRUE(errors.isEmpty());
}

// 110 km/h at 2900 rpm in 5th on the tyre of the Gearboxes page (195/50 R15
// at start), which the page follows until its own tyre is typed.
TEST_F(FindPageTest, MeasuredSpeedsOnTheTyreOfTheGearboxesPage) {
    EXPECT_EQ(find<QLineEdit>("Find_Tyre")->text(), "195/50 R15");
    type("Width", "205");
    EXPECT_EQ(find<QLineEdit>("Find_Tyre")->text(), "205/50 R15");
    clickTab("PageControl1", kFindTab);
    typeInto("Find_Tyre", "195/50 R15");
    typeInto("Find_Speed_5", "110");
    typeInto("Find_Rpm_5", "2900");
    const int rows = results()->model()->rowCount();
    ASSERT_GT(rows, 1);
    EXPECT_EQ(results()->model()->headerData(3, Qt::Horizontal).toString(), "Likelihood %");
    EXPECT_EQ(results()->model()->headerData(4, Qt::Horizontal).toString(), "Score");
    EXPECT_EQ(results()->model()->headerData(12, Qt::Horizontal).toString(), "5th km/h at 2900");
    EXPECT_EQ(results()->model()->headerData(13, Qt::Horizontal).toString(), "5th speed error %");
    for (int r = 1; r < rows; ++r)
        EXPECT_LE(cell(r - 1, 4).toDouble(), cell(r, 4).toDouble()) << r;
    EXPECT_TRUE(find<QLabel>("Find_Status")
                    ->text()
                    .endsWith("candidates fit the readings, most likely first. Road speeds from "
                              "GPS, each within 1 %; engine speeds read to 100 rpm (as typed), "
                              "tachometer within 3 %."))
        << find<QLabel>("Find_Status")->text().toStdString();
    // The page's own tyre stays when the Gearboxes page changes its tyre.
    ClickControl(window.form(), "BitBtn_Default_Tire_Size");
    window.refresh();
    EXPECT_EQ(find<QLineEdit>("Find_Tyre")->text(), "195/50 R15");
}

// Readings of PK6 012 at 3000 rpm in every gear but 3rd leave it one
// candidate with PK4 008, which differs in 3rd only; the page says to read
// 3rd gear, and that reading settles it. The settings of the readings are
// picked beside them, and a bad one is marked.
TEST_F(FindPageTest, ReadingsNameTheGearToReadNextAndItSettlesIt) {
    clickTab("PageControl1", kFindTab);
    typeInto("Find_Tyre", "195/50 R15");
    for (const auto &[gear, speed] :
         {std::pair{1, "21.5"}, std::pair{2, "40.0"}, std::pair{4, "76.3"}, std::pair{5, "93.8"},
          std::pair{6, "111.3"}}) {
        typeInto(("Find_Speed_" + std::to_string(gear)).c_str(), speed);
        typeInto(("Find_Rpm_" + std::to_string(gear)).c_str(), "3000");
    }
    EXPECT_EQ(cell(0, 0), "PK4 008, PK6 012");
    EXPECT_EQ(cell(0, 3), "98.6");          // per cent likely
    EXPECT_EQ(cell(0, 7), "1.387 / 1.483"); // their 3rd gears
    EXPECT_EQ(message("Find_Hint"),
              "Read 3rd gear at about 60 km/h: PK4 008 predicts 2970 rpm, PK6 012 3170 rpm.");
    EXPECT_TRUE(find<QPlainTextEdit>("Find_Details")->toPlainText().contains("PK6 012\n"));
    EXPECT_EQ(find<QComboBox>("Find_Rpm_Step")->itemText(0), "as typed (100)");

    typeInto("Find_Speed_3", "60");
    typeInto("Find_Rpm_3", "3170");
    EXPECT_EQ(cell(0, 0), "PK6 012");
    EXPECT_EQ(message("Find_Hint"), "");
    EXPECT_EQ(find<QComboBox>("Find_Rpm_Step")->itemText(0), "as typed (10)");

    auto *source = find<QComboBox>("Find_Speed_Source");
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Down);
    EXPECT_EQ(source->currentIndex(), 1);
    EXPECT_TRUE(message("Find_Status")
                    .contains("Road speeds from the speedometer, reading high "
                              "by up to 10 %"))
        << message("Find_Status").toStdString();
    EXPECT_EQ(find<QLineEdit>("Find_Speed_Error")->placeholderText(), "10");
    typeInto("Find_Speed_Error", "60");
    EXPECT_TRUE(find<QLineEdit>("Find_Speed_Error")->property("invalid").toBool());
    EXPECT_EQ(message("Find_Readings_Message"),
              "Road speeds: a road speed error lies between 0 and 50 %, not '60'");
    EXPECT_EQ(cell(0, 0), "PK6 012"); // the rest keeps working
    typeInto("Find_Speed_Error", "");
    EXPECT_EQ(message("Find_Readings_Message"), "");

    // An own gearbox with the ratios of PK6 012 joins its candidate once the
    // page is shown again.
    clickTab("PageControl1", 0);
    Gearbox mine;
    mine.name = "my PK6";
    mine.own = true;
    mine.gears = {"43/11", "40/19", "43/29", "43/39", "35/39", "31/41"};
    mine.finalDrive = "64/17";
    ASSERT_TRUE(window.comparePage()->addOwn(mine));
    clickTab("PageControl1", kFindTab);
    EXPECT_EQ(cell(0, 0), "PK6 012, my PK6");
    EXPECT_TRUE(cell(0, results()->model()->columnCount() - 1).endsWith(", own gearbox"));
    // The data folder is shared by the tests of this run: the gearbox goes.
    GearboxStore other(window.comparePage()->store().folder());
    other.load();
    other.remove("my PK6");
}

// The same gestures with and without a visit of the page, typing in it, end
// in the same state of the core.
TEST(FindPageTrace, VisitingAndTypingChangesNothing) {
    const auto run = [](bool visit) {
        MainWindow window('.');
        window.showError = [](const QString &) {};
        window.show();
        QTabBar *bar = window.findChild<QTabWidget *>("PageControl1")->tabBar();
        if (visit) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kFindTab).center());
            auto *index = window.findChild<QLineEdit *>("Find_Index");
            index->setFocus();
            QTest::keyClicks(index, "jb1");
            QTest::keyClicks(window.findChild<QLineEdit *>("Find_Ratio_2"), "2.1x");
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        }
        QTest::mouseClick(window.findChild<QWidget *>("Panel_mph"), Qt::LeftButton);
        return DumpLine(Dump(window.form()));
    };
    EXPECT_EQ(run(true), run(false));
}

TEST_F(FindPageTest, CtrlDAddsEverySelectedResultWithItsFamilyRow) {
    // JB3 010 stands in two groups of its family table; each selected result
    // joins the set as its own row, and a second add leaves the set as it was.
    const std::vector<SetItem> &items = window.comparePage()->set().items();
    ASSERT_TRUE(items.empty());
    clickTab("PageControl1", kFindTab);
    typeInto("Find_Index", "jb3010");
    ASSERT_EQ(results()->model()->rowCount(), 2);
    results()->setFocus();
    results()->selectAll();
    QTest::keyClick(results(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].name, "JB3 010");
    EXPECT_EQ(items[0].group, "A");
    EXPECT_EQ(items[1].group, "C");
    EXPECT_GE(items[0].table, 0);
    EXPECT_EQ(items[0].table, items[1].table);
    EXPECT_FALSE(items[0].own);
    results()->findChild<QAction *>("Action_Find_Add_To_Comparison")->trigger();
    EXPECT_EQ(items.size(), 2U);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(currentPage("PageControl1"), "TabSheet_Find_Gearbox");
}

// The buttons of the top bar act on the catalogue without leaving the Find
// page; Find's own Clear blanks the search.
TEST_F(FindPageTest, TopBarButtonsLeaveThePageOnShow) {
    clickTab("PageControl1", kFindTab);
    typeInto("Find_Index", "jb3");
    for (const char *button : {"BitBtn_Clear", "BitBtn_Calculate", "BitBtn_Default_Tire_Size"}) {
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
        EXPECT_EQ(currentPage("PageControl1"), "TabSheet_Find_Gearbox") << button;
    }
    EXPECT_EQ(find<QLineEdit>("Find_Index")->text(), "jb3");
    QTest::mouseClick(find<QPushButton>("Button_Find_Clear"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("Find_Index")->text(), "");
    EXPECT_EQ(results()->model()->rowCount(), 0);

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
} // namespace drivolan::ui
