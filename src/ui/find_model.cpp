/*
 * Presents the session's matches and columns as a flat, read-only table without copying them.
 * Views call data, which checks the index and turns an exception into a placeholder, while cell
 * picks the value for the role. Since nothing is cached, a change of the session has to run inside
 * a model reset.
 */
#include "ui/find_model.h"

namespace drivolan::ui {

// The session is held by reference and has to outlive the model.
FindModel::FindModel(const find::FindSession &session, QObject *parent)
    : QAbstractTableModel(parent), session_(session) {}

// A valid parent is a cell, and cells of a table have no children, so the count is zero.
int FindModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(session_.matches().size());
}

int FindModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(session_.columns().size());
}

QVariant FindModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Called while painting, where nothing may throw: a cell that cannot be
    // written shows the core's placeholder.
    try {
        return cell(index, role);
    } catch (const std::exception &) {
        return QString::fromUtf8(find::kUnwritableCell.data(),
                                 static_cast<qsizetype>(find::kUnwritableCell.size()));
    }
}

// Expects an index already checked by data, since the row and column are used unchecked here. May
// throw, which data catches.
QVariant FindModel::cell(const QModelIndex &index, int role) const {
    const find::Match &match = session_.matches()[static_cast<std::size_t>(index.row())];
    const find::Column &column = session_.columns()[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(
            find::CellText(match, column, session_.query(), session_.separator()));
    case kSortRole:
        // A number goes out as a double, so that 9 sorts before 10; a cell without a value sorts
        // by its text.
        if (const auto value = find::CellValue(match, column))
            return static_cast<double>(*value);
        return QString::fromStdString(
            find::CellText(match, column, session_.query(), session_.separator()));
    case Qt::ToolTipRole:
        // A candidate of several gearboxes: all their keys, every value.
        if (!match.equals.empty())
            return QString::fromStdString(
                find::CellText(match, column, session_.query(), session_.separator()));
        return {};
    case kOrderRole:
        return match.box->order;
    case Qt::TextAlignmentRole:
        if (column.kind == find::Column::kIndex || column.kind == find::Column::kListed ||
            column.kind == find::Column::kRelation)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FindModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers, other roles and sections out of range go to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(session_.columns()[static_cast<std::size_t>(section)].header);
}

void FindModel::update(const std::function<void()> &change) {
    beginResetModel();
    change();
    endResetModel();
}

} // namespace drivolan::ui
