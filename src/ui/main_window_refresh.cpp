// One-way refresh: the core's state is written into every widget with the
// widget's signals blocked, so that nothing the refresh changes runs an event.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

#include "calc/number.h"
#include "core/chart.h"
#include "ui/chart_view.h"
#include "ui/compare_page.h"
#include "ui/find_page.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"
#include "ui/panel_label.h"
#include "ui/perform_page.h"
#include "ui/picture_view.h"

namespace drivolan::ui {
namespace {

QString qtext(const std::string &text) {
    return QString::fromStdString(text);
}

QColor rgb(Rgb color) {
    return QColor::fromRgb(static_cast<QRgb>(color));
}

void setText(QLabel *label, const QString &text) {
    if (label->text() != text)
        label->setText(text);
}

void showPage(QTabWidget *pages, const std::string &tab) {
    QWidget *page = pages->findChild<QWidget *>(qtext(tab));
    const QSignalBlocker blocker(pages);
    if (page && pages->indexOf(page) >= 0)
        pages->setCurrentWidget(page);
}

// Gives a widget exactly the listed colour roles; all others come from its parent.
void setColors(QWidget *widget,
               std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles) {
    QPalette palette;
    for (const auto &[role, color] : roles)
        palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

void MainWindow::refresh() {
    refreshCombos();
    for (std::size_t r = 0; r < radioButtons_.size(); ++r) {
        QAbstractButton *button = radioButtons_[r]->button(form_->radios[r].ItemIndex);
        const QSignalBlocker blocker(button);
        if (button && !button->isChecked())
            button->setChecked(true);
    }
    for (const auto &[check, state] : {std::pair{checks_[0], form_->CheckBox_Default_Tire_Size},
                                       std::pair{checks_[1], form_->CheckBox_Grid}}) {
        const QSignalBlocker blocker(check);
        check->setChecked(state);
    }
    setText(labelGearboxModel_, qtext(form_->Label_Gearbox_Model));
    setText(labelLubricantCapacity_, qtext(form_->Label_Lubricant_Capacity));
    const TyreFields &fields = form_->tyreFields;
    for (std::size_t i = 0; i < tyreFields_.size(); ++i) {
        const std::array columns{&fields.a, &fields.b, &fields.diff};
        const QString text = qtext((*columns[i % 3])[i / 3]);
        if (tyreFields_[i]->text() != text)
            tyreFields_[i]->setText(text);
    }
    {
        const QSignalBlocker blocker(listBox_);
        listBox_->setCurrentRow(form_->ListBox_Select_Gearbox);
    }
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        pictures_[i]->setVisible(form_->pictureVisible[i]);
    showPage(pageControl1_, form_->PageControl1);
    showPage(pageControl2_, form_->PageControl2);
    comparePage_->refresh();
    performPage_->refresh();
    // The count of gearboxes compared on the tab, so that an add shows.
    const std::size_t compared = window_->compare.set().items().size();
    const QString compareTab = compared ? QStringLiteral("Compare Gearboxes (%1)").arg(compared)
                                        : QStringLiteral("Compare Gearboxes");
    if (const int tab = pageControl2_->indexOf(comparePage_);
        pageControl2_->tabText(tab) != compareTab)
        pageControl2_->setTabText(tab, compareTab);

    gridRefreshing_ = true;
    gridModel_->refresh();
    gridRefreshing_ = false;
    grid_->setColumnWidths(form_->G.ColWidths);
    grid_->setGridLineWidth(form_->G.GridLineWidth);
    findPage_->refresh();
    refreshColors();
    refreshFocus();
}

// Items change only with the category; the text is set only when it differs,
// keeping the cursor where the user is typing. The current item follows the
// text so that the combo box never reports a pick of its own accord.
void MainWindow::refreshCombos() {
    for (std::size_t c = 0; c < combos_.size(); ++c) {
        QComboBox *box = combos_[c];
        const ComboBox &state = form_->combos[c];
        const QSignalBlocker blocker(box);
        const QSignalBlocker editBlocker(box->lineEdit());
        QStringList items;
        for (const std::string &item : state.Items)
            items << qtext(item);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        if (shown != items) {
            box->clear();
            box->addItems(items);
        }
        const QString text = qtext(state.Text);
        const int index = box->findText(text);
        if (box->currentIndex() == index && box->currentText() == text)
            continue;
        QLineEdit *edit = box->lineEdit();
        const bool sameText = edit->text() == text;
        const int cursor = edit->cursorPosition();
        box->setCurrentIndex(index);
        box->setEditText(text);
        if (sameText)
            edit->setCursorPosition(cursor);
    }
}

// The skin colour fills the top bar, the group boxes, the radio groups and the
// caption panels; the skin text colour is the text of the two white bands and
// so of their labels and captions. Two labels keep the button-face colour.
void MainWindow::refreshColors() {
    const Colors colors = form_->colors;
    if (colorsShown_ && colors == shownColors_)
        return;
    colorsShown_ = true;
    shownColors_ = colors;
    const QColor skin = rgb(colors.skin);
    for (QWidget *band : {panel4_, panel9_})
        setColors(band,
                  {{QPalette::Window, Qt::white}, {QPalette::WindowText, rgb(colors.skin_text)}});
    setColors(panel1_, {{QPalette::Window, skin}});
    for (QWidget *widget : groupBoxes_)
        setColors(widget, {{QPalette::Window, skin}});
    for (QWidget *widget : radioGroups_)
        setColors(widget, {{QPalette::Window, skin}});
    for (QWidget *widget : captionPanels_)
        setColors(widget, {{QPalette::Window, skin}});
    setColors(panelGrid_, {{QPalette::Window, skin}});
    for (QWidget *label : buttonFaceLabels_)
        setColors(label, {{QPalette::Window, rgb(form_->desktopButtonFace)}});
    grid_->setFixedCellColor(rgb(colors.grid_skin));
}

void MainWindow::selectGridRows(const QStringList &indexes) {
    QItemSelectionModel *selection = grid_->selectionModel();
    for (const QString &index : indexes)
        for (const int row : FindGridRows(*form_, index.toStdString()))
            selection->select(gridModel_->index(row, 1),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace drivolan::ui
