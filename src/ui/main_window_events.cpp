// The window's user events. Each slot hands the gesture to the core's user
// events and refreshes the widgets; no slot holds any rule of its own.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "calc/number.h"
#include "core/events.h"
#include "find/session.h"
#include "ui/find_page.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"
#include "ui/panel_label.h"

namespace drivolan::ui {
namespace {

std::string name(const QObject *object) {
    return object->objectName().toStdString();
}

// The name of the control that a focused widget belongs to: the widget itself
// or the nearest enclosing control of the core (the line edit of a combo box,
// the tab bar of a page control, a button of a radio group).
std::string controlName(const QWidget *widget, const QWidget *window) {
    for (; widget && widget != window; widget = widget->parentWidget())
        if (CanTakeFocusInWindow(name(widget)))
            return name(widget);
    return {};
}

} // namespace

void MainWindow::run(const std::function<void()> &event) {
    QString error;
    findPage_->beginEvent();
    try {
        event();
    } catch (const MessageError &e) {
        error = QString::fromStdString(ErrorBoxMessage(e));
    } catch (const std::exception &e) {
        error = QString::fromStdString(ErrorBoxText(e.what()));
    }
    // The pages that follow the catalogue, after an event of any page.
    window_->Follow();
    findPage_->endEvent();
    refresh();
    if (!error.isEmpty())
        showError(error);
    if (form_->closed)
        close();
}

void MainWindow::bindEvents() {
    for (QComboBox *box : combos_) {
        const std::string control = name(box);
        // Typing: one change per keystroke. textEdited comes from the user only.
        connect(box->lineEdit(), &QLineEdit::textEdited, this,
                [this, control](const QString &text) {
                    run([&] { TypeText(*window_, control, text.toStdString()); });
                });
        // Picking from the list: one pick, whose click and change actions the core runs.
        connect(box, &QComboBox::activated, this, [this, box, control](int index) {
            run([&] { PickItem(*window_, control, box->itemText(index).toStdString()); });
        });
    }
    for (QButtonGroup *group : radioButtons_) {
        const std::string control = name(group->parent());
        connect(group, &QButtonGroup::idClicked, this,
                [this, control](int item) { run([&] { SelectItem(*window_, control, item); }); });
    }
    for (QCheckBox *check : checks_) {
        const std::string control = name(check);
        connect(check, &QCheckBox::clicked, this,
                [this, control] { run([&] { ClickControl(*window_, control); }); });
    }
    for (QPushButton *button : buttons_) {
        const std::string control = name(button);
        connect(button, &QPushButton::clicked, this,
                [this, control] { run([&] { ClickControl(*window_, control); }); });
    }
    for (PanelLabel *panel : captionPanels_) {
        const std::string control = name(panel);
        connect(panel, &PanelLabel::clicked, this,
                [this, control] { run([&] { ClickControl(*window_, control); }); });
    }
    connect(panelGrid_, &PanelLabel::clicked, this,
            [this] { run([&] { ClickControl(*window_, kPanelGrid); }); });
    connect(listBox_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            run([&] { SelectItem(*window_, kListBox, row); });
    });
    for (QTabWidget *pages : {pageControl1_, pageControl2_}) {
        connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
            run([&] { ShowPage(*window_, name(pages), name(pages->widget(index))); });
        });
    }
    connect(findPage_, &FindPage::openRequested, this, &MainWindow::openFound);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { followFocus(now); });
}

void MainWindow::openFound(int result) {
    // The pick takes the focus, as a pick with the mouse would; the page's
    // widget gives it up first, so that hiding the page moves it nowhere else.
    if (QWidget *focused = QApplication::focusWidget(); focused && findPage_->isAncestorOf(focused))
        focused->clearFocus();
    int row = -1;
    run([&] { row = OpenFound(*window_, result); });
    if (row < 2 || row >= form_->G.RowCount)
        return;
    const QModelIndex cell = gridModel_->index(row, 1);
    grid_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    grid_->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    // The grid then takes the focus on the row found, as a click on it would:
    // the arrows move on from it, and Tab goes on to the page tabs and the
    // boxes above it.
    grid_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::followFocus(QWidget *now) {
    const std::string control = controlName(now, this);
    if (!control.empty() && control != form_->focus)
        run([&] { MoveFocus(*window_, control); });
}

QWidget *MainWindow::focusTarget(std::string_view control) const {
    if (const auto radio = FindRadio(control)) {
        QButtonGroup *group = radioButtons_[static_cast<std::size_t>(*radio)];
        return group->checkedButton();
    }
    return findChild<QWidget *>(
        QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())));
}

// The desktop announces new regional settings: the decimal separator follows
// when the new one is a single character that can serve as one.
void MainWindow::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LocaleChange) {
        const QString point = locale().decimalPoint();
        if (point.size() == 1 && point.front().unicode() < 0x80) {
            const char separator = static_cast<char>(point.front().unicode());
            if (IsUsableSeparator(separator) && separator != form_->DecimalSeparator)
                run([&] { ChangeSeparator(*window_, separator); });
        }
    }
    QWidget::changeEvent(event);
}

void MainWindow::refreshFocus() {
    if (controlName(QApplication::focusWidget(), this) == form_->focus)
        return;
    QWidget *target = form_->focus.empty() ? nullptr : focusTarget(form_->focus);
    if (!target)
        return;
    // A control on a hidden tab of the comparison's figures brings its tab
    // forward, as a click on it would have to.
    for (QWidget *w = target; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w);
            tabs && tabs->objectName() == QStringLiteral("PageControl_Compare")) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(target))
                    tabs->setCurrentIndex(i);
            break;
        }
    target->setFocus();
}

} // namespace drivolan::ui
