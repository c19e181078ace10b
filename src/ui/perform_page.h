// The Performance page: an engine and a car, the tractive-force diagram and
// the figures of the comparison set's gearboxes, and the catalogue ranked for
// them. Its whole state is the core's (the PerformSession of the Window,
// which follows the comparison set and tyre A); the page hands each gesture
// to the window's user events by the control's name and writes the state
// back into its widgets at once (refresh(), signals blocked). The ranking
// runs on the thread pool through the request and its result
// (RequestRanking, FinishRanking); a newer request supersedes a running one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "app/window.h"
#include "perform/session.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;

namespace drivolan::ui {

// A table of the session (TextTable) for a view: the cells' texts, and their
// numbers as Qt::UserRole for sorting.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setTable(perform::TextTable table);
    const perform::TextTable &table() const { return table_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    perform::TextTable table_;
};

// The wheel force of each gear against road speed for every gearbox of the
// session's figures, with the resistance; drawn from the session each time.
class ForceDiagram : public QWidget {
    Q_OBJECT
public:
    explicit ForceDiagram(const perform::PerformSession &session, QWidget *parent = nullptr);
    QSize minimumSizeHint() const override { return {320, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const perform::PerformSession &session_;
};

class PerformPage : public QWidget {
    Q_OBJECT
public:
    // Runs a user event as the window does: refreshes, shows a failure.
    using Runner = std::function<void(const std::function<void()> &)>;
    PerformPage(Window &window, Runner run, QWidget *parent = nullptr);
    ~PerformPage() override;

    const perform::PerformSession &session() const { return window_.perform; }

    // Writes the session's state into the widgets.
    void refresh();

    // Starts ranking, as the button does.
    void rank();
    // Copies the selected rows of the ranking (all when none is selected).
    void copyRanking();
    // Adds the selected rows of the ranking to the comparison.
    void addRankingToComparison();
    // Reads the files of the engines and cars again, when they changed.
    void reloadProfiles();
    // The ranking's rows in the order the view shows them, selected ones only
    // when `selected`.
    std::vector<std::size_t> rankingRows(bool selected) const;

    QTableView *figuresView() const { return figuresView_; }
    QTableView *rankView() const { return rankView_; }
    ForceDiagram *diagram() const { return diagram_; }
    // Whether a ranking is running on the pool.
    bool ranking() const { return running_ > 0; }

    // Shows a message that no event of the core gives: the window's error box.
    std::function<void(const QString &)> showError;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildInputs();
    QWidget *buildRanking();
    QLineEdit *field(perform::Field f);
    void refreshProfiles(QComboBox *box, const perform::ProfileStore *store, perform::Field name);
    void refreshChosen();
    // A gesture on a control of the page, handed to the window's user event.
    void type(perform::Field field, const QString &text);
    void pick(perform::Field field, const QString &item);
    void click(std::string_view control);

    Window &window_;
    Runner run_;
    std::vector<QLineEdit *> fields_; // by perform::Field; null for those not edits
    QComboBox *engineName_ = nullptr;
    QComboBox *carName_ = nullptr;
    QComboBox *rankBy_ = nullptr;
    QToolButton *more_ = nullptr;
    QWidget *moreBox_ = nullptr;
    QLabel *status_ = nullptr;
    ForceDiagram *diagram_ = nullptr;
    TextTableModel *figures_ = nullptr;
    QTableView *figuresView_ = nullptr;
    TextTableModel *rankModel_ = nullptr;
    QSortFilterProxyModel *rankSorted_ = nullptr;
    QTableView *rankView_ = nullptr;
    QPushButton *rankButton_ = nullptr;
    QLabel *rankStatus_ = nullptr;
    int running_ = 0;
    std::uint64_t shownRanking_ = 0; // the ranking the table shows
};

} // namespace drivolan::ui
