/*
 * Shows a text grid whose first two rows and first column stay in view: the table hides them, and
 * two headers and a corner widget paint them from the same model. Those three draw through
 * paintFixedCell, so their colour, lines and text inset agree, and tooltips everywhere come from
 * cutOffText. Column 0's width is the vertical header's width, which a drag in the corner changes,
 * and updateGeometries puts the corner back in place after a layout. The model has to be set
 * before the column widths, since without one there are no columns to size and the same widths
 * given again are ignored.
 */
#include "ui/grid_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace drivolan::ui {
namespace {

constexpr int kRowHeight = Grid::kDefaultRowHeight;
constexpr int kFixedRows = 2;

QString cellText(const QAbstractItemModel *model, int row, int column) {
    // The header and corner ask for rows 0 and 1 whatever the model holds, so a missing model or
    // row reads as empty text.
    if (!model || row >= model->rowCount())
        return {};
    return model->index(row, column).data().toString();
}

// Empty text hides the tip, so that one from a neighbouring cell does not linger.
void showTip(const QHelpEvent *event, const QString &text, QWidget *widget) {
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, widget);
}

// Draws a data cell as a string grid does: its text clipped to the cell, on
// the highlight when selected, and a focus frame on the current cell. Every
// event repaints some seven hundred cells; the general delegate lays out
// icons, check marks and elided text for each, which costs several times more.
class TextCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            painter->setPen(
                option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(option.rect.adjusted(2, 0, -1, 0),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies just the common base (rectangle, state, palette), because the two option
            // types are siblings and cannot be assigned whole.
            focus.QStyleOption::operator=(option);
            focus.backgroundColor =
                option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
            const QWidget *widget = option.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

// A header that draws fixed cells: for a column, its cells in rows 0 and 1;
// for a row, its cell in column 0.
class FixedCellsHeader : public QHeaderView {
public:
    FixedCellsHeader(Qt::Orientation orientation, GridView *grid)
        : QHeaderView(orientation, grid), grid_(grid) {
        // Without this the style's own minimum would widen narrow columns.
        setMinimumSectionSize(0);
        setHighlightSections(false);
        // A click on a fixed cell selects its whole row or column.
        setSectionsClickable(true);
        // Beyond the last row or column the grid shows its own white background.
        viewport()->setBackgroundRole(QPalette::Base);
    }

protected:
    // Past the last row or column the header shows the grid's white, where
    // the style would draw an empty header.
    void paintEvent(QPaintEvent *event) override {
        QHeaderView::paintEvent(event);
        // Where the last section ends in viewport coordinates: a length of 600 scrolled by 100
        // ends at 500, and the white starts there. An end past the viewport leaves the rectangle
        // empty and nothing is filled.
        const int end = length() - offset();
        QRect empty = viewport()->rect();
        if (orientation() == Qt::Vertical)
            empty.setTop(end);
        else
            empty.setLeft(end);
        if (!empty.isEmpty()) {
            QPainter painter(viewport());
            painter.fillRect(empty, grid_->palette().color(QPalette::Base));
        }
    }

    // A fixed cell's text that does not fit shows whole in a tooltip.
    bool viewportEvent(QEvent *event) override {
        if (event->type() != QEvent::ToolTip)
            return QHeaderView::viewportEvent(event);
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        const int section = logicalIndexAt(at);
        QString text;
        if (section >= 0) {
            // A vertical section is a row, so its fixed cell is in column 0. A horizontal section
            // is a column holding two cells, and the pointer's height tells row 0 from row 1.
            if (orientation() == Qt::Vertical)
                text = grid_->cutOffText(section, 0);
            else
                text = grid_->cutOffText(at.y() < kRowHeight ? 0 : 1, section);
        }
        showTip(static_cast<QHelpEvent *>(event), text, viewport());
        return true;
    }

    // The base method is not called, so the style's header look never shows under the fixed cells.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override {
        if (orientation() == Qt::Vertical) {
            grid_->paintFixedCell(*painter, rect, cellText(model(), logicalIndex, 0));
            return;
        }
        // The two cells, one row height each, fill the header exactly because the GridView
        // constructor fixes its height at kFixedRows * kRowHeight.
        const QRect top(rect.left(), rect.top(), rect.width(), kRowHeight);
        grid_->paintFixedCell(*painter, top, cellText(model(), 0, logicalIndex));
        grid_->paintFixedCell(*painter, top.translated(0, kRowHeight),
                              cellText(model(), 1, logicalIndex));
    }

private:
    GridView *grid_;
};

// The corner where the fixed rows meet the fixed column: cells (0, 0) and (0, 1).
// Dragging its right edge sizes column 0, as the header sizes the others.
class FixedCorner : public QWidget {
public:
    // Tracking delivers moves with no button held, which the cursor change over the edge needs.
    explicit FixedCorner(GridView *grid) : QWidget(grid), grid_(grid) { setMouseTracking(true); }

protected:
    bool onEdge(const QMouseEvent *event) const {
        // In a corner 60 wide, positions from 57 on count as the edge.
        return std::abs(event->position().x() - width()) <= kEdgeGrip;
    }
    void mousePressEvent(QMouseEvent *event) override {
        dragging_ = event->button() == Qt::LeftButton && onEdge(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        // The corner's left edge stays put during a drag, so the pointer's x is the new width. The
        // lower limit leaves the grip wide enough to catch again.
        if (dragging_)
            grid_->setFixedColumnWidth(std::max(kEdgeGrip, event->position().toPoint().x()));
        setCursor(dragging_ || onEdge(event) ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    bool event(QEvent *event) override {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const auto *help = static_cast<QHelpEvent *>(event);
        showTip(help, grid_->cutOffText(help->pos().y() < kRowHeight ? 0 : 1, 0), this);
        return true;
    }
    void mouseReleaseEvent(QMouseEvent *) override { dragging_ = false; }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QRect top(0, 0, width(), kRowHeight);
        grid_->paintFixedCell(painter, top, cellText(grid_->model(), 0, 0));
        grid_->paintFixedCell(painter, top.translated(0, kRowHeight),
                              cellText(grid_->model(), 1, 0));
    }

private:
    static constexpr int kEdgeGrip = 3;
    GridView *grid_;
    bool dragging_ = false;
};

} // namespace

// The corner is created before the headers are replaced, since laying out the view runs
// updateGeometries, which uses it.
GridView::GridView(QWidget *parent) : QTableView(parent), corner_(new FixedCorner(this)) {
    setHorizontalHeader(new FixedCellsHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedCellsHeader(Qt::Vertical, this));
    horizontalHeader()->setFixedHeight(kFixedRows * kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(Grid::kDefaultColumnWidth);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setItemDelegate(new TextCellDelegate(this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab leaves the grid as it leaves any control; the arrow keys move inside.
    setTabKeyNavigation(false);
    corner_->setObjectName(QStringLiteral("G_Corner"));
}

void GridView::setModel(QAbstractItemModel *model) {
    QTableView::setModel(model);
    // Hiding works only on rows that exist, so the model should already hold its two fixed rows
    // when it is set.
    for (int row = 0; row < kFixedRows; ++row)
        setRowHidden(row, true);
    setColumnHidden(0, true);
}

void GridView::setColumnWidths(const std::array<int, Grid::kColumns> &widths) {
    // Compares with the widths last given, not with those on screen; this is what leaves a dragged
    // width alone.
    if (widths == widths_)
        return;
    widths_ = widths;
    // Column 0 stays hidden in the table, so its width goes to the header that draws it and the
    // loop starts at 1.
    verticalHeader()->setFixedWidth(widths[0]);
    for (int column = 1; column < Grid::kColumns; ++column) {
        setColumnHidden(column, widths[column] == 0);
        if (widths[column] > 0)
            setColumnWidth(column, widths[column]);
    }
}

void GridView::setGridLineWidth(int width) {
    setShowGrid(width > 0);
    // The headers and the corner read showGrid() as they paint, so they must be repainted along
    // with the data area.
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    corner_->update();
}

void GridView::setFixedCellColor(const QColor &color) {
    fixedCellColor_ = color;
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    corner_->update();
}

void GridView::paintFixedCell(QPainter &painter, const QRect &rect, const QString &text) const {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, fixedCellColor_);
    painter.fillRect(rect, gradient);
    if (showGrid()) {
        QStyleOptionViewItem option;
        option.initFrom(this);
        // Asks the style for the colour the table uses for its own grid lines, so that the lines
        // run on unbroken into the fixed cells.
        const auto line =
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
        painter.setPen(QColor::fromRgb(line));
        // Only the right and bottom edges are drawn; neighbouring cells thus share a single line.
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect.adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

QString GridView::selectedText() const {
    const QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return {};
    // Finds the rectangle around the selection. Cells (2, 3) and (4, 5) give three lines of three
    // fields when no column between is hidden, with text only in the first and the last field.
    int top = selected.first().row(), bottom = top;
    int left = selected.first().column(), right = left;
    for (const QModelIndex &index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            // Column 0 is hidden in the table but visible in the header, so it is let through.
            // Hidden rows are not tested, which keeps rows 0 and 1 when selected.
            if (isColumnHidden(column) && column != 0)
                continue;
            const QModelIndex index = model()->index(row, column);
            cells << (selectionModel()->isSelected(index) ? index.data().toString() : QString());
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void GridView::keyPressEvent(QKeyEvent *event) {
    // Taken before the base class, whose own copy puts just the current cell on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::setFixedColumnWidth(int width) {
    // widths_ is left as it was, so setColumnWidths with unchanged widths does not undo the drag.
    verticalHeader()->setFixedWidth(width);
    // The data area moves over at once: the view lays out its margins anew.
    updateGeometries();
    viewport()->update();
}

QString GridView::cutOffText(int row, int column) const {
    const QString text = cellText(model(), row, column);
    if (text.isEmpty() || (column > 0 && isColumnHidden(column)))
        return {};
    // columnWidth(0) would be 0 for the hidden column, hence the header's width. A width of 60
    // leaves 57 for text: an advance of 57 fits, 58 is cut off.
    const int width = column == 0 ? verticalHeader()->width() : columnWidth(column);
    // The text is drawn 2 pixels in from the left and 1 from the right.
    return fontMetrics().horizontalAdvance(text) > width - 3 ? text : QString();
}

void GridView::addContextMenuPart(MenuPart part) {
    menuParts_.push_back(std::move(part));
}

void GridView::fillContextMenu(QMenu &menu) const {
    for (const MenuPart &part : menuParts_)
        part(menu);
}

QPoint GridView::contextMenuPoint(const QContextMenuEvent &event) const {
    if (event.reason() != QContextMenuEvent::Keyboard || !currentIndex().isValid())
        return event.globalPos();
    // Clipping to the viewport keeps the menu inside the view when the cell is partly scrolled
    // out. If nothing of it is visible, the middle of the view serves instead.
    const QRect cell = visualRect(currentIndex()).intersected(viewport()->rect());
    if (cell.isEmpty())
        return viewport()->mapToGlobal(viewport()->rect().center());
    return viewport()->mapToGlobal(cell.bottomLeft() + QPoint(cell.width() / 4, 0));
}

void GridView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    fillContextMenu(menu);
    // With no actions added no menu opens, but the event is still accepted and does not go on to
    // the parent.
    if (!menu.isEmpty())
        menu.exec(contextMenuPoint(*event));
    event->accept();
}

bool GridView::viewportEvent(QEvent *event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    // The event's position is in viewport coordinates, as indexAt expects; beyond the last cell
    // the index is invalid and any tip is hidden.
    const QModelIndex index = indexAt(help->pos());
    showTip(help, index.isValid() ? cutOffText(index.row(), index.column()) : QString(),
            viewport());
    return true;
}

void GridView::updateGeometries() {
    // The base class goes first, because the corner is placed from the viewport and headers it has
    // just laid out. With the viewport at (61, 41) and headers 60 wide and 40 high, the corner
    // lands at (1, 1).
    QTableView::updateGeometries();
    corner_->setGeometry(viewport()->x() - verticalHeader()->width(),
                         viewport()->y() - horizontalHeader()->height(), verticalHeader()->width(),
                         horizontalHeader()->height());
    // Keeps the corner above its siblings, the headers and the viewport.
    corner_->raise();
}

} // namespace drivolan::ui
