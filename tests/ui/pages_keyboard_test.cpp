// The Find, Compare and Performance pages by keyboard and screen reader: Tab
// leaves every table in one press, every control that takes the focus has a
// name a screen reader can say, each page's Alt shortcuts are its own, the
// search box leads into the results, and the keys of the Compared list.
#include <QAbstractButton>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <map>

#include "ui/compare_page.h"
#include "ui/grid_view.h"
#include "ui/own_gearbox_dialog.h"
#include "ui/save_png.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

// The pages under test, as a user opens them.
enum class Page { Find, Figures, Speedometer, Performance };

// The returned words become part of the test names, so they must stay distinct and hold letters,
// digits and underscores only, the characters googletest takes in a name.
const char *pageName(Page page) {
    switch (page) {
    case Page::Find:
        return "Find";
    case Page::Figures:
        return "DriveFigures";
    case Page::Speedometer:
        return "Speedometer";
    case Page::Performance:
        return "Performance";
    }
    return "";
}

// show opens a page with the mouse, press types at whatever has the focus, and spokenName and
// labelledBy ask Qt's accessibility layer what a reader would be told. The parameterized suites
// below derive from this class to share these steps.
class PagesTest : public WindowTest {
protected:
    // Opens a page and returns its widget.
    QWidget *show(Page page) {
        // The outer tab is clicked before the inner ones, since a tab bar inside a hidden page
        // cannot be reached. Figures and Speedometer differ only in the inner PageControl_Compare
        // tab and give back the same sheet, so a search of its children finds the widgets of both.
        switch (page) {
        case Page::Find:
            clickTab("PageControl1", 1);
            return find<QWidget>("TabSheet_Find_Gearbox");
        case Page::Figures:
        case Page::Speedometer:
            clickTab("PageControl1", 0);
            clickTab("PageControl2", 2);
            clickTab("PageControl_Compare", page == Page::Figures ? 0 : 1);
            return find<QWidget>("TabSheet_Gear_Chart");
        case Page::Performance:
            clickTab("PageControl1", 0);
            clickTab("PageControl2", 3);
            // Asked for after the clicks, because currentWidget follows the tab that was chosen
            // last.
            return find<QTabWidget>("PageControl2")->currentWidget();
        }
        // Reached only by a value outside the enum, as each case above returns.
        return nullptr;
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        // The target is looked up at each call, so a run of presses follows the focus from one
        // widget to the next. Something must hold the focus before the first press.
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
    }
    // What a screen reader says a widget is. A list box's own name is the
    // item it shows on this platform, where the caption that labels it names
    // it instead; elsewhere its accessible name does.
    static QString spokenName(QWidget *widget) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        // A widget without an accessible interface gives an empty name, which the tests below
        // count as a missing one.
        if (!face)
            return {};
        if (qobject_cast<QComboBox *>(widget))
            return widget->accessibleName();
        return face->text(QAccessible::Name);
    }
    static QString labelledBy(QWidget *widget) {
        // The widget must have an accessible interface here, as it is used without a check. With
        // no label related to it the list stays empty and so does the result.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        QStringList labels;
        for (const auto &[label, relation] : face->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        return labels.join(' ');
    }
};

// --- Tab leaves every table in one press ---------------------------------------

struct TrapCase {
    Page page;
    const char *table;
    // No modifier means a plain Tab. Shift with Tab is how Qt is told to move the focus backwards.
    Qt::KeyboardModifiers modifiers;
};

// Serves twice: googletest prints a failing parameter with it, and the suite builds its test names
// from it. The Shift case of the drive figures reads DriveFigures_Table_Drive_Figures_ShiftTab.
// Spaces or punctuation added here would make the name invalid.
void PrintTo(const TrapCase &c, std::ostream *out) {
    *out << pageName(c.page) << '_' << c.table
         << (c.modifiers == Qt::ShiftModifier     ? "_ShiftTab"
             : c.modifiers == Qt::ControlModifier ? "_CtrlTab"
                                                  : "_Tab");
}

class TabLeavesTable : public PagesTest, public testing::WithParamInterface<TrapCase> {};

// Puts the focus in the middle of a table, presses the key once and checks that the focus went
// elsewhere, then comes back to check that the arrow keys still work there.
TEST_P(TabLeavesTable, InOnePress) {
    const TrapCase &c = GetParam();
    show(c.page);
    // The results table is filled by a search, and the row count checked below depends on this
    // text.
    if (c.page == Page::Find)
        typeInto("Find_Index", QStringLiteral("jb3"));
    auto *table = find<QAbstractItemView>(c.table);
    ASSERT_TRUE(table->isVisible());
    table->setFocus(Qt::MouseFocusReason);
    // Cell (1, 1) is made current next, so a second row has to exist. The Down key at the end also
    // needs a third row to move to.
    ASSERT_GT(table->model()->rowCount(), 1) << "a table of one cell traps nothing";
    table->setCurrentIndex(table->model()->index(1, 1));
    ASSERT_TRUE(table->hasFocus());
    press(Qt::Key_Tab, c.modifiers);
    EXPECT_FALSE(table->hasFocus()) << "still in " << c.table;
    // A cell's editor or another child of the table could take the focus while the table itself
    // reports none, and the user would still be caught inside. The first operand covers the case
    // where nothing has the focus.
    EXPECT_FALSE(focused() && table->isAncestorOf(focused()));
    // The performance figures are worked out anew on every change.
    if (c.page == Page::Performance)
        return;
    // The table keeps its current row for the way back, where the arrows
    // still move inside.
    EXPECT_EQ(table->currentIndex().row(), 1);
    table->setFocus();
    // The start is set again so that the Down key is judged from a known cell: from row 1 it must
    // reach row 2.
    table->setCurrentIndex(table->model()->index(1, 1));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 2);
}

// The three fields together make the test name, so no two entries may be alike in all of them.
const TrapCase kTrapCases[] = {
    {Page::Figures, "Table_Drive_Figures", {}},
    {Page::Figures, "Table_Drive_Figures", Qt::ShiftModifier},
    {Page::Figures, "Table_Drive_Figures", Qt::ControlModifier},
    {Page::Speedometer, "Table_Speedometer", {}},
    {Page::Speedometer, "Table_Speedometer", Qt::ShiftModifier},
    {Page::Speedometer, "Table_Speedometer", Qt::ControlModifier},
    {Page::Find, "Find_Results", {}},
    {Page::Find, "Find_Results", Qt::ShiftModifier},
    {Page::Performance, "Table_Performance_Figures", {}},
};

INSTANTIATE_TEST_SUITE_P(NewPages, TabLeavesTable, testing::ValuesIn(kTrapCases),
                         [](const testing::TestParamInfo<TrapCase> &info) {
                             // Uses the same text as the failure output, so a failing case can be
                             // found again by its name.
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// --- Names for a screen reader, and Alt shortcuts of one's own -------------------

// The widgets of a page that the keyboard reaches: the inner line edit of a
// spin box or a combo box stands for its control.
std::vector<QWidget *> focusable(QWidget *page) {
    // Visibility is not looked at, so controls on inner tabs that are not on show are collected
    // too and need names as well.
    std::vector<QWidget *> widgets;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        // The test is for the Tab bit alone: StrongFocus and WheelFocus contain it and pass,
        // ClickFocus does not. A widget with a focus proxy hands the focus on, so the proxy is the
        // one to be judged.
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        bool inner = false;
        // The climb starts at the parent, so a spin box is not taken for its own inner part, while
        // the line edit inside it is left out. It stops at the page, whose own ancestors do not
        // matter.
        for (QWidget *up = widget->parentWidget(); up && up != page; up = up->parentWidget())
            inner = inner || qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up);
        if (!inner)
            widgets.push_back(widget);
    }
    return widgets;
}

class Named : public PagesTest, public testing::WithParamInterface<Page> {};

TEST_P(Named, EveryControlThatTakesTheFocus) {
    QWidget *page = show(GetParam());
    const std::vector<QWidget *> widgets = focusable(page);
    // Without this a page whose controls were not found would pass, as the loop below would have
    // nothing to check.
    EXPECT_GT(widgets.size(), 3U);
    for (QWidget *widget : widgets) {
        const QString name = spokenName(widget);
        // A name made of blanks counts as no name.
        EXPECT_FALSE(name.trimmed().isEmpty())
            << widget->metaObject()->className() << ' ' << widget->objectName().toStdString();
        // A list box is named for itself, not by the item it shows.
        if (qobject_cast<QComboBox *>(widget)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
}

// Alt and a letter reach one control of the page on show, never two.
TEST_P(Named, NoAltShortcutTwiceOnAPage) {
    // Gathers the mnemonics of what is visible into a map from key to captions, then demands one
    // caption for each key.
    show(GetParam());
    std::map<QString, QStringList> owners;
    const auto note = [&owners](const QString &text, const QString &owner) {
        // A caption such as "&Family" gives Alt+F. One without a marked letter gives an empty
        // sequence and is not noted, and a doubled ampersand is plain text.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            owners[key.toString()] << owner;
    };
    // The whole window is searched rather than the page alone, because the tab bars and the
    // controls around the page answer to Alt at the same time.
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Hidden pages are left out, so two pages that are never on show together may use the same
        // letter.
        if (!widget->isVisible())
            continue;
        // A label passes its shortcut to its buddy. One without a buddy must have no marked letter
        // at all, which is why it is checked here instead of noted.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->buddy())
                note(label->text(), label->text());
            else
                EXPECT_EQ(QKeySequence::mnemonic(label->text()), QKeySequence())
                    << "a shortcut that reaches nothing: " << label->text().toStdString();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            note(button->text(), button->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            note(box->title(), box->title());
        } else if (auto *bar = qobject_cast<QTabBar *>(widget)) {
            // A tab's caption is on show even when its page is not, so the whole bar counts.
            for (int i = 0; i < bar->count(); ++i)
                note(bar->tabText(i), bar->tabText(i));
        }
    }
    // A key enters the map only with its first owner, so a size other than 1 means a clash. Two
    // controls with the same caption are caught as well, since the list keeps duplicates.
    for (const auto &[key, texts] : owners)
        EXPECT_EQ(texts.size(), 1) << key.toStdString() << ": " << texts.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(NewPages, Named,
                         testing::Values(Page::Find, Page::Figures, Page::Speedometer,
                                         Page::Performance),
                         [](const testing::TestParamInfo<Page> &info) {
                             return std::string(pageName(info.param));
                         });

// Checks the exact words, where the suite above asks only that there are some.
TEST_F(PagesTest, FieldsAreNamedByTheirRowAndGear) {
    show(Page::Find);
    for (const auto &[name, spoken] :
         std::vector<std::pair<const char *, QString>>{{"Find_Speed_5", "Measured speed, 5th"},
                                                       {"Find_Rpm_5", "Engine speed, rpm, 5th"},
                                                       {"Find_Ratio_1", "Gear ratio, 1st"},
                                                       {"Find_Overall_6", "Overall ratio, 6th"},
                                                       {"Find_Final", "Final drive ratio"},
                                                       {"Find_Index", "Index or its start"},
                                                       {"Find_Gears", "Number of gears"},
                                                       {"Find_Family", "Family"},
                                                       {"Find_Results", "Results"}})
        EXPECT_EQ(spokenName(find<QWidget>(name)), spoken) << name;
    // Where a list box's own name is the item it shows, its caption names it.
    for (const char *name :
         {"Find_Gears", "Find_Family", "Find_Unit", "Find_Speed_Source", "Find_Rpm_Step"})
        EXPECT_FALSE(labelledBy(find<QWidget>(name)).isEmpty()) << name;
    // The label relation gives the caption with its colon, while the box's own accessible name
    // goes without it.
    EXPECT_EQ(labelledBy(find<QWidget>("Find_Family")), "Family:");
    show(Page::Figures);
    EXPECT_EQ(spokenName(find<QWidget>("List_Compare")), "Compared gearboxes");
    EXPECT_EQ(spokenName(find<QWidget>("Chart_Gear")), "Gear chart");

    // The dialog's caption shows its shortcut, not an ampersand, and names its box.
    OwnGearboxDialog dialog{QString()};
    auto *from = dialog.findChild<QLineEdit *>("Edit_Own_From");
    EXPECT_EQ(spokenName(from), "From index");
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text().contains('&')) {
            // QLabel turns an ampersand into an underlined letter only when it has a buddy;
            // without one the sign itself is drawn.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }

    // Every box that cannot be read is named at once.
    dialog.findChild<QLineEdit *>("Edit_Own_Name")->setText(QStringLiteral("mine"));
    // Two boxes are spoiled at once so that the message must go through all of them: one line for
    // each, in the order of the dialog, with no line break at the end.
    dialog.findChild<QLineEdit *>("Edit_Own_Gear2")->setText(QStringLiteral("x"));
    dialog.findChild<QLineEdit *>("Edit_Own_Final")->setText(QStringLiteral("4,,1"));
    QString problem;
    EXPECT_FALSE(dialog.gearbox(&problem));
    EXPECT_EQ(problem, QStringLiteral("Gear 2: \u201cx\u201d is not a ratio.\n"
                                      "Final drive: \u201c4,,1\u201d is not a ratio."));
}

// --- Find by keyboard ----------------------------------------------------------

TEST_F(PagesTest, SearchBoxLeadsIntoTheResultsAndAltReachesEachRow) {
    show(Page::Find);
    auto *index = find<QLineEdit>("Find_Index");
    auto *results = find<QTableView>("Find_Results");
    // Down and Return are each tried from a fresh search, since the first round leaves the focus
    // in the results.
    for (const int key : {Qt::Key_Down, Qt::Key_Return}) {
        typeInto("Find_Index", QStringLiteral("jb3 0"));
        // press goes to the focused widget, so the key would miss the box if typing had not left
        // the focus there.
        ASSERT_TRUE(index->hasFocus());
        press(key);
        EXPECT_TRUE(results->hasFocus()) << key;
        EXPECT_EQ(results->currentIndex().row(), 0);
    }
    // Nothing found: the box keeps the focus.
    typeInto("Find_Index", QStringLiteral("zz"));
    press(Qt::Key_Down);
    EXPECT_TRUE(index->hasFocus());

    for (const auto &[letter, field] :
         std::vector<std::pair<char, const char *>>{{'G', "Find_Ratio_1"},
                                                    {'O', "Find_Overall_1"},
                                                    {'M', "Find_Speed_1"},
                                                    {'P', "Find_Rpm_1"},
                                                    {'I', "Find_Index"}}) {
        // The key is sent to the window, not to the field, so it is the shortcut that has to find
        // the field. For the rows this is the first gear's box: Alt+G lands in Find_Ratio_1.
        QTest::keyClick(&window, letter, Qt::AltModifier);
        EXPECT_TRUE(find<QWidget>(field)->hasFocus()) << letter;
    }
    // Each measured speed is one Tab from the engine speed read at it.
    find<QWidget>("Find_Speed_2")->setFocus();
    // The order runs down the pair of one gear before it goes to the next: speed 2, rpm 2, speed
    // 3.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), "Find_Rpm_2");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), "Find_Speed_3");
}

TEST_F(PagesTest, ShiftF10OpensTheResultsMenuUnderTheCurrentRow) {
    show(Page::Find);
    typeInto("Find_Index", QStringLiteral("jb3 0"));
    press(Qt::Key_Down);
    auto *results = find<QTableView>("Find_Results");
    // Moves from the first result to the second, so a menu placed under the first row would fail
    // the position check.
    QTest::keyClick(results, Qt::Key_Down);
    QStringList entries;
    QPoint at;
    // Set before the key press, so that it fires while the menu is open and handling events.
    // Closing the menu there lets the press return. If no menu came up, entries stays empty and
    // the check below fails.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                entries << action->text();
            at = menu->pos();
            menu->close();
        }
    });
    press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(entries.contains("Open in the catalogue")) << entries.join(", ").toStdString();
    const QRect row = results->visualRect(results->currentIndex());
    // Both heights are in screen coordinates, with two pixels allowed for a frame. This needs room
    // below the row, because Qt moves a menu that would run off the screen.
    EXPECT_NEAR(at.y(), results->viewport()->mapToGlobal(row.bottomLeft()).y(), 2);
}

// --- Focus after opening a result, the tab bars' ring, Delete in the list ----------

TEST_F(PagesTest, AfterOpeningAResultTabGoesOnToThePageTabsAndTheBoxes) {
    show(Page::Find);
    typeInto("Find_Index", QStringLiteral("jb3 010"));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    auto *grid = find<GridView>("G");
    ASSERT_EQ(currentPage("PageControl1"), "TabSheet_Gearboxes");
    EXPECT_TRUE(grid->hasFocus());
    // The grid's cells are addressed column first, then row, and the index stands in column 1.
    EXPECT_EQ(window.form().G.at(1, grid->currentIndex().row()), "JB3 010");
    // The form keeps the name of its focused control in a field of its own, which must agree with
    // the real focus.
    EXPECT_EQ(window.form().focus, "G");
    press(Qt::Key_Tab);
    // Compared by widget and not by name, as the bar belongs to the tab widget and is reached
    // through it.
    EXPECT_EQ(focused(), find<QTabWidget>("PageControl1")->tabBar());
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), find<QWidget>("ComboBox_Vehicle_Gearbox"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), find<QWidget>("ComboBox_Models"));
}

// The current tab of a focused tab bar is ringed in the highlight colour.
TEST_F(PagesTest, FocusedPageTabsShowARing) {
    for (const char *control : {"PageControl1", "PageControl2", "PageControl_Compare"}) {
        // The inner control can take the focus only once its page is on show. The string_view
        // makes this a comparison of text, where two char pointers would be compared by address.
        if (std::string_view(control) == "PageControl_Compare")
            show(Page::Figures);
        QTabBar *bar = find<QTabWidget>(control)->tabBar();
        // Counts the pixels of exactly the highlight colour inside the current tab. For a tab of
        // 80 by 24, a ring one pixel wide has 204 of them, well over the width of 80, while a line
        // under the caption has 80 and is not enough. Tab coordinates serve as pixel coordinates
        // because the test screen has a pixel ratio of 1.
        const auto ringed = [bar] {
            const QImage picture = bar->grab().toImage();
            const QRect tab = bar->tabRect(bar->currentIndex());
            const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
            int pixels = 0;
            for (int y = tab.top(); y <= tab.bottom(); ++y)
                for (int x = tab.left(); x <= tab.right(); ++x)
                    pixels += picture.pixel(x, y) == highlight;
            return pixels > tab.width();
        };
        // The focus is taken away first to show that the colour comes from the focus and not from
        // the tab merely being current.
        window.setFocus();
        EXPECT_FALSE(ringed()) << control;
        bar->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(bar->hasFocus());
        EXPECT_TRUE(ringed()) << control;
    }
}

TEST_F(PagesTest, DeleteInTheComparedListRemovesTheChosenGearbox) {
    show(Page::Figures);
    // Added one at a time, so the order of the list is known: JB0 017 in row 0, JB0 019 in row 1.
    window.selectGridRows({QStringLiteral("JB0 017")});
    window.addSelectionToComparison();
    window.selectGridRows({QStringLiteral("JB0 019")});
    window.addSelectionToComparison();
    auto *list = find<QListWidget>("List_Compare");
    ASSERT_EQ(list->count(), 2);
    list->setFocus();
    list->setCurrentRow(0);
    press(Qt::Key_Delete);
    ASSERT_EQ(list->count(), 1);
    // Read from the comparison behind the list, so the gearbox is gone from the state and not just
    // from the widget.
    EXPECT_EQ(window.window().compare.set().items()[0].name, "JB0 019");
    // The focus stays in the list, on the gearbox that took the place.
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 0);
    // Works without choosing a row again, because the earlier Delete left row 0 current.
    press(Qt::Key_Delete);
    EXPECT_EQ(list->count(), 0);
    press(Qt::Key_Delete); // nothing left to remove
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
}

// --- What a small screen and a second look need --------------------------------

TEST_F(PagesTest, ResultsShowHowWellEachFitsRightAfterTheIndex) {
    show(Page::Find);
    // Two figures are typed, for gears 1 and 5, so two error columns are expected below.
    typeInto("Find_Ratio_1", QStringLiteral("3.727"));
    typeInto("Find_Ratio_5", QStringLiteral("0.794"));
    const auto &columns = window.window().find.columns();
    QHeaderView *header = find<QTableView>("Find_Results")->horizontalHeader();
    ASSERT_EQ(header->count(), static_cast<int>(columns.size()));
    QStringList shown;
    // v is a position on the screen and logicalIndex gives the model column shown there. The
    // header may show columns in another order than the model, so columns must not be read with v
    // itself.
    for (int v = 0; v < header->count(); ++v)
        shown << QString::fromStdString(columns[header->logicalIndex(v)].header);
    EXPECT_EQ(header->logicalIndex(0), 0) << shown.join(" | ").toStdString();
    // The expected order is the index, one error for each of the two typed ratios, then the worst
    // of them.
    EXPECT_EQ(columns[header->logicalIndex(1)].kind, find::Column::kFigureError)
        << shown.join(" | ").toStdString();
    EXPECT_EQ(columns[header->logicalIndex(2)].kind, find::Column::kFigureError);
    EXPECT_EQ(columns[header->logicalIndex(3)].kind, find::Column::kWorst);
    // Every header whole, beside room for the sort arrow.
    const QFontMetrics metrics(header->font());
    // Width and text are both looked up by model column, so the order on the screen does not
    // matter here. The last column is left out of the check.
    for (int c = 0; c + 1 < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c),
                  metrics.horizontalAdvance(QString::fromStdString(columns[c].header)) + 20)
            << columns[c].header;
    // The families in alphabetical order after "any".
    auto *family = find<QComboBox>("Find_Family");
    QStringList items;
    // Starts at 1 because entry 0 is "any", which stands first whatever the alphabet says.
    for (int i = 1; i < family->count(); ++i)
        items << family->itemText(i);
    QStringList sorted = items;
    sorted.sort();
    EXPECT_EQ(family->itemText(0), "any");
    EXPECT_EQ(items, sorted);
}

struct OfferedCase {
    // name goes into the test name, title is what the file name is made from, and want is the
    // whole expected file name with its ending.
    const char *name;
    const char *title;
    const char *want;
};

// Prints the short name alone, which keeps failure messages readable for titles with unusual
// characters.
void PrintTo(const OfferedCase &c, std::ostream *out) {
    *out << c.name;
}

// Needs no window, as the function under test only works on strings.
class OfferedName : public testing::TestWithParam<OfferedCase> {};

TEST_P(OfferedName, IsMadeFromTheTitle) {
    // The second argument is the name used when the title leaves nothing, the third the ending.
    // Both texts are decoded as UTF-8 because one case goes beyond ASCII.
    EXPECT_EQ(OfferedFileName(QString::fromUtf8(GetParam().title), "drivolan", ".csv"),
              QString::fromUtf8(GetParam().want));
}

// In the second case the slash, the colon and the backslash each become a hyphen and the space
// after the colon stays, which gives "JB1-JB3- 5-6". A title of two blanks falls back to
// "drivolan", and "..x" loses its leading dots, which would hide the file on Unix.
const OfferedCase kOfferedCases[] = {
    {"Entry", "X53 - RENAULT 19", "X53 - RENAULT 19.csv"},
    {"SeparatorsReplaced", "JB1/JB3: 5\\6", "JB1-JB3- 5-6.csv"},
    {"EmptyFallsBack", "  ", "drivolan.csv"},
    {"NeverHidden", "..x", "x.csv"},
    {"Unicode", "Caf\u00e9 5\u00b0", "Caf\u00e9 5\u00b0.csv"},
};

INSTANTIATE_TEST_SUITE_P(Files, OfferedName, testing::ValuesIn(kOfferedCases),
                         [](const testing::TestParamInfo<OfferedCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace drivolan::ui
