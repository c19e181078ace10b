// The desktop window of Drivolan.
//
// The headless window core (TForm_Main) owns every value and every rule; this
// class only shows that state and reports what the user does to it:
//   main_window.cpp          builds one widget per control of the core, named
//                            after it, at its place and size inside the top
//                            bar and the two bands, which stretch with the
//                            window while the pages and the grid fill the rest;
//   main_window_events.cpp   connects each widget's user signal to the core's
//                            user event (TypeText, PickItem, ClickControl,
//                            SelectItem, ShowPage, MoveFocus, ChangeSeparator);
//   main_window_refresh.cpp  writes the whole state back into the widgets with
//                            their signals blocked, so a refresh runs nothing.
// The pages "Find Gearbox" (find_page.cpp) and "Compare Gearboxes"
// (compare_page.cpp) show the core's Window and hand their gestures to its
// user events in the same way.
// Every event runs inside one guard that refreshes the widgets and shows any
// error of the core in the error box; no exception reaches Qt's event loop.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <QRect>
#include <QSize>
#include <QWidget>

#include "app/window.h"
#include "compare/set.h"
#include "core/form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace drivolan::ui {

class ChartView;
class ComparePage;
class FindPage;
class GridModel;
class GridView;
class PanelLabel;
class PerformPage;
class PictureView;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Creates the window and runs the core's start-up with the given decimal
    // separator of the regional settings; the user's own gearboxes are kept
    // in `dataFolder` (by default the user's data folder).
    explicit MainWindow(char decimalSeparator, QWidget *parent = nullptr,
                        const std::filesystem::path &dataFolder = {});
    // The window's own size; it opens smaller only on a screen too small for it.
    static constexpr QSize kDesignSize{1116, 691};
    ~MainWindow() override;

    // The whole state of the window, and its catalogue page.
    Window &window() { return *window_; }
    TForm_Main &form() { return *form_; }
    // Writes the whole state of the core into the widgets.
    void refresh();

    // Selects the grid rows of the given index keys, as the user would.
    void selectGridRows(const QStringList &indexes);
    // The page "Find Gearbox".
    FindPage *findPage() const { return findPage_; }

    ComparePage *comparePage() const { return comparePage_; }
    // The page "Performance" beside it.
    PerformPage *performPage() const { return performPage_; }
    // Adds the grid's selected rows to the comparison.
    void addSelectionToComparison();

    // Shows an error message to the user: the modal error box unless replaced.
    std::function<void(const QString &)> showError;

    // Writes the grid on show as CSV, as drivolan-cli's `show --format csv`
    // does; returns the error message, or nothing once the file is written.
    Problem saveGridCsv(const QString &path);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Layout.
    QWidget *buildTopBar();
    QWidget *buildGearboxesPage();
    QWidget *buildOptionsBand();
    QWidget *buildGearRatiosPage();
    QWidget *buildLubricantsPage();
    QWidget *buildGearChartPage();
    QWidget *buildPerformPage();
    struct ComboPlace {
        Combo combo;
        QRect rect;
        int lines; // lines of the drop-down list
    };
    QComboBox *addCombo(QWidget *parent, const ComboPlace &place);
    void addRadioGroup(QWidget *band, Radio radio, const QRect &place);
    void addCaptionPanels(QWidget *band, std::size_t first, std::size_t last);

    // Desktop manners: icon, first place, tab order, tooltips, accessible
    // names, wheel, the grid's context menu.
    void placeOnScreen();
    void applyDesktopManners();
    void saveGridCsvAs();
    void printGridWithPreview();

    // Events.
    void bindEvents();

public:
    // Runs one user event on the core, refreshes the widgets, shows a failure
    // in the error box and closes the window once the core says so. The
    // pages run their events through it too.
    void run(const std::function<void()> &event);

private:
    void followFocus(QWidget *now);
    QWidget *focusTarget(std::string_view control) const;

    // Refresh.
    void refreshCombos();
    void refreshColors();
    void refreshFocus();
    // The grid's rows chosen for the comparison, kept by key as the user
    // selects them, so that a re-order does not change what was chosen.
    void bindComparison();
    std::vector<int> selectedGridRows() const;
    // Opens a result of the finder: the catalogue shows it through the core's
    // user event, and its grid row is selected and scrolled into view.
    void openFound(int result);

    std::unique_ptr<Window> window_;
    TForm_Main *form_ = nullptr;

    QWidget *panel1_ = nullptr;
    QWidget *panel4_ = nullptr;
    QWidget *panel9_ = nullptr;
    QTabWidget *pageControl1_ = nullptr;
    QTabWidget *pageControl2_ = nullptr;
    std::array<QComboBox *, kComboCount> combos_{};
    std::array<QGroupBox *, kRadioCount> radioGroups_{};
    std::array<QButtonGroup *, kRadioCount> radioButtons_{};
    std::array<QCheckBox *, kCheckNames.size()> checks_{};
    std::array<QPushButton *, kButtonNames.size()> buttons_{};
    std::array<PanelLabel *, kCaptionPanels.size()> captionPanels_{};
    PanelLabel *panelGrid_ = nullptr;
    std::array<QGroupBox *, 7> groupBoxes_{};
    std::array<QLabel *, 2> buttonFaceLabels_{};
    std::array<QLineEdit *, kTyreFieldNames.size()> tyreFields_{};
    QLabel *labelGearboxModel_ = nullptr;
    QLabel *labelLubricantCapacity_ = nullptr;
    QListWidget *listBox_ = nullptr;
    std::array<PictureView *, kPictureNames.size()> pictures_{};
    GridModel *gridModel_ = nullptr;
    GridView *grid_ = nullptr;
    ComparePage *comparePage_ = nullptr;
    PerformPage *performPage_ = nullptr;
    std::filesystem::path dataFolder_;
    bool gridRefreshing_ = false;
    FindPage *findPage_ = nullptr;
    Colors shownColors_;
    bool colorsShown_ = false;
};

} // namespace drivolan::ui
