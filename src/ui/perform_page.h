// The Performance page: an engine and a car, the tractive-force diagram and
// the figures of the comparison set's gearboxes, and the catalogue ranked for
// them. Its whole state lives in the core's PerformSession; the page passes
// each gesture to the session and then writes the session's state back into
// its widgets at once (refresh(), signals blocked). The ranking runs on the
// thread pool; a newer request supersedes a running one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "compare/gearbox.h"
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
    explicit PerformPage(const std::filesystem::path &dataFolder, QWidget *parent = nullptr);
    ~PerformPage() override;

    perform::PerformSession &session() { return *session_; }
    const perform::PerformSession &session() const { return *session_; }

    // Writes the session's state into the widgets.
    void refresh();
    // Takes the comparison set's gearboxes, the user's own and tyre A again
    // from the window (also when the page is shown).
    void follow();

    // Runs one gesture on the session and refreshes; a failure is shown.
    void run(const std::function<void()> &event);
    // Starts ranking, as the button does.
    void rank();
    // Copies the selected rows of the ranking (all when none is selected).
    void copyRanking();
    // Adds the selected rows of the ranking to the comparison.
    void addRankingToComparison();
    // The ranking's rows in the order the view shows them, selected ones only
    // when `selected`.
    std::vector<std::size_t> rankingRows(bool selected) const;

    QTableView *figuresView() const { return figuresView_; }
    QTableView *rankView() const { return rankView_; }
    ForceDiagram *diagram() const { return diagram_; }
    // Whether a ranking is running on the pool.
    bool ranking() const { return running_ > 0; }

    // From the window: the comparison set's gearboxes, the user's own, tyre A.
    std::function<std::vector<Gearbox>()> comparisonBoxes;
    std::function<std::vector<Gearbox>()> ownBoxes;
    std::function<std::string()> tyreA;
    // To the window: add these candidates to the comparison.
    std::function<void(const std::vector<perform::Candidate> &)> addToComparison;
    // Shows a message to the user: the window's error box.
    std::function<void(const QString &)> showError;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildInputs();
    QWidget *buildRanking();
    QLineEdit *field(perform::Field f);
    void refreshProfiles(QComboBox *box, const perform::ProfileStore *store, perform::Field name);

    std::unique_ptr<perform::PerformSession> session_;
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
