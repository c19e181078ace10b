/*
 * Checks the grid of the main window against the core's table of cells: contents, hidden and
 * dragged columns, selection, copied text and the place of the context menu. The fixture holds
 * both sides, the widget and the core's cells, and the tests drive the window by picks, clicks and
 * keys and then compare the two. Rows 0 and 1 and column 0 are fixed cells drawn by the headers,
 * so the scrolling data starts at row 2 and column 1. Widths dragged by the user belong to the
 * view and have to outlive a recalculation.
 */
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

class GridTest : public WindowTest {
protected:
    GridView *grid = find<GridView>("G");
    // A reference and not a copy, so a test sees the cells as the last pick or click left them.
    const Grid &cells = window.form().G;

    void click(const char *button) {
        auto *widget = find<QPushButton>(button);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // The column comes first here and the row first in the model's index(), so cell(9, 2) matches
    // index(2, 9).
    QString cell(int column, int row) { return QString::fromStdString(cells.at(column, row)); }
};

TEST_F(GridTest, ShowsTheCellsOfTheCoreWithFixedRowsAndColumn) {
    EXPECT_EQ(grid->model()->rowCount(), cells.RowCount);
    EXPECT_EQ(grid->model()->columnCount(), 34);
    EXPECT_EQ(grid->model()->index(1, 14).data().toString(), "A");
    EXPECT_EQ(grid->model()->index(2, 9).data().toString(), cell(9, 2));
    // Rows 0 and 1 and column 0 are drawn by the headers, which do not scroll.
    EXPECT_TRUE(grid->isRowHidden(0) && grid->isRowHidden(1) && grid->isColumnHidden(0));
    EXPECT_EQ(grid->horizontalHeader()->height(), 32);
    EXPECT_EQ(grid->verticalHeader()->width(), 28);
    EXPECT_EQ(grid->rowHeight(2), 16);
    const QRect header = grid->horizontalHeader()->geometry();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // Row 2 is on top until the view scrolls, so a later row here proves that it did; otherwise
    // the unchanged headers below would prove nothing.
    EXPECT_GT(grid->rowAt(0), 2);
    EXPECT_EQ(grid->horizontalHeader()->geometry(), header);
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
}

TEST_F(GridTest, FollowsTheRowCountWithoutResettingTheView) {
    // A reset would drop the selection and the current cell. The spy has to be in place before the
    // first change to count one.
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    grid->selectionModel()->select(grid->model()->index(3, 4), QItemSelectionModel::Select);
    click("BitBtn_Calculate");
    EXPECT_TRUE(grid->selectionModel()->isSelected(grid->model()->index(3, 4)));

    pick("ComboBox_Vehicle_Gearbox", "RENAULT Sport Models");
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "DZ1N");
    pick("ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    EXPECT_EQ(grid->model()->rowCount(), 113);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_TRUE(grid->isRowHidden(0) && grid->isRowHidden(1));
}

TEST_F(GridTest, HiddenColumnsStayHiddenAndDraggedWidthsStay) {
    const auto expectLayout = [this](const char *when) {
        for (int column = 1; column < Grid::kColumns; ++column) {
            const bool hidden = cells.ColWidths[column] == 0;
            EXPECT_EQ(grid->isColumnHidden(column), hidden) << when << " column " << column;
        }
        // Named outright as well, since the loop above would also pass with no column of width 0
        // at all.
        for (int column : {2, 10, 11, 12, 13, 32, 33})
            EXPECT_TRUE(grid->isColumnHidden(column)) << when << " column " << column;
        EXPECT_EQ(grid->columnWidth(1), 53) << when;
    };
    expectLayout("at start");
    grid->horizontalHeader()->resizeSection(5, 90); // as a drag of the column's edge
    click("BitBtn_Clear");
    click("BitBtn_Calculate");
    pick("ComboBox_Models", "X57 - RENAULT Clio");
    auto *grid_lines = find<QWidget>("Panel_Grid");
    QTest::mouseClick(grid_lines, Qt::LeftButton, {}, grid_lines->rect().center());
    // Column 0 is sized on the right edge of its fixed cells.
    QWidget *corner = grid->childAt(grid->verticalHeader()->width() - 1, 10);
    ASSERT_NE(corner, nullptr);
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(corner->width() - 1, 10));
    QMouseEvent drag(QEvent::MouseMove, QPointF(100, 10), corner->mapToGlobal(QPointF(100, 10)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(corner, &drag);
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(grid->verticalHeader()->width(), 100);
    // Another recalculation, to show that the refresh keeps the widths just dragged.
    click("BitBtn_Calculate");
    expectLayout("after events");
    EXPECT_EQ(grid->columnWidth(5), 90);
    EXPECT_EQ(grid->verticalHeader()->width(), 100);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(5), QHeaderView::Interactive);
}

TEST_F(GridTest, CtrlCCopiesTheSelectionAsTabSeparatedText) {
    grid->setFocus();
    // A range across hidden columns 10 to 13: they are left out.
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(2, 9), grid->model()->index(3, 14)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              cell(9, 2) + '\t' + cell(14, 2) + '\n' + cell(9, 3) + '\t' + cell(14, 3) + '\n');

    // A whole row, chosen on its fixed cell, with the group letter of column 0.
    pick("ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    grid->setFocus();
    QHeaderView *rows = grid->verticalHeader();
    // 8 is half of the row height of 16, so the click lands in the middle of row 4.
    const int y = rows->sectionViewportPosition(4) + 8;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(10, y));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QStringList expected;
    // Column 0 is copied although the view hides it, because its cells are on show in the fixed
    // column; a width of 0 leaves other columns out.
    for (int column = 0; column < Grid::kColumns; ++column)
        if (column == 0 || cells.ColWidths[column] > 0)
            expected << cell(column, 4);
    EXPECT_FALSE(cell(0, 4).isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), expected.join('\t') + '\n');

    // Cells left out of a ragged selection stay empty between the tabs.
    grid->selectionModel()->select(grid->model()->index(2, 3), QItemSelectionModel::ClearAndSelect);
    // The copied block spans rows 2 to 3 and columns 3 to 5. Row 2 gives its cell and two tabs,
    // row 3 two tabs and its cell; column 4 counts because it is visible.
    grid->selectionModel()->select(grid->model()->index(3, 5), QItemSelectionModel::Select);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), cell(3, 2) + "\t\t\n\t\t" + cell(5, 3) + '\n');
}

// The Menu key opens the menu under the current row, where the eye is, not
// at the grid's corner; a right click opens it at the pointer.
TEST_F(GridTest, TheMenuKeyOpensTheMenuAtTheCurrentRow) {
    grid->resize(900, 500);
    grid->setCurrentIndex(grid->model()->index(12, 3));
    grid->scrollTo(grid->currentIndex());
    const QRect cell = grid->visualRect(grid->currentIndex());
    ASSERT_FALSE(cell.isEmpty());
    // The event carries the viewport's corner as its position, so the checks below fail if that
    // position is used for the Menu key.
    const QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                grid->viewport()->mapToGlobal(QPoint(0, 0)));
    const QPoint at = grid->viewport()->mapFromGlobal(grid->contextMenuPoint(key));
    EXPECT_EQ(at.y(), cell.bottom());
    EXPECT_GE(at.x(), cell.left());
    EXPECT_LE(at.x(), cell.right());

    const QPoint pointer = grid->viewport()->mapToGlobal(QPoint(40, 50));
    const QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(40, 50), pointer);
    EXPECT_EQ(grid->contextMenuPoint(mouse), pointer);
}

} // namespace
} // namespace drivolan::ui
