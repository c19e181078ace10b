// A table model over the finder's results: one row per matching gearbox (per
// candidate with readings), the columns that the query shows, each cell's
// text from the core. The sort role
// gives numbers for the numeric columns, so that a sort by a column orders
// them by value rather than by text.
#pragma once

#include <QAbstractTableModel>

#include <functional>

#include "find/session.h"

namespace drivolan::ui {

class FindModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kOrderRole = Qt::UserRole + 1; // the gearbox's place in the index

    explicit FindModel(const find::FindSession &session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Runs a change of the session's results inside a reset of the model.
    // A change of the session, from before it starts to after it ends: the
    // views forget the old results before the session drops them.
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }
    void update(const std::function<void()> &change);

private:
    QVariant cell(const QModelIndex &index, int role) const;

    const find::FindSession &session_;
};

} // namespace drivolan::ui
