/*
 * Hands a grid's text to Qt views, reading cells live but keeping in rows_ the row count the views
 * were told, which moves only in refresh().
 */
#include "ui/grid_model.h"

namespace drivolan::ui {

GridModel::GridModel(const Grid &grid, QObject *parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(grid.RowCount) {}

int GridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : Grid::kColumns;
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return QString::fromStdString(grid_.at(index.column(), index.row()));
}

void GridModel::refresh() {
    const int rows = grid_.RowCount;
    // With 5 rows known and 8 in the grid, rows 5 to 7 are announced; rows_ must change between
    // begin and end.
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, Grid::kColumns - 1), {Qt::DisplayRole});
}

} // namespace drivolan::ui
