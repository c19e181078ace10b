// How the window behaves on a desktop beyond the core's controls: its icon and
// first place, the keyboard's tab order, tooltips, accessible names, a wheel
// that changes only the focused combo box, and the grid's context menu with
// Copy, Save as CSV and Print.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "files/files.h"
#include "script/grid_csv.h"
#include "ui/grid_print.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"
#include "ui/panel_label.h"
#include "ui/placement.h"
#include "ui/save_png.h"

namespace drivolan::ui {
namespace {

// The wheel changes a combo box only while it has the focus; over any other
// combo box it does nothing, so pointing at the window never loads an entry.
class WheelNeedsFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Wheel)
            if (auto *box = qobject_cast<QComboBox *>(watched); box && !box->hasFocus()) {
                event->ignore();
                return true;
            }
        return QObject::eventFilter(watched, event);
    }
};

// The desktop's style, with a ring around the current tab of a tab bar that
// has the keyboard focus: the style's own sign of it is a faint tint.
class TabFocusStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_TabBarTab || !(option->state & State_HasFocus))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(3, 3, -3, -3));
        painter->restore();
    }
};

// The application icon, drawn from its picture at the sizes a desktop shows.
QIcon applicationIcon() {
    QSvgRenderer picture(QStringLiteral(":/icons/org.drivolan.drivolan.svg"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        picture.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// What a click on each caption panel does, in the order of the core's list.
QString captionTip(const CaptionPanel &panel) {
    const QString caption =
        QString::fromUtf8(panel.caption.data(), qsizetype(panel.caption.size()));
    switch (panel.group) {
    case Radio::cm_in_mm:
        return QStringLiteral("Tyre figures in %1").arg(caption);
    case Radio::GearRatio_GearRatioNumber:
        return QStringLiteral("Gear columns show the %1").arg(caption.toLower());
    case Radio::km_h_m_s:
        return QStringLiteral("Road speeds in %1").arg(caption);
    case Radio::Skin:
        return QStringLiteral("Colour scheme %1").arg(caption);
    case Radio::Sort:
        return QStringLiteral("Order the rows by %1").arg(caption);
    case Radio::AD:
        return QStringLiteral("%1 order").arg(caption);
    }
    return caption;
}

} // namespace

void MainWindow::placeOnScreen() {
    if (const QScreen *screen = this->screen())
        setGeometry(FirstWindowGeometry(size(), screen->availableGeometry()));
}

void MainWindow::applyDesktopManners() {
    setWindowIcon(applicationIcon());

    // Tab: the page control first (it takes the focus at start-up), then the
    // top bar, the option band, the pages and the grid. The tyre figures are
    // read only: a click focuses them for copying, Tab passes them by.
    for (QLineEdit *field : tyreFields_)
        field->setFocusPolicy(Qt::ClickFocus);
    // The page control's focus rests on its tab bar.
    QWidget *previous = pageControl1_->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *next : {static_cast<QWidget *>(combos_[static_cast<int>(Combo::Vehicle_Gearbox)]),
                          static_cast<QWidget *>(combos_[static_cast<int>(Combo::Models)]),
                          static_cast<QWidget *>(checks_[0])}) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (const Button button : {Button::Default_Tire_Size, Button::Calculate, Button::Clear,
                                Button::Exit, Button::About}) {
        setTabOrder(previous, buttons_[static_cast<std::size_t>(button)]);
        previous = buttons_[static_cast<std::size_t>(button)];
    }

    // Every tab bar shows a ring while it has the keyboard focus.
    auto *tabFocus = new TabFocusStyle;
    tabFocus->setParent(this);
    for (QTabBar *bar : findChildren<QTabBar *>())
        bar->setStyle(tabFocus);

    auto *wheel = new WheelNeedsFocus(this);
    for (QComboBox *box : combos_) {
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(wheel);
    }

    // Tooltips and accessible names: each radio button and check box is
    // named by the caption panel beside it.
    buttons_[static_cast<std::size_t>(Button::About)]->setToolTip(
        QStringLiteral("About Drivolan and its version"));
    checks_[0]->setToolTip(QStringLiteral("When ticked, choosing a category or an entry sets both "
                                          "tyres to the entry's default size"));
    checks_[0]->setAccessibleName(QStringLiteral("Default Tire Size"));
    checks_[1]->setToolTip(QStringLiteral("Lines between the cells of the grid"));
    checks_[1]->setAccessibleName(panelGrid_->text());
    panelGrid_->setToolTip(checks_[1]->toolTip());
    for (std::size_t i = 0; i < kCaptionPanels.size(); ++i) {
        const CaptionPanel &panel = kCaptionPanels[i];
        const QString tip = captionTip(panel);
        captionPanels_[i]->setToolTip(tip);
        if (QAbstractButton *button =
                radioButtons_[static_cast<std::size_t>(panel.group)]->button(panel.item)) {
            button->setAccessibleName(captionPanels_[i]->text());
            button->setToolTip(tip);
        }
    }

    grid_->addContextMenuPart([this](QMenu &menu) {
        QAction *copy = menu.addAction(QStringLiteral("Copy"), this, [this] {
            QApplication::clipboard()->setText(grid_->selectedText());
        });
        copy->setShortcut(QKeySequence::Copy);
        menu.addAction(QStringLiteral("Save as CSV\u2026"), this, [this] { saveGridCsvAs(); });
        menu.addAction(QStringLiteral("Print\u2026"), this, [this] { printGridWithPreview(); });
    });
}

Problem MainWindow::saveGridCsv(const QString &path) {
    // Replaced whole, as the pictures: a failed save leaves an older file as it was.
    if (const Problem error = ReplaceFile(FileNameBytes(path), GridCsv(form_->G)))
        return "Cannot write " + path.toStdString() + ": " + *error;
    return std::nullopt;
}

void MainWindow::saveGridCsvAs() {
    // Named after the entry on show.
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save the table as CSV"),
        OfferedFileName(QString::fromStdString(form_->text(Combo::Models)),
                        QStringLiteral("drivolan"), QStringLiteral(".csv")),
        QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    if (const Problem error = saveGridCsv(path))
        showError(QString::fromStdString(*error));
}

void MainWindow::printGridWithPreview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Drivolan"));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Print the table"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { PrintGrid(*target, *form_, grid_->font()); });
    preview.exec();
}

} // namespace drivolan::ui
