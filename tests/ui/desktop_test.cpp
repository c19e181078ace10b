// The window as a keyboard and mouse user meets it on a desktop: tab order,
// column drags, first place, colours of empty areas, tooltips and accessible
// names, the wheel, and the grid's context menu with CSV and print.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/commands.h"
#include "script/grid_csv.h"
#include "ui/grid_print.h"
#include "ui/grid_view.h"
#include "ui/placement.h"
#include "window_fixture.h"

// googletest looks for PrintTo in the namespace of the argument's type, and QRect lives in the
// global one, so this stands outside drivolan::ui. A failed comparison then shows x, y, width and
// height, such as 402,207 1116x691.
inline void PrintTo(const QRect &rect, std::ostream *out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace drivolan::ui {
namespace {

class DesktopTest : public WindowTest {
protected:
    // Initialised after the WindowTest constructor has run and before SetUp, so the window must
    // already hold the grid by then.
    GridView *grid = find<GridView>("G");

    QString focusName() {
        QWidget *widget = QApplication::focusWidget();
        // The line edit of a combo box and the tab bar of a page control
        // stand for their control.
        while (widget && widget->objectName().isEmpty())
            widget = widget->parentWidget();
        return widget ? widget->objectName() : QString();
    }
    void pressTab(Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    }
    void clickPanel(const char *name) {
        auto *panel = find<QWidget>(name);
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
    }
};

TEST_F(DesktopTest, TabLeavesTheGridAndReachesTheTopBarFromThePageControl) {
    pick("ComboBox_Models", "X57 - RENAULT Clio");
    grid->setFocus();
    // A table view uses Tab by default to step from cell to cell. From a cell in the middle that
    // step would stay in the grid, so the checks below would catch it.
    grid->setCurrentIndex(grid->model()->index(5, 3));
    pressTab();
    EXPECT_NE(focusName(), "G") << "Tab stays in the grid";
    grid->setFocus();
    pressTab(Qt::ShiftModifier);
    EXPECT_NE(focusName(), "G") << "Shift+Tab stays in the grid";
    // The arrow keys still move inside it.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 6);

    // From the page control, the top bar's controls come first.
    find<QWidget>("PageControl1")->setFocus();
    QStringList order;
    for (int press = 0; press < 8; ++press) {
        pressTab();
        order << focusName();
    }
    EXPECT_EQ(order,
              (QStringList{"ComboBox_Vehicle_Gearbox", "ComboBox_Models",
                           "CheckBox_Default_Tire_Size", "BitBtn_Default_Tire_Size",
                           "BitBtn_Calculate", "BitBtn_Clear", "BitBtn_Exit", "BitBtn_About"}));
}

TEST_F(DesktopTest, TabPassesTheTyreFiguresThatAClickStillFocuses) {
    for (int press = 0; press < 60; ++press) {
        pressTab();
        EXPECT_FALSE(focusName().startsWith("Wheel_Diameter") || focusName().startsWith("Rolling_"))
            << "Tab stopped on " << focusName().toStdString();
    }
    auto *field = find<QLineEdit>("Tire_Diameter");
    // Focus by click and focus by Tab are separate flags of a widget's focus policy, so a field
    // can be left out of the Tab order and still take a click.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(DesktopTest, DraggingTheFixedColumnMovesTheDataAreaAtOnce) {
    pick("ComboBox_Models", "X57 - RENAULT Clio");
    QWidget *corner = find<QWidget>("G_Corner");
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(corner->width() - 1, 10));
    // No button changes during a move, hence NoButton, but the left one is in the state of held
    // buttons. Without that state the event is a plain hover and not a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(90, 10), corner->mapToGlobal(QPointF(90, 10)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(corner, &drag);
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(90, 10));
    // No resize or other event in between: the data area starts where the
    // fixed column ends, and the first data column shows beside it.
    EXPECT_EQ(grid->verticalHeader()->width(), 90);
    EXPECT_GE(grid->viewport()->geometry().left(), grid->verticalHeader()->geometry().right() + 1);
    EXPECT_EQ(grid->horizontalHeader()->geometry().left(), grid->viewport()->geometry().left());
    EXPECT_EQ(grid->columnViewportPosition(1), 0);
}

// One screen to try, with the wanted window size given without its frame. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct PlaceCase {
    const char *name;
    QSize size;
    QRect available;
    QRect want;
};

class FirstPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(FirstPlaceTest, CentresTheWindowWithinTheAvailableArea) {
    const PlaceCase &c = GetParam();
    const QRect placed = FirstWindowGeometry(c.size, c.available);
    EXPECT_EQ(placed, c.want);
    // The geometry of a window leaves out its title bar and borders. With the margins of a typical
    // frame added it must still fit, or the title bar could lie off the screen.
    EXPECT_TRUE(c.available.contains(placed.marginsAdded(kTypicalFrame)));
}

// The figures agree with a frame of 4 pixels at the left, right and bottom and 30 at the top.
// Wide: (1920 - 1116 - 8) / 2 + 4 = 402 across, and (1080 - 691 - 34) / 2, rounded down to 177, +
// 30 = 207 down. Narrow has no room for 1116 + 8, so the width shrinks to 1024 - 8 = 1016. Tiny
// shrinks both ways, to 792 by 566.
INSTANTIATE_TEST_SUITE_P(
    Screens, FirstPlaceTest,
    testing::ValuesIn(std::vector<PlaceCase>{
        {"Wide", {1116, 691}, {0, 0, 1920, 1080}, {402, 207, 1116, 691}},
        {"Narrow", {1116, 691}, {0, 0, 1024, 768}, {4, 51, 1016, 691}},
        {"PanelOnTheLeft", {1116, 691}, {64, 0, 1216, 800}, {114, 67, 1116, 691}},
        {"SecondScreen", {1116, 691}, {1920, 0, 1024, 740}, {1924, 37, 1016, 691}},
        {"Tiny", {1116, 691}, {0, 0, 800, 600}, {4, 30, 792, 566}},
    }),
    [](const testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

TEST_F(DesktopTest, OpensWithinItsScreen) {
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.geometry()));
    EXPECT_EQ(window.size(), QSize(1116, 691));
}

// On a 1024-pixel screen the bands of fixed places scroll sideways, so that
// the version button, the colour schemes and "Grid" stay in reach; at the
// design size they show as they are, without a scroll bar.
TEST_F(DesktopTest, NarrowWindowScrollsTheBandsSoThatEveryControlIsInReach) {
    // A scroll area holds its viewport and the viewport holds the panel, so the area is two
    // parents up. Equal heights mean that no scroll bar takes up room.
    for (const char *band : {"Panel1", "Panel4", "Panel9"}) {
        SCOPED_TRACE(band);
        EXPECT_EQ(find<QWidget>(band)->parentWidget()->parentWidget()->height(),
                  find<QWidget>(band)->height());
    }
    window.resize(1016, 691);
    // Layout changes reach the scroll areas through posted events; without this the bars could
    // still show the state before the resize.
    QCoreApplication::processEvents();
    for (const char *band : {"Panel1", "Panel4", "Panel9"}) {
        SCOPED_TRACE(band);
        QWidget *panel = find<QWidget>(band);
        auto *area = qobject_cast<QScrollArea *>(panel->parentWidget()->parentWidget());
        ASSERT_NE(area, nullptr);
        // The maximum of the bar is the part of the band that does not fit. A band of 1116 in a
        // viewport of 1016 needs a maximum of 100, which adds up to the whole width again.
        QScrollBar *bar = area->horizontalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        // The whole band can be scrolled into view, and the bar does not cover it.
        EXPECT_GE(area->viewport()->width() + bar->maximum(), panel->minimumWidth());
        EXPECT_GE(area->viewport()->height(), panel->height());
    }
    // Tab onto the version button brings it into view.
    auto *about = find<QPushButton>("BitBtn_About");
    find<QPushButton>("BitBtn_Exit")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), about);
    // mapTo gives the place after scrolling, in the window's coordinates. A button still scrolled
    // out on the right would reach past the window's edge.
    const QRect shown = QRect(about->mapTo(&window, QPoint()), about->size());
    EXPECT_TRUE(window.rect().contains(shown)) << shown.x() << "," << shown.right();
}

TEST_F(DesktopTest, EmptyGridAreasAreWhiteAndCaptionPanelsMatchTheirGroup) {
    pick("ComboBox_Vehicle_Gearbox", "RENAULT Sport Models");
    const QImage image = grid->grab().toImage();
    const QRect viewport = grid->viewport()->geometry();
    const QRgb white = QColor(Qt::white).rgb();
    // Below the last row: in the fixed column and in the data area.
    EXPECT_EQ(image.pixel(grid->verticalHeader()->geometry().center().x(), viewport.bottom() - 4),
              white);
    EXPECT_EQ(image.pixel(viewport.center().x(), viewport.bottom() - 4), white);
    // Past the last column, in the fixed rows.
    const int pastLastColumn = grid->columnViewportPosition(33) + grid->columnWidth(33) + 4;
    if (pastLastColumn < viewport.width()) {
        EXPECT_EQ(image.pixel(viewport.left() + pastLastColumn, 8), white);
    }

    // A caption panel and the inside of its radio group around it are one colour.
    for (const char *name : {"Panel_mm", "Panel_Equal_Ratios", "Panel_Sky_Blue"}) {
        auto *panel = find<QLabel>(name);
        QWidget *band = panel->parentWidget();
        const QImage bandImage = band->grab().toImage();
        const QRect place = panel->geometry();
        // One sample lies 1 pixel below the panel's top edge and one 3 pixels above it: for a
        // panel at y 20 these are rows 21 and 17 of the same picture of the parent.
        const QRgb inside = bandImage.pixel(place.left() + 4, place.top() + 1);
        const QRgb above = bandImage.pixel(place.left() + 4, place.top() - 3);
        EXPECT_EQ(QColor(inside).name(), QColor(above).name()) << name;
    }
}

TEST_F(DesktopTest, HasAnIconTooltipsAndAccessibleNames) {
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(find<QPushButton>("BitBtn_About")->toolTip().isEmpty());
    for (const char *name :
         {"CheckBox_Default_Tire_Size", "CheckBox_Grid", "Panel_cm", "Panel_Gear_Number",
          "Panel_mph", "Panel_Dark_Gray", "Panel_Final_Gear_Ratio", "Panel_Descending"})
        EXPECT_FALSE(find<QWidget>(name)->toolTip().isEmpty()) << name;
    EXPECT_EQ(find<QCheckBox>("CheckBox_Grid")->accessibleName(), "Grid");
    EXPECT_FALSE(find<QCheckBox>("CheckBox_Default_Tire_Size")->accessibleName().isEmpty());
    for (const CaptionPanel &panel : kCaptionPanels) {
        // The item number counts the buttons in the order findChildren returns them. The temporary
        // string lives until the end of the statement, so its c_str() is valid for the lookup.
        auto *group = find<QGroupBox>(std::string(kRadioNames[std::size_t(panel.group)]).c_str());
        const auto buttons = group->findChildren<QAbstractButton *>();
        ASSERT_GT(buttons.size(), panel.item);
        EXPECT_EQ(buttons[panel.item]->accessibleName(),
                  QString::fromUtf8(panel.caption.data(), qsizetype(panel.caption.size())));
    }
}

TEST_F(DesktopTest, CutOffCellsShowTheirWholeTextAsATooltip) {
    pick("ComboBox_Vehicle_Gearbox", "RENAULT Specific Models");
    pick("ComboBox_Models", "XA0H - RENAULT Megane 2.0 16V - F7R 714/710");
    EXPECT_EQ(grid->cutOffText(0, 0), "BA0H/DA0H/EA0H");
    int column = 1;
    // Finds the first data column on show; the search relies on there being one. The cells are
    // given as row, then column, so row 1 is a fixed header row and row 2 the first with data.
    while (grid->isColumnHidden(column))
        ++column;
    EXPECT_EQ(grid->cutOffText(1, column), "") << "a short header fits its cell";
    EXPECT_EQ(grid->cutOffText(2, column), "") << "a ratio fits its cell";
}

TEST_F(DesktopTest, TheWheelChangesOnlyTheFocusedComboBox) {
    auto *models = find<QComboBox>("ComboBox_Models");
    find<QWidget>("PageControl1")->setFocus();
    const QString before = models->currentText();
    // Turns the wheel by one notch, 120 eighths of a degree, towards the user. In a combo box that
    // steps to the next item, so the current one must not be the last for the change below to
    // show.
    const auto wheel = [&] {
        const QPointF at = models->rect().center();
        QWheelEvent event(at, models->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(models, &event);
    };
    wheel();
    EXPECT_EQ(models->currentText(), before);
    EXPECT_EQ(QString::fromStdString(window.form().combo(Combo::Models).Text), before);
    EXPECT_FALSE(models->hasFocus());
    models->setFocus();
    wheel();
    EXPECT_NE(QString::fromStdString(window.form().combo(Combo::Models).Text), before);
}

TEST_F(DesktopTest, TheWidthUnitReadsMillimetres) {
    EXPECT_EQ(find<QLabel>("Label_Width_2")->text(), "[ mm ]");
}

TEST_F(DesktopTest, TheGridMenuCopiesSavesAndPrints) {
    QMenu menu;
    grid->fillContextMenu(menu);
    // A separator is an action as well, with an empty text, which gives the "" in the list.
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << action->text();
    // Then, after a separator, the comparison's entry.
    EXPECT_EQ(texts,
              (QStringList{"Copy", "Save as CSV\u2026", "Print\u2026", "", "Add to comparison"}));
    // Another owner appends its own actions after these.
    grid->addContextMenuPart([](QMenu &m) { m.addAction(QStringLiteral("More")); });
    QMenu more;
    grid->fillContextMenu(more);
    EXPECT_EQ(more.actions().last()->text(), "More");

    grid->selectionModel()->select(grid->model()->index(2, 1), QItemSelectionModel::Select);
    menu.actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), grid->selectedText());
}

TEST_F(DesktopTest, SavesTheSameCsvAsTheCommandLine) {
    // These two clicks stand for .speed = 2 and .ratio = 2 of the command below. No entry is
    // picked, so X53 must be the one on show when the window opens.
    clickPanel("Panel_mph");
    clickPanel("Panel_Absolute_Ratio");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.csv"));
    EXPECT_EQ(window.saveGridCsv(path), std::nullopt);
    QFile file(path);
    // Opened without the Text flag, so line endings are compared byte for byte too.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::ostringstream out, err;
    ASSERT_EQ(RunShow({.entry = "X53", .ratio = 2, .speed = 2, .format = "csv"}, out, err), 0);
    EXPECT_EQ(file.readAll().toStdString(), out.str());

    EXPECT_NE(window.saveGridCsv(folder.filePath(QStringLiteral("none/grid.csv"))), std::nullopt)
        << "a file that cannot be written is reported";
}

// Save as CSV writes into a FIFO as it is, where a rename would have put a
// regular file in its place.
TEST_F(DesktopTest, SavesCsvIntoAFifo) {
    QTemporaryDir folder;
    const std::string fifo = folder.filePath(QStringLiteral("grid.csv")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader comes first, since opening a FIFO for writing waits for one. O_NONBLOCK lets this
    // open return although there is no writer yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Nothing reads while this runs in the same thread, so the text must fit in the pipe's buffer.
    // It stays there for the read below because the reader's end is open.
    EXPECT_EQ(window.saveGridCsv(QString::fromStdString(fifo)), std::nullopt);
    std::string got(1 << 16, '\0');
    const ssize_t size = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read gives -1, which as an unsigned size would be enormous; it becomes an empty
    // string and a failed comparison instead.
    got.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    EXPECT_EQ(got, GridCsv(window.form().G));
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(DesktopTest, PrintsAHeadingAndTheHeaderRowsAndAPageNumberOnEveryPage) {
    pick("ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    pick("ComboBox_Models", "JB3 - 5 Gears");
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grid.pdf"));
    {
        // The end of the block destroys the writer, so that the PDF is finished on disk before
        // pdftotext reads it.
        QPdfWriter writer(pdf);
        writer.setPageOrientation(QPageLayout::Landscape);
        PrintGrid(writer, window.form(), grid->font());
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext ends a page with a form feed. The empty piece after the last one is dropped, or
    // the count in "page 1 of 2" would be one too high.
    const QStringList pageTexts = pages.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pageTexts.size(), 2) << "113 rows take more than one page";
    for (const QString &line : PrintHeading(window.form()))
        EXPECT_TRUE(pageTexts[0].simplified().contains(line.simplified())) << line.toStdString();
    EXPECT_TRUE(pageTexts[0].contains("JB3 - 5 Gears"));
    EXPECT_TRUE(pageTexts[0].contains("3000 rpm"));
    EXPECT_TRUE(pageTexts[0].contains("km/h"));
    for (qsizetype i = 0; i < pageTexts.size(); ++i) {
        const QString &page = pageTexts[i];
        EXPECT_TRUE(page.contains("1-st") && page.contains("Final") && page.contains("Diff."))
            << "a page without the header rows";
        // Numbered, with the entry, at the foot of every page.
        EXPECT_TRUE(page.simplified().endsWith(
            QStringLiteral("JB3 - 5 Gears \u2013 page %1 of %2").arg(i + 1).arg(pageTexts.size())))
            << page.right(80).toStdString();
    }
    EXPECT_TRUE(pages.contains(QString::fromStdString(window.form().G.at(1, 2))));
}

} // namespace
} // namespace drivolan::ui
