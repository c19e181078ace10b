/*
 * Shows a comparison of gearboxes by performance: input boxes for an engine and a car, a painted
 * force diagram, a table of figures and a sortable ranking of the catalogue. The state lives in
 * the session inside the window object, and the widgets are only a view of it. User input goes out
 * as actions handed to the runner, and the refresh step copies the session back into the widgets
 * with their signals blocked, so that a redraw does not count as input. Ranking is the exception
 * to this direct path: the session issues a request, a worker thread computes it, and the result
 * returns to the GUI thread under the request's id.
 */
#include "ui/perform_page.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "core/controls.h"

namespace drivolan::ui {
namespace {

using perform::Field;

// The length is passed explicitly because a string_view need not end in a null character.
QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The colours of the gearboxes, as the comparison chart tells them apart.
const QColor kColors[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                          QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                          QColor(0xff, 0x7f, 0x0e), QColor(0x8c, 0x56, 0x4b),
                          QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

// A step for about `count` ticks up to `top`: 1, 2 or 5 times a power of ten.
double tickStep(double top, int count) {
    // `top` must be above zero, since the logarithm of zero has no finite value; paintEvent
    // returns early in that case. For example top 230 and count 8 give raw 28.75 and power 10; 10
    // and 20 are too small, so the step is 50.
    const double raw = top / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    // Reached only if rounding in the logarithm or the power leaves ten times the power just below
    // raw.
    return 10 * power;
}

// What a ranking gives back to the page: its rows, or why it failed.
struct RankOutcome {
    // Exactly one of the two is meant to be used: an empty `failure` marks the rows as a valid
    // result, even when there are none of them.
    std::vector<perform::Ranked> rows;
    std::string failure;
};

} // namespace

// --- TextTableModel ---

void TextTableModel::setTable(perform::TextTable table) {
    // The swap has to lie between the two reset calls: they make attached views and the sorting
    // proxy drop their indexes and mappings, which would otherwise refer to rows of the old table.
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex &parent) const {
    // The table is flat. A valid parent is a cell, and a cell has no children, so the count is 0
    // there.
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int TextTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant TextTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto &row = table_.rows[static_cast<std::size_t>(index.row())];
    // A row may hold fewer cells than there are columns; the missing ones show as empty instead of
    // being read past the end.
    if (static_cast<std::size_t>(index.column()) >= row.size())
        return {};
    const perform::TextTable::Cell &cell = row[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip repeats the cell's text, so that a text cut off by a narrow column can still
        // be read in full.
        return qtext(cell.text);
    case Qt::UserRole:
        // Cells without a number sort after those with one, by their text.
        if (cell.value)
            return *cell.value;
        return QVariant(qtext(cell.text));
    case Qt::TextAlignmentRole:
        // The presence of a number decides the side: numeric cells align right so that their
        // digits line up, and the others align left.
        return cell.value ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                          : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount())
        return {};
    return qtext(table_.columns[static_cast<std::size_t>(section)]);
}

// --- ForceDiagram ---

ForceDiagram::ForceDiagram(const perform::PerformSession &session, QWidget *parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("Diagram_Tractive_Force"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

// Everything is read from the session at paint time and nothing is cached here, so after a change
// in the session a call of update() is enough.
void ForceDiagram::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &figures = session_.figures();
    // Road speeds in the unit of the Gearboxes page (m/s to km/h or mph).
    const double toUnit = session_.mph() ? 3.6 / 1.609344 : 3.6;
    // One pair of maxima over all gears of all gearboxes, so that the curves share a scale and can
    // be compared. The resistance is left out of it, and may therefore run beyond the plot, where
    // the clipping cuts it off.
    double maxSpeed = 0, maxForce = 0;
    for (const perform::BoxFigures &f : figures) {
        if (!f.report)
            continue;
        for (const auto &gear : f.report->envelope)
            for (const perform::ForcePoint &p : gear) {
                maxSpeed = std::max(maxSpeed, p.speed * toUnit);
                maxForce = std::max(maxForce, p.force);
            }
    }
    const QFontMetrics metrics(font());
    // Without a positive speed and force there is no scale: the steps below would take the
    // logarithm of zero and the mapping would divide by zero. The message depends on whether
    // gearboxes are absent or only their reports.
    if (maxSpeed <= 0 || maxForce <= 0) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         figures.empty()
                             ? QStringLiteral("Add gearboxes to the comparison to see their "
                                              "tractive force here.")
                             : QStringLiteral("Give the engine and the car to see the tractive "
                                              "force of the comparison's gearboxes."));
        return;
    }
    // Speeds are in the shown unit and forces in kN from here on. For example a top speed of 230
    // gives a step of 50 and an axis up to ceil(4.6) * 50 = 250; 9300 N gives 9.3 / 6 = 1.55, so a
    // step of 2 and an axis up to 10 kN.
    const double speedStep = tickStep(maxSpeed, 8);
    const double forceStep = tickStep(maxForce / 1000, 6);
    const double speedTop = std::ceil(maxSpeed / speedStep) * speedStep;
    const double forceTop = std::ceil(maxForce / 1000 / forceStep) * forceStep;
    // The margins follow the font: the left one holds a force label such as "00.0", the bottom one
    // two lines of text, the tick labels and the axis title.
    const int left = metrics.horizontalAdvance(QStringLiteral("00.0")) + 14;
    const int bottom = metrics.height() * 2 + 8;
    const int legend = metrics.height() + 6;
    // The lower bound of 10 pixels keeps the plot's size positive when the widget is smaller than
    // its margins.
    const QRectF plot(left, 8 + legend, std::max(10, width() - left - 12),
                      std::max(10, height() - bottom - 16 - legend));
    // Pixel positions for values in axis units. Widget coordinates grow downwards, so the force is
    // subtracted from the bottom edge: 0 kN lies on the bottom and forceTop on the top.
    const auto x = [&](double speed) { return plot.left() + plot.width() * speed / speedTop; };
    const auto y = [&](double kn) { return plot.bottom() - plot.height() * kn / forceTop; };

    // Grid and axes.
    painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
    // The small tolerance keeps the last line: adding a step such as 0.2 repeatedly can end
    // slightly above the top through rounding, and a plain comparison would then drop it. The
    // label loops below use the same bound, so that lines and labels match.
    for (double s = speedStep; s <= speedTop + 1e-9; s += speedStep)
        painter.drawLine(QPointF(x(s), plot.top()), QPointF(x(s), plot.bottom()));
    for (double f = forceStep; f <= forceTop + 1e-9; f += forceStep)
        painter.drawLine(QPointF(plot.left(), y(f)), QPointF(plot.right(), y(f)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(plot);
    for (double s = 0; s <= speedTop + 1e-9; s += speedStep)
        painter.drawText(QRectF(x(s) - 30, plot.bottom() + 2, 60, metrics.height()),
                         Qt::AlignHCenter, QString::number(s, 'f', 0));
    // Steps under 1 kN need a decimal: with a step of 0.5 the labels read 0.0, 0.5, 1.0, where
    // whole numbers would repeat themselves.
    for (double f = 0; f <= forceTop + 1e-9; f += forceStep)
        painter.drawText(QRectF(0, y(f) - metrics.height() / 2.0, left - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(f, 'f', forceStep < 1 ? 1 : 0));
    painter.drawText(
        QRectF(plot.left(), plot.bottom() + metrics.height() + 2, plot.width(), metrics.height()),
        Qt::AlignHCenter,
        QStringLiteral("road speed (%1)")
            .arg(session_.mph() ? QStringLiteral("mph") : QStringLiteral("km/h")));
    painter.drawText(QRectF(plot.left() + 4, plot.top() + 2, plot.width(), metrics.height()),
                     Qt::AlignLeft, QStringLiteral("wheel force (kN)"));

    // The resistance, from the first gearbox with a report (the same for all).
    painter.setClipRect(plot);
    for (const perform::BoxFigures &f : figures) {
        if (!f.report)
            continue;
        QPainterPath path;
        bool first = true;
        for (const perform::ForcePoint &p : f.report->resistance) {
            const QPointF at(x(p.speed * toUnit), y(p.force / 1000));
            first ? path.moveTo(at) : path.lineTo(at);
            first = false;
        }
        painter.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
        painter.drawPath(path);
        // One curve is enough, so the search ends at the first report; boxes without a report are
        // passed over above.
        break;
    }
    // Each gear of each gearbox, in the gearbox's colour.
    for (std::size_t b = 0; b < figures.size(); ++b) {
        if (!figures[b].report)
            continue;
        // The colour follows the position in the figures, counting boxes without a report too, so
        // that it agrees with the legend. With eight colours the ninth gearbox gets the first one
        // again.
        const QColor color = kColors[b % std::size(kColors)];
        painter.setPen(QPen(color, 2));
        for (const auto &gear : figures[b].report->envelope) {
            QPainterPath path;
            for (std::size_t i = 0; i < gear.size(); ++i) {
                const QPointF at(x(gear[i].speed * toUnit), y(gear[i].force / 1000));
                i == 0 ? path.moveTo(at) : path.lineTo(at);
            }
            painter.drawPath(path);
        }
        // The upshift points.
        for (const perform::Upshift &u : figures[b].report->upshifts) {
            // Upshifts number their gears from 1 while the envelope is indexed from 0: an upshift
            // out of gear 1 reads envelope[0]. The gear must lie between 1 and the number of gears
            // in the envelope.
            const auto &gear = figures[b].report->envelope[static_cast<std::size_t>(u.gear - 1)];
            // The dot is placed on the curve by linear interpolation between the two points around
            // the shift speed. With 6000 N at 20 m/s and 5000 N at 25 m/s, a shift at 22 m/s gives
            // 6000 - 1000 * 2 / 5 = 5600 N. Pairs of equal speed are skipped, as they would divide
            // by zero; if no pair encloses the speed, the force stays 0 and the dot sits on the
            // axis.
            double force = 0;
            for (std::size_t i = 0; i + 1 < gear.size(); ++i)
                if (u.speed >= gear[i].speed && u.speed <= gear[i + 1].speed &&
                    gear[i + 1].speed > gear[i].speed)
                    force = gear[i].force + (gear[i + 1].force - gear[i].force) *
                                                (u.speed - gear[i].speed) /
                                                (gear[i + 1].speed - gear[i].speed);
            painter.setBrush(color);
            painter.drawEllipse(QPointF(x(u.speed * toUnit), y(force / 1000)), 3, 3);
            // The brush has to be cleared again, or the paths of the next gearbox would be filled
            // as areas instead of drawn as lines.
            painter.setBrush(Qt::NoBrush);
        }
    }
    // The legend lies outside the plot rectangle and would be cut away if the clipping stayed on.
    painter.setClipping(false);
    // The legend above the plot.
    double at = plot.left();
    // Gearboxes without a report are listed as well. `at` is the running left edge: each entry
    // takes 18 pixels of line, 4 of gap, the width of its name and 16 up to the next entry.
    for (std::size_t b = 0; b < figures.size(); ++b) {
        const QColor color = kColors[b % std::size(kColors)];
        painter.setPen(QPen(color, 3));
        painter.drawLine(QPointF(at, 8 + legend / 2.0), QPointF(at + 18, 8 + legend / 2.0));
        painter.setPen(Qt::black);
        const QString name = qtext(figures[b].name);
        painter.drawText(QPointF(at + 22, 8 + metrics.ascent()), name);
        at += 22 + metrics.horizontalAdvance(name) + 16;
    }
    painter.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(at, 8 + legend / 2.0), QPointF(at + 18, 8 + legend / 2.0));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(at + 22, 8 + metrics.ascent()), QStringLiteral("resistance"));
}

// --- PerformPage ---

PerformPage::PerformPage(Window &window, Runner run, QWidget *parent)
    : QWidget(parent), window_(window), run_(std::move(run)) {
    setObjectName(qtext(kTabPerformance));
    // The slots must exist before buildInputs and buildRanking run, because field() stores each
    // box at the index of its enum value. Fields shown in a combo box keep a null slot, which
    // refresh() skips.
    fields_.assign(perform::kPerformFieldCount, nullptr);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *inputs = new QScrollArea;
    inputs->setWidget(buildInputs());
    inputs->setWidgetResizable(true);
    inputs->setFrameShape(QFrame::NoFrame);
    // Tab goes to the fields inside, which the area scrolls into view.
    inputs->setFocusPolicy(Qt::NoFocus);
    // The width is the inputs' own hint, at most 380, plus 18 pixels: a hint of 300 gives 318, one
    // of 500 gives 398.
    inputs->setFixedWidth(std::min(inputs->widget()->sizeHint().width(), 380) + 18);
    layout->addWidget(inputs);

    auto *split = new QSplitter(Qt::Vertical);
    diagram_ = new ForceDiagram(window_.perform);
    split->addWidget(diagram_);
    figures_ = new TextTableModel(this);
    figuresView_ = new QTableView;
    figuresView_->setObjectName(QStringLiteral("Table_Performance_Figures"));
    figuresView_->setAccessibleName(QStringLiteral("Performance figures"));
    figuresView_->setModel(figures_);
    figuresView_->verticalHeader()->hide();
    figuresView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    figuresView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    split->addWidget(figuresView_);
    split->addWidget(buildRanking());
    split->setSizes({400, 230, 300});
    // rankView_ is set by buildRanking, so this loop has to come after that call.
    for (QTableView *view : {figuresView_, rankView_}) {
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        // Tab leaves the table; the arrow keys move inside.
        view->setTabKeyNavigation(false);
    }
    layout->addWidget(split, 1);
    // Last on purpose: refresh() touches widgets of both halves of the page, so all of them must
    // have been made.
    refresh();
}

PerformPage::~PerformPage() = default;

// Makes the box of one field and registers it in fields_ for refresh(). The connection is to
// textEdited, which Qt emits for the user's edits and not for setText, so values written back by
// refresh() do not return as typing. Calling it twice for one field would leave the first box
// without updates.
QLineEdit *PerformPage::field(Field f) {
    auto *edit = new QLineEdit;
    const perform::FieldInfo &info = perform::Info(f);
    edit->setObjectName(qtext(info.control));
    edit->setPlaceholderText(qtext(info.placeholder));
    edit->setAccessibleName(qtext(info.label));
    fields_[static_cast<std::size_t>(f)] = edit;
    connect(edit, &QLineEdit::textEdited, this, [this, f](const QString &text) { type(f, text); });
    return edit;
}

QWidget *PerformPage::buildInputs() {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);

    // A name box with Save and Delete, for the engine and for the car.
    const auto names = [this](QComboBox *&combo, Field nameField, const char *what) {
        // `combo` is a reference to the page's member pointer, so the assignment below sets
        // engineName_ or carName_; the lambdas then capture a copy of that pointer, not the
        // reference.
        auto *row = new QHBoxLayout;
        combo = new QComboBox;
        combo->setEditable(true);
        // The list mirrors the saved profiles, so pressing Enter must not add the typed text to
        // it; a new name gets there by way of the store and refreshProfiles.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setObjectName(qtext(perform::Info(nameField).control));
        combo->lineEdit()->setPlaceholderText(QStringLiteral("name to save"));
        combo->setToolTip(QStringLiteral("Pick a saved %1, or type a name and Save").arg(what));
        combo->setAccessibleName(QStringLiteral("Name of the %1").arg(what));
        combo->setMinimumWidth(140);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [this, nameField](const QString &t) { type(nameField, t); });
        // `activated` reports a choice by the user only, unlike currentIndexChanged, which also
        // follows changes made by code.
        connect(combo, &QComboBox::activated, this,
                [this, combo, nameField](int index) { pick(nameField, combo->itemText(index)); });
        auto *save = new QPushButton(QStringLiteral("Save"));
        auto *remove = new QPushButton(QStringLiteral("Delete"));
        const QString suffix =
            nameField == Field::EngineName ? QStringLiteral("Engine") : QStringLiteral("Car");
        save->setObjectName(QStringLiteral("Button_Save_") + suffix);
        remove->setObjectName(QStringLiteral("Button_Delete_") + suffix);
        connect(save, &QPushButton::clicked, this, [this, nameField] {
            click(nameField == Field::EngineName ? kPerformSaveEngine : kPerformSaveCar);
        });
        connect(remove, &QPushButton::clicked, this, [this, nameField] {
            click(nameField == Field::EngineName ? kPerformDeleteEngine : kPerformDeleteCar);
        });
        row->addWidget(combo, 1);
        row->addWidget(save);
        row->addWidget(remove);
        return row;
    };
    const auto label = [](Field f) { return new QLabel(qtext(perform::Info(f).label)); };

    auto *engine = new QGroupBox(QStringLiteral("Engine"));
    auto *engineLayout = new QVBoxLayout(engine);
    engineLayout->addLayout(names(engineName_, Field::EngineName, "engine"));
    engineLayout->addWidget(label(Field::Torque));
    engineLayout->addWidget(field(Field::Torque));
    engineLayout->addWidget(new QLabel(QStringLiteral("or the peaks (standard curve):")));
    auto *peaks = new QGridLayout;
    peaks->addWidget(label(Field::PowerKw), 0, 0);
    peaks->addWidget(field(Field::PowerKw), 0, 1);
    peaks->addWidget(label(Field::PowerRpm), 0, 2);
    peaks->addWidget(field(Field::PowerRpm), 0, 3);
    peaks->addWidget(label(Field::PeakTorqueNm), 1, 0);
    peaks->addWidget(field(Field::PeakTorqueNm), 1, 1);
    peaks->addWidget(label(Field::PeakTorqueRpm), 1, 2);
    peaks->addWidget(field(Field::PeakTorqueRpm), 1, 3);
    engineLayout->addLayout(peaks);
    auto *speeds = new QGridLayout;
    // Two pairs of label and box to a row: places 0 and 1 go to row 0 at columns 0 and 2, places 2
    // and 3 to row 1, each box one column right of its label.
    int place = 0;
    for (const Field f : {Field::Idle, Field::Redline, Field::LaunchRpm, Field::EngineInertia}) {
        speeds->addWidget(label(f), place / 2, (place % 2) * 2);
        speeds->addWidget(field(f), place / 2, (place % 2) * 2 + 1);
        ++place;
    }
    engineLayout->addLayout(speeds);
    column->addWidget(engine);

    auto *car = new QGroupBox(QStringLiteral("Car"));
    auto *carLayout = new QVBoxLayout(car);
    carLayout->addLayout(names(carName_, Field::CarName, "car"));
    auto *main = new QGridLayout;
    main->addWidget(label(Field::Mass), 0, 0);
    main->addWidget(field(Field::Mass), 0, 1);
    main->addWidget(label(Field::Cd), 1, 0);
    main->addWidget(field(Field::Cd), 1, 1);
    main->addWidget(label(Field::Area), 1, 2);
    main->addWidget(field(Field::Area), 1, 3);
    main->addWidget(label(Field::CdA), 2, 0);
    main->addWidget(field(Field::CdA), 2, 1);
    carLayout->addLayout(main);
    more_ = new QToolButton;
    more_->setObjectName(QStringLiteral("Button_More"));
    more_->setText(QStringLiteral("More"));
    more_->setCheckable(true);
    more_->setArrowType(Qt::RightArrow);
    more_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    carLayout->addWidget(more_);
    moreBox_ = new QWidget;
    auto *more = new QFormLayout(moreBox_);
    more->setContentsMargins(0, 0, 0, 0);
    for (const Field f : {Field::Tyre, Field::Crr, Field::Efficiency, Field::Rho,
                          Field::WheelInertia, Field::ShiftTime, Field::Grip, Field::DrivenShare})
        more->addRow(label(f), field(f));
    // The click only tells the session; refresh() then sets the visibility, the arrow and the
    // checked state from moreShown(), so the button's own toggling does not decide.
    moreBox_->setVisible(false);
    carLayout->addWidget(moreBox_);
    connect(more_, &QToolButton::clicked, this, [this] { click(kPerformMore); });
    column->addWidget(car);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("Label_Performance_Status"));
    status_->setWordWrap(true);
    // Room for the longest message, so that the fields do not move with it.
    status_->setMinimumHeight(status_->fontMetrics().height() * 4);
    column->addWidget(status_);
    column->addStretch(1);
    return box;
}

QWidget *PerformPage::buildRanking() {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    auto *rankByLabel = new QLabel(QStringLiteral("Rank by"));
    bar->addWidget(rankByLabel);
    rankBy_ = new QComboBox;
    rankByLabel->setBuddy(rankBy_);
    rankBy_->setObjectName(qtext(perform::Info(Field::RankBy).control));
    rankBy_->setAccessibleName(QStringLiteral("Rank by"));
    // These items are a first filling; refresh() replaces them when the session's unit calls for
    // other labels.
    for (const std::string &item : RankByItems())
        rankBy_->addItem(qtext(item));
    connect(rankBy_, &QComboBox::activated, this,
            [this](int index) { pick(Field::RankBy, rankBy_->itemText(index)); });
    bar->addWidget(rankBy_);
    bar->addWidget(new QLabel(QStringLiteral("family")));
    QLineEdit *family = field(Field::RankFamily);
    family->setMaximumWidth(60);
    bar->addWidget(family);
    bar->addWidget(new QLabel(QStringLiteral("gears")));
    QLineEdit *gears = field(Field::RankGears);
    gears->setMaximumWidth(40);
    bar->addWidget(gears);
    bar->addStretch(1);
    column->addLayout(bar);
    // The buttons on a line of their own, so that the page lets the window
    // keep its own size.
    bar = new QHBoxLayout;
    rankButton_ = new QPushButton(QStringLiteral("Rank the catalogue"));
    rankButton_->setObjectName(QStringLiteral("Button_Rank"));
    connect(rankButton_, &QPushButton::clicked, this, &PerformPage::rank);
    bar->addWidget(rankButton_);
    auto *copy = new QPushButton(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("Button_Copy_Ranking"));
    connect(copy, &QPushButton::clicked, this, &PerformPage::copyRanking);
    bar->addWidget(copy);
    auto *add = new QPushButton(QStringLiteral("Add to comparison"));
    add->setObjectName(QStringLiteral("Button_Add_Ranked"));
    connect(add, &QPushButton::clicked, this, &PerformPage::addRankingToComparison);
    bar->addWidget(add);
    bar->addStretch(1);
    column->addLayout(bar);
    rankStatus_ = new QLabel;
    rankStatus_->setObjectName(QStringLiteral("Label_Rank_Status"));
    rankStatus_->setWordWrap(true);
    rankStatus_->setMinimumHeight(rankStatus_->fontMetrics().height() * 2);
    column->addWidget(rankStatus_);
    rankModel_ = new TextTableModel(this);
    // The proxy sorts what is shown and leaves rankModel_ in the order of the session's ranking. A
    // row number from the view must therefore go through mapToSource before the session can use
    // it, and the other way through mapFromSource.
    rankSorted_ = new QSortFilterProxyModel(this);
    rankSorted_->setSourceModel(rankModel_);
    // Sorting by the display role would compare texts, putting "10.2" before "9.8"; UserRole
    // delivers the number itself.
    rankSorted_->setSortRole(Qt::UserRole);
    rankView_ = new QTableView;
    rankView_->setObjectName(QStringLiteral("Table_Ranking"));
    rankView_->setAccessibleName(QStringLiteral("Ranking"));
    // setModel gives the view a new selection model, so it has to precede the connection to
    // selectionChanged further down, which would otherwise listen to the wrong object.
    rankView_->setModel(rankSorted_);
    rankView_->setSortingEnabled(true);
    rankView_->sortByColumn(0, Qt::AscendingOrder);
    rankView_->verticalHeader()->hide();
    rankView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rankView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rankView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *copyAction = new QAction(QStringLiteral("Copy"), rankView_);
    copyAction->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the table has the focus, so that copying in the input boxes
    // keeps its usual meaning.
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, &PerformPage::copyRanking);
    rankView_->addAction(copyAction);
    auto *addAction = new QAction(QStringLiteral("Add to comparison"), rankView_);
    connect(addAction, &QAction::triggered, this, &PerformPage::addRankingToComparison);
    rankView_->addAction(addAction);
    // The rows selected are the rows chosen for "Add to comparison".
    connect(rankView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Passes the complete selection each time, not the difference, as rows of the ranking.
        // refreshChosen() is the opposite direction and blocks this signal.
        const std::vector<std::size_t> rows = rankingRows(true);
        run_([this, &rows] { ChooseRankedRows(window_, rows); });
    });
    // Adds whatever rows the session holds as chosen, not the clicked index, so it relies on the
    // selection having been passed on before.
    connect(rankView_, &QTableView::doubleClicked, this,
            [this](const QModelIndex &) { addRankingToComparison(); });
    column->addWidget(rankView_, 1);
    return box;
}

void PerformPage::type(Field field, const QString &text) {
    const std::string control(perform::Info(field).control);
    // The action holds references to local variables, so the runner must carry it out before it
    // returns; a runner that queued it would leave them dangling. The same holds for pick(),
    // rank() and the selection handler.
    run_([this, &control, &text] { TypeText(window_, control, text.toStdString()); });
}

void PerformPage::pick(Field field, const QString &item) {
    const std::string control(perform::Info(field).control);
    run_([this, &control, &item] { PickItem(window_, control, item.toStdString()); });
}

void PerformPage::click(std::string_view control) {
    run_([this, control] { ClickControl(window_, control); });
}

void PerformPage::reloadProfiles() {
    // The reload has already changed the session, so the action is empty: it is there only for
    // what the runner does around an action. Without a change nothing is run.
    if (window_.perform.ReloadProfiles())
        run_([] {});
}

void PerformPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Profiles are read again each time the page is shown, so that changes in the stores made in
    // the meantime appear.
    reloadProfiles();
}

void PerformPage::rank() {
    std::optional<perform::RankRequest> request;
    // The session decides whether a ranking can start. It hands over a request or leaves the
    // optional empty, and in the latter case no worker is started.
    run_([this, &request] { request = RequestRanking(window_); });
    if (!request)
        return;
    // Copied now because the request is moved into the worker below, while the handler still needs
    // the id to say which request its result answers.
    const std::uint64_t id = request->id;
    // The page owns the watcher, so destroying the page also removes the watcher and its handler.
    // The handler runs in the GUI thread, where the session may be changed, and is connected
    // before setFuture so that a quick finish cannot be missed.
    auto *watcher = new QFutureWatcher<RankOutcome>(this);
    ++running_;
    connect(watcher, &QFutureWatcher<RankOutcome>::finished, this, [this, watcher, id] {
        --running_;
        RankOutcome outcome = watcher->result();
        // deleteLater instead of delete, because this code runs inside a signal of the watcher
        // itself.
        watcher->deleteLater();
        run_([this, id, &outcome] {
            if (outcome.failure.empty())
                FinishRanking(window_, id, std::move(outcome.rows));
            else
                window_.perform.RankFailed(id, outcome.failure);
        });
    });
    // Runs in a pool thread. It owns its request and touches neither the page nor the window,
    // whose state belongs to the GUI thread.
    watcher->setFuture(QtConcurrent::run([request = std::move(*request)] {
        RankOutcome outcome;
        try {
            outcome.rows = perform::RunRankRequest(request);
        } catch (const std::exception &e) {
            // The exception becomes text here; left to escape, it would be thrown again from
            // watcher->result() in the GUI thread.
            outcome.failure = e.what();
        }
        return outcome;
    }));
    refresh();
}

// Returns row numbers of the session's ranking in the order shown on screen. If the sorting shows
// the source rows 2, 0, 1 and the first and third lines are selected, the result is 2, 1. A row
// counts as selected only when all its columns are.
std::vector<std::size_t> PerformPage::rankingRows(bool selected) const {
    std::vector<std::size_t> rows;
    const QItemSelectionModel *selection = rankView_->selectionModel();
    for (int r = 0; r < rankSorted_->rowCount(); ++r) {
        const QModelIndex shown = rankSorted_->index(r, 0);
        if (selected && !selection->isRowSelected(r, {}))
            continue;
        rows.push_back(static_cast<std::size_t>(rankSorted_->mapToSource(shown).row()));
    }
    return rows;
}

void PerformPage::copyRanking() {
    std::vector<std::size_t> rows = rankingRows(true);
    // With nothing selected the whole ranking is copied, in the order currently shown.
    if (rows.empty())
        rows = rankingRows(false);
    QApplication::clipboard()->setText(QString::fromStdString(session().RankText(rows)));
}

void PerformPage::addRankingToComparison() {
    // No rows are passed: the session already knows the chosen ones from the selection handler.
    click(kPerformAddRanked);
}

void PerformPage::refreshProfiles(QComboBox *box, const perform::ProfileStore *store, Field name) {
    // Filling the box changes its current item and text, and none of that may look like a choice
    // by the user.
    const QSignalBlocker blocker(box);
    QStringList names;
    if (store)
        for (const perform::Profile &p : store->profiles())
            names << QString::fromStdString(p.name);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    // The list is rebuilt only when the names differ, so that a refresh during typing leaves it
    // alone. A null store counts as one without names and empties the list.
    if (shown != names) {
        box->clear();
        box->addItems(names);
    }
    // This must follow the rebuilding: clear() and addItems() alter the edit text, and here it is
    // set back to the session's. Comparing first keeps the cursor in place while the user types.
    const QString text = QString::fromStdString(session().text(name));
    if (box->currentText() != text)
        box->setEditText(text);
    box->setToolTip(store && store->locked() ? QString::fromStdString(store->problem())
                                             : QString());
}

// Copies the session into every widget and is the single place where both meet. It must not cause
// a new action, hence the signal blockers, and it may run after each keystroke, so texts are
// replaced only when they differ.
void PerformPage::refresh() {
    const perform::PerformSession &s = session();
    for (const perform::FieldInfo &info : perform::Fields()) {
        QLineEdit *edit = fields_[static_cast<std::size_t>(info.field)];
        if (!edit)
            continue;
        // setText moves the cursor to the end, so writing an equal text would disturb someone
        // typing in the middle of the box.
        const QSignalBlocker blocker(edit);
        const QString text = QString::fromStdString(s.text(info.field));
        if (edit->text() != text)
            edit->setText(text);
        const std::string &error = s.error(info.field);
        edit->setStyleSheet(error.empty() ? QString()
                                          : QStringLiteral("QLineEdit { border: 2px solid "
                                                           "#d00000; background: #fff0f0; }"));
        edit->setToolTip(error.empty() ? qtext(info.label) : QString::fromStdString(error));
    }
    // The measured circumference a blank tyre takes: the picked car's, else tyre A's.
    if (fields_[static_cast<std::size_t>(Field::Tyre)])
        fields_[static_cast<std::size_t>(Field::Tyre)]->setPlaceholderText(
            QStringLiteral("tyre A: ") + QString::fromStdString(s.defaultTyre()) +
            (!s.carCircumference().empty()
                 ? QStringLiteral(", measured ") + QString::fromStdString(s.carCircumference()) +
                       QStringLiteral(" mm (kept with the car)")
             : s.defaultCircumference().empty()
                 ? QString()
                 : QStringLiteral(", measured ") +
                       QString::fromStdString(s.defaultCircumference())));
    refreshProfiles(engineName_, s.engines(), Field::EngineName);
    refreshProfiles(carName_, s.cars(), Field::CarName);
    {
        const QSignalBlocker blocker(rankBy_);
        QStringList items;
        for (const std::string &item : RankByItems(s.mph()))
            items << qtext(item);
        bool same = items.size() == rankBy_->count();
        for (int i = 0; same && i < items.size(); ++i)
            same = rankBy_->itemText(i) == items[i];
        // The labels depend on the unit, so a switch between km/h and mph ends up here. Clearing
        // loses the current index, which is found again below from the session's text.
        if (!same) {
            rankBy_->clear();
            rankBy_->addItems(items);
        }
        // A blank field stands for "0-100". The figure is turned into its counterpart for the unit
        // in use before its label is looked up; an unknown name gives -1 and leaves the box as it
        // is.
        const std::string by = s.text(Field::RankBy);
        const auto figure = perform::FigureNamed(by.empty() ? "0-100" : by);
        const int index =
            figure
                ? rankBy_->findText(qtext(perform::Info(perform::InUnit(*figure, s.mph())).label))
                : -1;
        if (index >= 0)
            rankBy_->setCurrentIndex(index);
    }
    {
        const QSignalBlocker blocker(more_);
        more_->setChecked(s.moreShown());
        more_->setArrowType(s.moreShown() ? Qt::DownArrow : Qt::RightArrow);
        moreBox_->setVisible(s.moreShown());
    }
    status_->setText(QString::fromStdString(s.ShownStatus()));
    // Without a model the status explains what is lacking, so it is shown in red; the Rank button
    // further down is disabled by the same condition.
    status_->setStyleSheet(s.model() ? QString() : QStringLiteral("color: #a00000;"));
    figures_->setTable(s.FiguresTable());
    figuresView_->resizeColumnsToContents();
    diagram_->update();
    rankButton_->setEnabled(s.model() != nullptr);
    rankStatus_->setText(QString::fromStdString(s.rankStatus()));
    // The ranking's table is built again only for a new ranking.
    if (s.rankedId() != shownRanking_) {
        // A new table drops the old selection. With the selection model blocked, that is not
        // passed to the session as a choice of no rows.
        shownRanking_ = s.rankedId();
        const QSignalBlocker blocker(rankView_->selectionModel());
        rankModel_->setTable(s.RankTable());
        rankView_->resizeColumnsToContents();
    }
    // Has to follow the table, since the chosen row numbers refer to the ranking now in the model.
    refreshChosen();
}

// The rows of the ranking chosen in the session are those selected.
void PerformPage::refreshChosen() {
    std::vector<std::size_t> chosen = session().chosenRanked();
    std::vector<std::size_t> shown = rankingRows(true);
    // The session's order and the order on screen may differ for the same set, so both are sorted
    // before comparing: 2, 1 and 1, 2 are equal and the selection stays untouched.
    std::sort(chosen.begin(), chosen.end());
    std::sort(shown.begin(), shown.end());
    if (chosen == shown)
        return;
    QItemSelectionModel *selection = rankView_->selectionModel();
    // Otherwise the selection handler would start another action from within a refresh.
    const QSignalBlocker blocker(selection);
    QItemSelection rows;
    for (const std::size_t r : chosen) {
        const QModelIndex at =
            rankSorted_->mapFromSource(rankModel_->index(static_cast<int>(r), 0));
        // A row number the table does not have maps to an invalid index and is left out.
        if (at.isValid())
            rows.select(at, at);
    }
    // Only column 0 was collected above; the Rows flag extends it to full rows, which
    // rankingRows() requires to see a row as selected.
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace drivolan::ui
