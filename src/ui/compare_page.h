// The comparison page: the comparison set drawn as one chart, its drive
// figures per gear, the speedometer check of tyres A and B, and the user's
// own gearboxes. The set, the road speeds, the tolerance, the chosen own
// gearbox and the file are the core's (CompareSession of the Window); this
// page hands each gesture to the window's user events and shows what
// ShowComparison works out, with its widgets' signals blocked.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include <QWidget>

#include "app/window.h"

class QCheckBox;
class QFileSystemWatcher;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace drivolan::ui {

class ChartView;

class ComparePage : public QWidget {
    Q_OBJECT
public:
    // Runs a user event as the window does: refreshes, shows a failure.
    using Runner = std::function<void(const std::function<void()> &)>;
    ComparePage(Window &window, Runner run, QWidget *parent = nullptr);

    // Shows the state: the set, the own gearboxes and, while the page is on
    // show, the chart, its figures and the speedometer check.
    void refresh();

    // Adds gearboxes to the set; those that do not fit are named in a message.
    void add(const std::vector<SetItem> &items);
    // Saves a new gearbox of the user's and adds it to the set; false (with
    // the message shown) when it cannot be kept.
    bool addOwn(const Gearbox &box);
    // Reads the file of own gearboxes again, when it changed, and shows what
    // it holds now. The page does so by itself when the file or its folder
    // changes (another window, drivolan-cli, an editor) and when it is shown.
    void reloadOwn();

    const ComparisonSet &set() const { return window_.compare.set(); }
    const GearboxStore &store() const { return *window_.compare.store(); }
    ChartView *chartView() const { return chart_; }

    // Shows a message that no event of the core gives (a picture not saved).
    std::function<void(const QString &)> showError;

protected:
    void showEvent(QShowEvent *event) override;
    // Delete in the list of the compared gearboxes removes the chosen one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSetPanel();
    void watchOwn();
    QWidget *buildFiguresPanel();
    QWidget *buildSpeedoPanel();
    QWidget *buildSizesPanel();
    // A line edit of the page that hands its text to the window's user event
    // when its editing is finished.
    QLineEdit *edit(std::string_view control, const QString &spoken, const QString &tip);
    void refreshList();
    void refreshOwn();
    void newGearbox();
    void deleteOwn();
    void saveChart();
    void copyChart();
    void error(const QString &text);
    // A gesture on a control of the page, handed to the window's user event.
    void click(std::string_view control);

    Window &window_;
    Runner run_;

    QListWidget *list_ = nullptr;
    QComboBox *own_ = nullptr;
    QLabel *storeProblem_ = nullptr;
    QPushButton *newFile_ = nullptr;
    QCheckBox *fullLines_ = nullptr;
    ChartView *chart_ = nullptr;
    QLineEdit *roadSpeeds_ = nullptr;
    QLabel *roadSpeedsNote_ = nullptr;
    QTableWidget *figures_ = nullptr;
    QDoubleSpinBox *tolerance_ = nullptr;
    QTableWidget *speedo_ = nullptr;
    QLabel *verdict_ = nullptr;
    QLineEdit *shiftSpeeds_ = nullptr;
    QLabel *shiftSpeedsNote_ = nullptr;
    QLineEdit *circumferenceA_ = nullptr;
    QLineEdit *circumferenceB_ = nullptr;
    QLabel *circumferenceUnit_ = nullptr;
    QLabel *circumferenceNote_ = nullptr;
    QLineEdit *odometer_ = nullptr;
    QLabel *odometerUnit_ = nullptr;
    QLabel *odometerNote_ = nullptr;
    QTableWidget *odometerTable_ = nullptr;
    QLabel *sizesTitle_ = nullptr;
    QLabel *lawNote_ = nullptr;
    QTableWidget *sizes_ = nullptr;
    // The tables as last shown.
    TextTable shownFigures_;
    TextTable shownSpeedo_;
    TextTable shownOdometer_;
    TextTable shownSizes_;
    QLabel *missing_ = nullptr;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *reload_ = nullptr;
};

} // namespace drivolan::ui
