// The grid's part in the comparison: "Add to comparison" in the grid's
// context menu and on Ctrl+D, and the rows the user selects, kept by their
// index key, group and table so that a re-order or a load does not change
// what was chosen. A result of the Find page joins the set the same way,
// as the family row of its index key and group.
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>

#include "compare/gearbox.h"
#include "ui/compare_page.h"
#include "ui/find_page.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"

namespace drivolan::ui {

std::vector<SetItem> MainWindow::gridItems(const std::vector<int> &rows) const {
    // The table on show is the entry whose label stands in cell (0, 0).
    int table = -1;
    for (const Entry &entry : kEntries)
        if (entry.GIndex == form_->G.at(0, 0))
            table = static_cast<int>(entry.table);
    std::vector<SetItem> items;
    for (const int row : rows) {
        if (row < 2 || row >= form_->G.RowCount || form_->G.at(1, row).empty() ||
            form_->G.at(3, row).empty())
            continue;
        SetItem item{NormalKey(form_->G.at(1, row)), false, table, form_->G.at(0, row)};
        item.group = NormalKey(item.group);
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(std::move(item));
    }
    return items;
}

std::vector<SetItem> MainWindow::selectedGridItems() const {
    std::vector<int> rows;
    for (const QModelIndex &index : grid_->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        rows.push_back(grid_->currentIndex().row());
    return gridItems(rows);
}

void MainWindow::addSelectionToComparison() {
    comparePage_->add(selectedGridItems());
}

SetItem MainWindow::foundItem(const QString &key, const QString &group) const {
    SetItem item{NormalKey(key.toStdString()), false, -1, {}};
    const std::string wantedGroup = NormalKey(group.toStdString());
    for (const Entry &entry : kEntries) {
        if (entry.T != 1)
            continue;
        const int table = static_cast<int>(entry.table);
        if (FindCatalogueGearbox(BuiltInCatalogue(), item.name, table, wantedGroup)) {
            item.table = table;
            item.group = wantedGroup;
            break;
        }
    }
    return item;
}

void MainWindow::bindComparison() {
    auto *add = new QAction(QStringLiteral("Add to comparison"), grid_);
    add->setObjectName(QStringLiteral("Action_Add_To_Comparison"));
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    add->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(add, &QAction::triggered, this, [this] { addSelectionToComparison(); });
    // Ctrl+D while the grid has the focus, and an entry of its context menu.
    grid_->addAction(add);
    grid_->addContextMenuPart([add](QMenu &menu) {
        menu.addSeparator();
        menu.addAction(add);
    });

    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (gridRefreshing_)
            return;
        std::vector<int> rows;
        for (const QModelIndex &index : grid_->selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        chosen_ = gridItems(rows);
    });

    connect(findPage_, &FindPage::addToComparison, this,
            [this](const QString &key, const QString &group) {
                comparePage_->add({foundItem(key, group)});
            });
}

} // namespace drivolan::ui
