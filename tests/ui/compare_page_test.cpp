// The comparison page: the set kept by index across re-orders and loads, rows
// added from the grid by its context menu action and Ctrl+D, eight gearboxes
// whose legend and labels fit, a page that lets the window shrink, the own
// gearboxes' file, the figures and the speedometer check on the page.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "../temp_folder.h"
#include "compare/figures.h"
#include "core/events.h"
#include "ui/chart_view.h"
#include "ui/compare_page.h"
#include "ui/grid_view.h"
#include "ui/own_gearbox_dialog.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

class ComparePageTest : public WindowTest {
protected:
    ComparePage *page() { return window.comparePage(); }
    const Chart &chart() { return page()->chartView()->chart(); }
    std::vector<std::string> charted() {
        std::vector<std::string> names;
        for (const ChartRow &row : chart().rows)
            names.push_back(row.index);
        return names;
    }
    QString cell(const char *table, int row, int column) {
        QTableWidgetItem *item = find<QTableWidget>(table)->item(row, column);
        return item ? item->text() : QString();
    }
};

// Select JB0 017 on X53, click "Descending", open the page: it draws JB0 017,
// and keeps it after another entry is loaded.
TEST_F(ComparePageTest, KeepsTheChosenIndexAcrossReorderAndLoad) {
    EXPECT_EQ(find<QTabWidget>("PageControl2")->tabText(2), "Compare Gearboxes");
    window.selectGridRows({QStringLiteral("JB0 017")});
    QTest::mouseClick(find("Panel_Descending"), Qt::LeftButton);
    ASSERT_NE(window.form().G.at(1, 2), " JB0 017"); // the row moved
    clickTab("PageControl2", 2);
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Gear_Chart");
    EXPECT_EQ(charted(), std::vector<std::string>{"JB0 017"});
    pick("ComboBox_Models", QStringLiteral("X57 - RENAULT Clio"));
    clickTab("PageControl2", 2);
    EXPECT_EQ(charted(), std::vector<std::string>{"JB0 017"});
    // X53's row of that index, with X53's ratios.
    const Gearbox box = *FindCatalogueGearbox("JB0 017", static_cast<int>(TableKey::X53), "");
    EXPECT_EQ(chart().rows[0].gears.size(), 4U);
    EXPECT_EQ(chart().rows[0].gears[0].reduction, GearReduction(box, 1));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ComparePageTest, AddsSelectedRowsByContextMenuActionAndShortcut) {
    auto *grid = find<GridView>("G");
    QAction *action = grid->findChild<QAction *>("Action_Add_To_Comparison");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Add to comparison");
    // In the context menu beside the grid's other entries.
    QMenu menu;
    grid->fillContextMenu(menu);
    EXPECT_TRUE(menu.actions().contains(action));
    EXPECT_GT(menu.actions().size(), 2);

    window.selectGridRows({QStringLiteral("JB1 023")});
    action->trigger();
    grid->clearSelection();
    window.selectGridRows({QStringLiteral("JB0 017"), QStringLiteral("JB1 023")});
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(page()->set().items().size(), 2U);
    EXPECT_EQ(page()->set().items()[0].name, "JB1 023");
    EXPECT_EQ(page()->set().items()[1].name, "JB0 017");
    // Past eight, the rest is refused with a message.
    grid->selectAll();
    action->trigger();
    EXPECT_EQ(page()->set().items().size(), kMaxCompared);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("The comparison holds up to eight gearboxes"))
        << errors[0].toStdString();
    // Up, down and remove on the page.
    clickTab("PageControl2", 2);
    auto *list = find<QListWidget>("List_Compare");
    list->setCurrentRow(1);
    QTest::mouseClick(find<QPushButton>("Button_Compare_Up"), Qt::LeftButton);
    EXPECT_EQ(page()->set().items()[0].name, "JB0 017");
    EXPECT_EQ(charted().front(), "JB0 017");
    QTest::mouseClick(find<QPushButton>("Button_Compare_Remove"), Qt::LeftButton);
    EXPECT_EQ(page()->set().items().size(), kMaxCompared - 1);
    EXPECT_EQ(charted().front(), "JB1 023");
}

// Eight gearboxes: every name shows in the legend above the plot, and the
// labels in the plot stay inside it without covering each other, in a large
// and a small picture, as a shift plot and with full lines.
TEST_F(ComparePageTest, EightGearboxesFitLegendAndLabels) {
    window.findChild<GridView *>("G")->selectAll();
    window.addSelectionToComparison();
    EXPECT_EQ(errors.size(), 1); // the rows past eight
    errors.clear();
    clickTab("PageControl2", 2);
    ASSERT_EQ(chart().rows.size(), kChartMaxRows);
    for (const bool full : {false, true}) {
        find<QCheckBox>("CheckBox_Full_Lines")->setChecked(full);
        for (const QSize size : {QSize(1100, 640), QSize(420, 300)}) {
            SCOPED_TRACE(std::to_string(size.width()) + (full ? " full" : " shift"));
            ChartView *view = page()->chartView();
            view->resize(size);
            const QImage image = view->grab().toImage();
            const ChartPlot &plot = view->plot();
            EXPECT_LE(plot.legend.bottom(), plot.area.top());
            // Every row's colour appears in the legend's strip.
            for (std::size_t i = 0; i < kChartMaxRows; ++i) {
                bool seen = false;
                for (int y = 0; y < static_cast<int>(plot.legend.bottom()) && !seen; ++y)
                    for (int x = 0; x < image.width() && !seen; ++x)
                        seen = image.pixelColor(x, y) == ChartRowColor(i);
                EXPECT_TRUE(seen) << i;
            }
            for (std::size_t a = 0; a < plot.labels.size(); ++a) {
                EXPECT_TRUE(plot.area.contains(plot.labels[a]));
                for (std::size_t b = a + 1; b < plot.labels.size(); ++b)
                    EXPECT_FALSE(plot.labels[a].intersects(plot.labels[b])) << a << " " << b;
            }
            EXPECT_FALSE(plot.labels.empty());
        }
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ComparePageTest, LetsTheWindowShrinkAsWithoutIt) {
    auto *pages = find<QTabWidget>("PageControl2");
    clickTab("PageControl2", 2);
    const QSize withPage = window.minimumSizeHint();
    QWidget *comparison = pages->widget(2);
    const QString caption = pages->tabText(2);
    pages->removeTab(2);
    const QSize without = window.minimumSizeHint();
    pages->insertTab(2, comparison, caption);
    EXPECT_LE(withPage.width(), without.width());
    EXPECT_LE(withPage.height(), without.height());
}

TEST_F(ComparePageTest, SaveAndCopyAreReachedByKeyboard) {
    clickTab("PageControl2", 2);
    for (const char *name : {"Button_Chart_Save", "Button_Chart_Copy"}) {
        auto *button = find<QPushButton>(name);
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << name;
        EXPECT_TRUE(button->text().contains('&')) << name; // an Alt shortcut
    }
    QApplication::clipboard()->clear();
    auto *copy = find<QPushButton>("Button_Chart_Copy");
    copy->setFocus();
    QTest::keyClick(copy, Qt::Key_Space);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(ComparePageTest, FiguresAndSpeedometerOnThePage) {
    for (const auto &[box, text] :
         {std::pair{"Width_2", "205"}, std::pair{"Profile_2", "55"}, std::pair{"Wheel_2", "16"}})
        type(box, text);
    window.selectGridRows({QStringLiteral("JB0 017")});
    clickTab("PageControl2", 2);
    // The figures at the `rpm` value are the grid's texts, A / B.
    const int row = FindGridRows(window.form(), "JB0 017").at(0);
    EXPECT_EQ(cell("Table_Drive_Figures", 0, 5),
              QStringLiteral("%1 / %2").arg(QString::fromStdString(window.form().G.at(14, row)),
                                            QString::fromStdString(window.form().G.at(15, row))));
    EXPECT_EQ(find<QTableWidget>("Table_Drive_Figures")->rowCount(), 4);
    EXPECT_EQ(cell("Table_Speedometer", 1, 2), "+9.7 %");
    EXPECT_EQ(cell("Table_Speedometer", 3, 2), "54.9 km/h");
    auto *verdict = find<QLabel>("Label_Speedometer_Verdict");
    EXPECT_TRUE(verdict->text().contains("more than 3 %")) << verdict->text().toStdString();
    find<QDoubleSpinBox>("Spin_Tolerance")->setValue(10);
    EXPECT_TRUE(verdict->text().contains("within 10 %")) << verdict->text().toStdString();
}

// A key given twice in two spellings, or an empty name, is refused for what
// it is; a gearbox compared already is left as it is without a word.
TEST_F(ComparePageTest, RefusedItemsAreNamedForWhatTheyAre) {
    page()->add({{"JB3 010", false}, {"jb3 010", false}, {" ", false}});
    ASSERT_EQ(page()->set().items().size(), 1U);
    EXPECT_EQ(
        errors,
        QStringList{"Already compared: JB3 010\nA gearbox with an empty name was not added."});
    errors.clear();
    page()->add({{"JB3 010", false}});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(page()->set().items().size(), 1U);
}

// A window of its own on a data folder of the test's.
class OwnGearboxes : public testing::Test {
protected:
    std::unique_ptr<MainWindow> open() {
        auto window = std::make_unique<MainWindow>('.', nullptr, folder.path());
        window->showError = [this](const QString &text) { errors << text; };
        window->show();
        return window;
    }
    TempFolder folder;
    QStringList errors;
};

TEST_F(OwnGearboxes, JoinTheSetAndTheFile) {
    auto window = open();
    Gearbox box = *FindCatalogueGearbox("JB3 010");
    box.name = "my JB3 4.21";
    box.finalDrive = "4.21";
    ASSERT_TRUE(window->comparePage()->addOwn(box));
    EXPECT_FALSE(window->comparePage()->addOwn(box)); // the name is taken
    EXPECT_EQ(errors.size(), 1);
    window->comparePage()->add({{"JC5 002", false}});
    QTest::mouseClick(
        window->findChild<QTabWidget *>("PageControl2")->tabBar(), Qt::LeftButton, {},
        window->findChild<QTabWidget *>("PageControl2")->tabBar()->tabRect(2).center());
    const Chart &chart = window->comparePage()->chartView()->chart();
    ASSERT_EQ(chart.rows.size(), 2U);
    EXPECT_EQ(chart.rows[0].index, "my JB3 4.21");
    EXPECT_EQ(chart.rows[1].index, "JC5 002");
    window.reset();
    // A new window finds it in the file.
    window = open();
    EXPECT_EQ(window->comparePage()->store().gearboxes().size(), 1U);
    EXPECT_EQ(window->findChild<QComboBox *>("ComboBox_Own_Gearboxes")->itemText(0), "my JB3 4.21");
}

TEST_F(OwnGearboxes, UnreadableFileIsKeptUntilANewOneIsStarted) {
    const auto file = folder.path() / "gearboxes.json";
    const std::string broken = "{\"format\": \"drivolan gearboxes\", \"version\": 1, \"gear";
    TempFolder::write(file, broken);
    auto window = open();
    auto *problem = window->findChild<QLabel *>("Label_Store_Problem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains(QString::fromStdString(file.string())));
    EXPECT_TRUE(problem->text().contains("not valid JSON"));
    Gearbox box{.name = "x", .gears = {"3.5"}, .finalDrive = "4"};
    EXPECT_FALSE(window->comparePage()->addOwn(box));
    EXPECT_EQ(TempFolder::read(file), broken);
    auto *newFile = window->findChild<QPushButton *>("Button_Store_New_File");
    EXPECT_FALSE(newFile->isHidden());
    newFile->click();
    EXPECT_TRUE(newFile->isHidden());
    EXPECT_EQ(TempFolder::read(folder.path() / "gearboxes.json.unreadable-1"), broken);
    EXPECT_TRUE(problem->text().contains("kept as"));
    EXPECT_TRUE(window->comparePage()->addOwn(box));
}

// The window beside another writer of the file (drivolan-cli, a second
// window): its New... and Delete apply themselves to the file as it is now,
// the page shows what the file holds once it changed underneath, and a file
// made unreadable meanwhile is kept as it is.
TEST_F(OwnGearboxes, AStaleWindowNeverWritesItsOldCopy) {
    const auto own = [](const char *name) {
        return Gearbox{.name = name, .gears = {"3.5", "2"}, .finalDrive = "4"};
    };
    const auto inFile = [this] {
        GearboxStore now(folder.path());
        now.load();
        QStringList names;
        for (const Gearbox &box : now.gearboxes())
            names << QString::fromStdString(box.name);
        return names;
    };
    auto window = open();
    ComparePage *page = window->comparePage();
    auto *combo = window->findChild<QComboBox *>("ComboBox_Own_Gearboxes");
    GearboxStore other(folder.path());
    other.load();
    other.add(own("elsewhere"));
    ASSERT_TRUE(page->addOwn(own("mine")));
    EXPECT_EQ(inFile(), (QStringList{"elsewhere", "mine"}));
    EXPECT_EQ(combo->count(), 2);

    other.remove("elsewhere");
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->count() == 1; }, 5000));
    EXPECT_EQ(combo->itemText(0), "mine");

    // Delete, answered with Yes, while another gearbox was just added.
    other.add(own("third"));
    combo->setCurrentIndex(combo->findText("mine"));
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    window->findChild<QPushButton *>("Button_Own_Delete")->click();
    EXPECT_EQ(inFile(), QStringList{"third"});
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "third");

    const auto file = folder.path() / "gearboxes.json";
    const std::string broken = "{\"format\": \"drivolan gearboxes\", \"version\": 1, \"gear";
    TempFolder::write(file, broken);
    EXPECT_FALSE(page->addOwn(own("fourth")));
    EXPECT_EQ(TempFolder::read(file), broken);
    EXPECT_FALSE(window->findChild<QLabel *>("Label_Store_Problem")->isHidden());
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(errors.last().contains("not valid JSON")) << errors.last().toStdString();
}

// The New... dialog's "From index" reads an index as every command does: in
// any spelling, and with a group letter for one of two rows.
TEST(OwnGearboxDialog, FromIndexTakesEverySpellingAndAGroup) {
    const auto gears = [](const char *from) {
        OwnGearboxDialog dialog(QString::fromLatin1(from));
        QStringList texts;
        for (int g = 1; g <= 6; ++g)
            texts
                << dialog.findChild<QLineEdit *>(QStringLiteral("Edit_Own_Gear%1").arg(g))->text();
        texts << dialog.findChild<QLineEdit *>(QStringLiteral("Edit_Own_Final"))->text();
        return texts;
    };
    const QStringList stored = gears("JB3 010");
    ASSERT_FALSE(stored.first().isEmpty());
    for (const char *spelling : {"jb3010", "JB3-010", " jb3 010 "})
        EXPECT_EQ(gears(spelling), stored) << spelling;
    EXPECT_EQ(gears("JB3 020"), gears("JB3 020 B"));
    EXPECT_NE(gears("JB3 020 D"), gears("JB3 020 B"));
    EXPECT_TRUE(gears("JB3 010 D").first().isEmpty()); // no row of group D
}

// What the file refuses stays in the dialog, under the boxes, with what the
// user typed; a gearbox kept closes it.
TEST(OwnGearboxDialog, StoreProblemsShownInTheDialog) {
    OwnGearboxDialog dialog(QStringLiteral("JB3 010"));
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit_Own_Name"))->setText(QStringLiteral("mine"));
    QStringList saved;
    QString answer = QStringLiteral("A gearbox named \u201cmine\u201d is in your file already.");
    dialog.setSaver([&](const Gearbox &box) {
        saved << QString::fromStdString(box.name);
        return answer;
    });
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Label_Own_Problem"))->text(), answer);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("Edit_Own_Name"))->text(),
              QStringLiteral("mine"));
    answer.clear();
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(saved, QStringList({QStringLiteral("mine"), QStringLiteral("mine")}));
}

} // namespace
} // namespace drivolan::ui
