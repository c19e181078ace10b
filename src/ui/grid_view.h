// The result grid as a string grid. Rows 0 and 1 and column 0 are fixed cells
// that stay in view while the rest scrolls: the view hides those rows and that
// column and its two headers draw them instead (the horizontal header shows
// rows 0 and 1 of each column, the vertical header column 0 of each row, a
// corner piece cells (0, 0) and (0, 1)). So scrolling, dragging a column's
// width and selecting whole rows or columns come from the headers themselves.
// Fixed cells are drawn with a vertical gradient from white to a chosen colour.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QTableView>

class QMenu;

#include "stores/stores.h"

namespace drivolan::ui {

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    // Shows the model with rows 0 and 1 and column 0 as the fixed cells.
    void setModel(QAbstractItemModel *model) override;
    // Column widths in pixels; a width of 0 hides the column. Widths that the
    // user has dragged stay until the widths given here change.
    void setColumnWidths(const std::array<int, Grid::kColumns> &widths);
    // Lines between cells, fixed cells included: 0 (none) or 1 pixel.
    void setGridLineWidth(int width);
    void setFixedCellColor(const QColor &color);

    // The selected cells as tab-separated text, one line per row; hidden
    // columns are left out, unselected cells inside the range are empty. The
    // fixed cells count as shown.
    QString selectedText() const;
    // Draws one fixed cell.
    void paintFixedCell(QPainter &painter, const QRect &rect, const QString &text) const;
    // Column 0's width, as a drag of its right edge sets it.
    void setFixedColumnWidth(int width);
    // The text of a cell when it does not fit its cell on screen, else nothing:
    // the tooltip that shows it whole.
    QString cutOffText(int row, int column) const;

    // The context menu is built afresh each time from parts, each adding its
    // actions in turn; a part may be added by any owner of the grid.
    using MenuPart = std::function<void(QMenu &)>;
    void addContextMenuPart(MenuPart part);
    void fillContextMenu(QMenu &menu) const;
    // Where the context menu opens: at the pointer for a click, under the
    // current cell (inside the view) for the Menu key.
    QPoint contextMenuPoint(const QContextMenuEvent &event) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QWidget *corner_;
    std::vector<MenuPart> menuParts_;
    QColor fixedCellColor_ = Qt::white;
    std::array<int, Grid::kColumns> widths_{};
};

} // namespace drivolan::ui
