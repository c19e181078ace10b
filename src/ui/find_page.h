// The page "Find Gearbox": a search box for an index or the start of one,
// fields for ratios, overall ratios and speeds measured in each gear with the
// engine speed read at them, the tyre and unit of those speeds, how the
// readings were taken (source of the road speeds, instrument errors, the step
// the engine speeds were read to, tyre wear), the tolerance of ratios and
// filters by number of gears and family, over a table of the results that
// follows every keystroke. With readings, the results are the candidates with
// their score and likelihood, and a line below the status names the reading
// that would best tell the leading ones apart.
//
// The page shows the state of the Window's FindSession and hands every edit
// to the window's user events; it holds no search state of its own. A field that cannot be read is
// marked and its reason shown beside it; no error box interrupts the typing.
// A double-click or Enter on a result asks the window to open it in the
// catalogue; the window's own state changes only then.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "app/window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QTableView;

namespace drivolan::ui {

class FindModel;

class FindPage : public QWidget {
    Q_OBJECT
public:
    // Runs a user event as the window does: refreshes, shows a failure.
    using Runner = std::function<void(const std::function<void()> &)>;
    FindPage(Window &window, Runner run, QWidget *parent = nullptr);

    const find::FindSession &session() const { return window_.find; }
    QTableView *results() const { return results_; }
    // The gearbox of the current result (the first of a candidate of
    // several), or null.
    const IndexedGearbox *currentGearbox() const;
    const find::Match *currentMatch() const;
    // Shows the session's state: texts, marks, messages and results.
    void refresh();
    // Around every event of the window, which may change the results.
    void beginEvent();
    void endEvent();
    // The selected results as tab-separated lines under the column headers,
    // in the order shown.
    QString selectedText() const;
    // The results selected (indexes into the matches), in the order shown;
    // the current one when none is.
    std::vector<int> selectedResults() const;
    // Adds the selected results to the comparison (the context menu, Ctrl+D).
    void addSelectionToComparison();

signals:
    // The user asks to see a result (an index into the matches) in the catalogue.
    void openRequested(int result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addField(find::Field field, const QString &name, int width);
    // A gesture on a control of the page, handed to the window's user event.
    void typed(std::string_view control, const QString &text);
    void picked(std::string_view control, const QString &item);
    void showResults();
    void showMessages();
    void showDetails();
    void openCurrent();
    // Opens the results' context menu at a point of their viewport.
    void showMenu(const QPoint &at);
    // Where the keyboard opens it: under the current row.
    QPoint menuPoint() const;

    Window &window_;
    Runner run_;
    int events_ = 0;
    std::array<QLineEdit *, find::kFieldCount> fields_{};
    QComboBox *unit_ = nullptr;
    QComboBox *speedSource_ = nullptr;
    QComboBox *rpmStep_ = nullptr;
    QCheckBox *tyreWear_ = nullptr;
    QComboBox *gears_ = nullptr;
    QComboBox *family_ = nullptr;
    // Messages: beside the index and tolerance fields, and one at the end of
    // each row of gears (ratio, overall, speed and tyre, rpm).
    QLabel *indexMessage_ = nullptr;
    QLabel *toleranceMessage_ = nullptr;
    std::array<QLabel *, 4> rowMessages_{};
    QLabel *readingsMessage_ = nullptr;
    QLabel *status_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *tyreMeasured_ = nullptr;
    FindModel *model_ = nullptr;
    QSortFilterProxyModel *sorted_ = nullptr;
    QTableView *results_ = nullptr;
    QPlainTextEdit *details_ = nullptr;
    QStringList shownHeaders_;
};

} // namespace drivolan::ui
