// The grid's part in the comparison: "Add to comparison" in the grid's
// context menu and on Ctrl+D, and the rows the user selects, which the core
// keeps by their index key, group and table so that a re-order or a load
// does not change what was chosen. A result of the Find page joins the set
// the same way, as the family row of its index key and group.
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

// The grid's selected rows, else the current row.
std::vector<int> MainWindow::selectedGridRows() const {
    std::vector<int> rows;
    for (const QModelIndex &index : grid_->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void MainWindow::addSelectionToComparison() {
    std::vector<int> rows = selectedGridRows();
    if (rows.empty())
        rows.push_back(grid_->currentIndex().row());
    run([&] { AddGridRowsToComparison(*window_, rows); });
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
        if (!gridRefreshing_)
            window_->ChooseGridRows(selectedGridRows());
    });
}

} // namespace drivolan::ui
