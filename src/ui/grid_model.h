// A table model over the result grid's text matrix: the shown rows
// (RowCount) by 34 columns, each cell read straight from the grid.
#pragma once

#include <QAbstractTableModel>

#include "stores/stores.h"

namespace drivolan::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(const Grid &grid, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Follows the grid's row count and announces that every cell may have
    // changed; rows are inserted or removed at the end so that the views keep
    // their selection and scroll position.
    void refresh();

private:
    const Grid &grid_;
    int rows_;
};

} // namespace drivolan::ui
