// The Performance page: its tab beside the comparison, an engine and a car
// typed as a user does giving the figures and the diagram of the comparison's
// gearboxes, a message on each bad field, the catalogue ranked off the
// window's thread (a newer request superseding a running one) into a table
// that sorts, copies and adds to the comparison, engines and cars saved.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>

#include <filesystem>
#include <sstream>

#include "perform/session.h"
#include "script/page_dump.h"
#include "script/run.h"
#include "ui/compare_page.h"
#include "ui/perform_page.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

using perform::Field;

class PerformPageTest : public WindowTest {
protected:
    PerformPage *page() { return window.performPage(); }
    // Types into a field of the page, one keystroke at a time.
    void typeField(Field f, const QString &text) {
        typeInto(perform::Info(f).control.data(), text);
    }
    // The comparison holds JB3 010 and JB1 175; the page is shown and a
    // 1.4 l engine of 55 kW in a 1000 kg car typed.
    void typical() {
        window.comparePage()->add({{"JB3 010"}, {"JB1 175"}});
        clickTab("PageControl2", 3);
        typeField(Field::PowerKw, "55");
        typeField(Field::PowerRpm, "5500");
        typeField(Field::PeakTorqueNm, "140");
        typeField(Field::PeakTorqueRpm, "3000");
        typeField(Field::Mass, "1000");
        typeField(Field::CdA, "0.65");
    }
    QString cell(QTableView *view, int row, int column) {
        return view->model()->index(row, column).data().toString();
    }
    void waitForRanking() { QTRY_VERIFY_WITH_TIMEOUT(!page()->ranking(), 20000); }
};

TEST_F(PerformPageTest, TypicalEngineShowsFiguresAndDiagramOfTheComparison) {
    EXPECT_EQ(find<QTabWidget>("PageControl2")->tabText(3), "Performance");
    typical();
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Performance");
    EXPECT_EQ(window.form().PageControl2, "TabSheet_Performance");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_TRUE(page()->session().model());
    QTableView *figures = page()->figuresView();
    ASSERT_EQ(figures->model()->columnCount(), 3);
    EXPECT_EQ(figures->model()->headerData(1, Qt::Horizontal).toString(), "JB3 010");
    EXPECT_EQ(figures->model()->headerData(2, Qt::Horizontal).toString(), "JB1 175");
    const auto &shown = page()->session().figures();
    for (int b = 0; b < 2; ++b)
        EXPECT_EQ(
            cell(figures, 0, b + 1).toStdString(),
            perform::FigureText(*perform::FigureValue(*shown[static_cast<std::size_t>(b)].report,
                                                      perform::Figure::k0to100),
                                2));
    // The diagram draws both gearboxes in their colours, and the resistance.
    const QImage picture = page()->diagram()->grab().toImage();
    int blue = 0, red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            blue += c == QColor(0x1f, 0x77, 0xb4);
            red += c == QColor(0xd6, 0x27, 0x28);
        }
    EXPECT_GT(blue, 200);
    EXPECT_GT(red, 200);
    EXPECT_TRUE(find<QLabel>("Label_Performance_Status")->text().startsWith("Engine 1000 to"));
}

// The page shows the window's state as `dump perform` writes it, and the
// same gestures replayed on a window of the core end in the same state.
TEST_F(PerformPageTest, ShowsWhatTheReplayDumps) {
    typical();
    QTest::mouseClick(find<QToolButton>("Button_More"), Qt::LeftButton);
    typeField(Field::Tyre, "185/60 R14");
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const nlohmann::ordered_json dump = DumpPerform(window.window());
    EXPECT_EQ(dump["Button_More"], true);
    EXPECT_TRUE(find<QLineEdit>("Edit_Tyre")->isVisible());
    EXPECT_EQ(find<QLabel>("Label_Performance_Status")->text().toStdString(),
              dump["Label_Performance_Status"]);
    EXPECT_EQ(find<QComboBox>("Combo_Rank_By")->currentText().toStdString(),
              dump["Combo_Rank_By"]["text"]);
    QTableView *figures = page()->figuresView();
    const auto &rows = dump["Table_Performance_Figures"]["rows"];
    ASSERT_EQ(static_cast<std::size_t>(figures->model()->rowCount()), rows.size());
    for (int r = 0; r < figures->model()->rowCount(); ++r)
        for (int c = 0; c < figures->model()->columnCount(); ++c)
            EXPECT_EQ(cell(figures, r, c).toStdString(), rows[r][c]);

    Window other;
    other.catalogue.DecimalSeparator = '.';
    const ScriptOutput output{[](const std::string &, std::uint64_t) { return true; }};
    ASSERT_TRUE(StartWindow(other, output));
    other.compare.Add({{"JB3 010"}, {"JB1 175"}});
    std::istringstream in("page PageControl2 TabSheet_Performance\ntype Edit_Power_kW 55\n"
                          "type Edit_Power_rpm 5500\ntype Edit_Peak_Torque_Nm 140\n"
                          "type Edit_Peak_Torque_rpm 3000\ntype Edit_Mass 1000\n"
                          "type Edit_CdA 0.65\nclick Button_More\n"
                          "type Edit_Tyre \"185/60 R14\"\n");
    ScriptReader reader(in);
    RunScript(other, reader, output);
    const nlohmann::ordered_json replayed = DumpPerform(other);
    for (const char *key :
         {"inputs", "errors", "status", "figures", "Button_More", "Table_Performance_Figures"})
        EXPECT_EQ(replayed[key], dump[key]) << key;
}

struct BadCase {
    std::string name;
    Field field;
    QString text;
    QString message;
};
void PrintTo(const BadCase &c, std::ostream *out) {
    *out << c.name;
}

class PerformBadField : public PerformPageTest, public testing::WithParamInterface<BadCase> {};

// Each bad field is marked and carries its message; the status line leads
// with it; no figure is shown and no box pops up.
TEST_P(PerformBadField, IsAMessageOnTheField) {
    const BadCase &c = GetParam();
    typical();
    typeField(c.field, c.text);
    auto *edit = find<QLineEdit>(perform::Info(c.field).control.data());
    EXPECT_EQ(edit->toolTip(), c.message);
    EXPECT_FALSE(edit->styleSheet().isEmpty());
    EXPECT_TRUE(find<QLabel>("Label_Performance_Status")->text().endsWith(c.message));
    EXPECT_EQ(cell(page()->figuresView(), 0, 1), "-");
    EXPECT_FALSE(find<QPushButton>("Button_Rank")->isEnabled());
    EXPECT_TRUE(errors.isEmpty());
    // Put right, the mark goes.
    typeField(c.field, "");
    if (c.field == Field::Redline || c.field == Field::Tyre) {
        EXPECT_TRUE(edit->styleSheet().isEmpty());
        EXPECT_TRUE(page()->session().model());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PerformBadField,
                         testing::ValuesIn(std::vector<BadCase>{
                             {"NegativeMass", Field::Mass, "-5", "must be above 0"},
                             {"TorqueAndPeaks", Field::Torque, "1000:100,3000:140",
                              "give the torque points or the peaks below, not both"},
                             {"RedlineBelowIdle", Field::Redline, "500",
                              "the redline 500 rpm must be above the idle speed 1000 rpm"},
                             {"BadTyre", Field::Tyre, "195 50 15",
                              "'195 50 15' is not a tyre size W/P R, such as 195/50 R15"},
                         }),
                         [](const testing::TestParamInfo<BadCase> &info) {
                             return info.param.name;
                         });

// The ranking runs off the window's thread: the click returns at once, a
// second click supersedes the first, and the table fills when it ends.
TEST_F(PerformPageTest, RanksTheCatalogueOffTheWindowsThread) {
    typical();
    auto *rank = find<QPushButton>("Button_Rank");
    QTest::mouseClick(rank, Qt::LeftButton);
    EXPECT_TRUE(page()->ranking());
    EXPECT_TRUE(find<QLabel>("Label_Rank_Status")->text().startsWith("Ranking "));
    QTest::mouseClick(rank, Qt::LeftButton);
    waitForRanking();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(page()->session().rankedId(), 2U); // the first result was dropped
    QTableView *table = page()->rankView();
    const int rows = table->model()->rowCount();
    EXPECT_GE(rows, 719);
    EXPECT_EQ(cell(table, 0, 0), "1");
    EXPECT_EQ(table->model()->headerData(4, Qt::Horizontal).toString(), "0-100 km/h");
    // Sorted by the top speed with a click on its title, fastest first.
    const int top = 8;
    ASSERT_EQ(table->model()->headerData(top, Qt::Horizontal).toString(), "top speed (km/h)");
    table->sortByColumn(top, Qt::DescendingOrder);
    EXPECT_GE(cell(table, 0, top).toDouble(), cell(table, 1, top).toDouble());
    EXPECT_GE(cell(table, 1, top).toDouble(), cell(table, rows / 2, top).toDouble());
    // Copy and add to the comparison what is selected.
    const QString first = cell(table, 0, 1);
    table->selectRow(0);
    page()->copyRanking();
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].split('\t').value(1) == first);
    page()->addRankingToComparison();
    const auto &set = window.comparePage()->set().items();
    ASSERT_EQ(set.size(), 3U);
    EXPECT_EQ(QString::fromStdString(set.back().name), first.section(" (", 0, 0));
    EXPECT_EQ(page()->session().figures().size(), 3U);
}

TEST_F(PerformPageTest, EnginesAndCarsAreSavedUnderTheirNames) {
    typical();
    type("Combo_Engine_Name", "1.4 55 kW");
    QTest::mouseClick(find<QPushButton>("Button_Save_Engine"), Qt::LeftButton);
    type("Combo_Car_Name", "Clio");
    QTest::mouseClick(find<QPushButton>("Button_Save_Car"), Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const perform::ProfileStore *engines = page()->session().engines();
    ASSERT_TRUE(engines);
    EXPECT_TRUE(std::filesystem::exists(engines->file()));
    typeField(Field::PowerKw, "60");
    pick("Combo_Engine_Name", QStringLiteral("1.4 55 kW"));
    EXPECT_EQ(find<QLineEdit>("Edit_Power_kW")->text(), "55");
    QTest::mouseClick(find<QPushButton>("Button_Delete_Engine"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("Button_Delete_Car"), Qt::LeftButton);
    EXPECT_EQ(find<QComboBox>("Combo_Engine_Name")->count(), 0);
    EXPECT_TRUE(page()->session().cars()->profiles().empty());
    // Deleting what is not there is a message.
    QTest::mouseClick(find<QPushButton>("Button_Delete_Car"), Qt::LeftButton);
    EXPECT_EQ(errors, QStringList{"there is no car named \"Clio\""});
}

// A car saved while tyre A has a measured circumference keeps it: picked once
// the measurement is gone, its blank tyre field and the status say so.
TEST_F(PerformPageTest, CarKeepsTheMeasuredCircumferenceOfTyreA) {
    typical();
    // Typed into the Compare page's speedometer check, as a user does.
    const auto measure = [this](const QString &text) {
        clickTab("PageControl2", 2);
        clickTab("PageControl_Compare", 1);
        typeInto("Edit_Circumference_A", text);
        QTest::keyClick(find<QLineEdit>("Edit_Circumference_A"), Qt::Key_Return);
        clickTab("PageControl2", 3);
    };
    auto *tyre = find<QLineEdit>("Edit_Tyre");
    measure("1790");
    EXPECT_EQ(tyre->placeholderText(), "tyre A: 195/50 R15, measured 1790 mm");
    type("Combo_Car_Name", "measured Clio");
    QTest::mouseClick(find<QPushButton>("Button_Save_Car"), Qt::LeftButton);
    measure("");
    EXPECT_EQ(tyre->placeholderText(), "tyre A: 195/50 R15");
    pick("Combo_Car_Name", QStringLiteral("measured Clio"));
    EXPECT_EQ(tyre->placeholderText(), "tyre A: 195/50 R15, measured 1790 mm (kept with the car)");
    EXPECT_TRUE(
        find<QLabel>("Label_Performance_Status")->text().endsWith("(1790 mm, kept with the car)."))
        << find<QLabel>("Label_Performance_Status")->text().toStdString();
    QTest::mouseClick(find<QPushButton>("Button_Delete_Car"), Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
} // namespace drivolan::ui
