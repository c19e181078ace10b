// The comparison page: the comparison set drawn as one chart, its drive
// figures per gear, the speedometer check of tyres A and B, and the user's
// own gearboxes. The set, the figures and the file live in the comparison
// library; this page shows them and passes the user's gestures on. Nothing
// here touches the core's state: the page reads the boxes of the window.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <QWidget>

#include "compare/set.h"
#include "compare/store.h"
#include "core/form.h"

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
    ComparePage(const TForm_Main &form, const std::filesystem::path &dataFolder,
                QWidget *parent = nullptr);

    // Draws the set, its figures and the speedometer check from the state.
    void refresh();

    // Adds gearboxes to the set; those that do not fit are named in a message.
    void add(const std::vector<SetItem> &items);
    // Saves a new gearbox of the user's and adds it to the set; false (with
    // the message shown) when it cannot be kept.
    bool addOwn(const Gearbox &box);
    // Moves an unreadable file of own gearboxes aside and starts a new one.
    void startNewFile();
    // Reads the file of own gearboxes again, when it changed, and shows what
    // it holds now. The page does so by itself when the file or its folder
    // changes (another window, drivolan-cli, an editor) and when it is shown.
    void reloadOwn();

    const ComparisonSet &set() const { return set_; }
    ComparisonSet &set() { return set_; }
    const GearboxStore &store() const { return store_; }
    GearboxStore &store() { return store_; }
    ChartView *chartView() const { return chart_; }

    // Shows a message to the user: the window's error box.
    std::function<void(const QString &)> showError;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSetPanel();
    void watchOwn();
    QWidget *buildFiguresPanel();
    QWidget *buildSpeedoPanel();
    void refreshList();
    void refreshOwn();
    void refreshFigures(const Chart &frame, const std::vector<Gearbox> &boxes);
    void refreshSpeedo();
    std::vector<int> roadSpeeds(int unit) const;
    void moveSelected(int by);
    void removeSelected();
    void newGearbox();
    void deleteOwn();
    void saveChart();
    void copyChart();
    void error(const QString &text);

    const TForm_Main &form_;
    ComparisonSet set_;
    GearboxStore store_;

    QListWidget *list_ = nullptr;
    QComboBox *own_ = nullptr;
    QLabel *storeProblem_ = nullptr;
    QPushButton *newFile_ = nullptr;
    QCheckBox *fullLines_ = nullptr;
    ChartView *chart_ = nullptr;
    QLineEdit *roadSpeeds_ = nullptr;
    QTableWidget *figures_ = nullptr;
    QDoubleSpinBox *tolerance_ = nullptr;
    QTableWidget *speedo_ = nullptr;
    QLabel *verdict_ = nullptr;
    QLabel *missing_ = nullptr;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *reload_ = nullptr;
};

} // namespace drivolan::ui
