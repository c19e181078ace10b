#include "ui/compare_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "compare/figures.h"
#include "ui/chart_picture.h"
#include "ui/chart_view.h"
#include "ui/own_gearbox_dialog.h"
#include "ui/save_png.h"

namespace drivolan::ui {
namespace {

QString qtext(const std::string &text) {
    return QString::fromStdString(text);
}

QPushButton *button(const QString &text, const char *name, const QString &tip = {}) {
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QTableWidget *table(const char *name) {
    auto *t = new QTableWidget;
    t->setObjectName(QString::fromLatin1(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->setMinimumSize(120, 60);
    // Tab leaves the table as it leaves the catalogue's grid; the arrow keys
    // move inside.
    t->setTabKeyNavigation(false);
    return t;
}

void setCell(QTableWidget *t, int row, int column, const QString &text, const QColor &color = {}) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(column <= 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                       : Qt::AlignRight | Qt::AlignVCenter);
    if (color.isValid())
        item->setForeground(color);
    t->setItem(row, column, item);
}

} // namespace

ComparePage::ComparePage(Window &window, Runner run, QWidget *parent)
    : QWidget(parent), window_(window), run_(std::move(run)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    layout->addWidget(split);
    split->addWidget(buildSetPanel());

    auto *right = new QSplitter(Qt::Vertical);
    right->setChildrenCollapsible(false);
    chart_ = new ChartView;
    chart_->setObjectName(QStringLiteral("Chart_Gear"));
    chart_->setAccessibleName(QStringLiteral("Gear chart"));
    chart_->setAccessibleDescription(
        QStringLiteral("Road speed against engine speed in each gear of the compared gearboxes; "
                       "the figures below give the same in numbers"));
    right->addWidget(chart_);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControl_Compare"));
    tabs->addTab(buildFiguresPanel(), QStringLiteral("Dr&ive figures"));
    tabs->addTab(buildSpeedoPanel(), QStringLiteral("Speedometer chec&k"));
    tabs->addTab(buildSizesPanel(), QStringLiteral("Tyre si&zes"));
    tabs->tabBar()->setAccessibleName(QStringLiteral("Figures of the compared gearboxes"));
    right->addWidget(tabs);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    // The chart three parts and the tables two from the start, so that the
    // tables show several rows even on a small screen.
    right->setSizes({640, 360});
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    refresh();

    // A save shows as several changes of the folder (the temporary file, the
    // rename): they are read once, a moment after the last.
    reload_ = new QTimer(this);
    reload_->setSingleShot(true);
    reload_->setInterval(100);
    connect(reload_, &QTimer::timeout, this, [this] { reloadOwn(); });
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, reload_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, reload_, qOverload<>(&QTimer::start));
    watchOwn();
}

void ComparePage::watchOwn() {
    const GearboxStore *store = window_.compare.store();
    if (!store)
        return;
    for (const std::filesystem::path &path : {store->folder(), store->file()}) {
        const QString name = QFile::decodeName(path.c_str());
        std::error_code error;
        if (std::filesystem::exists(path, error) && !watcher_->files().contains(name) &&
            !watcher_->directories().contains(name))
            watcher_->addPath(name);
    }
}

void ComparePage::reloadOwn() {
    watchOwn();
    if (window_.compare.ReloadOwn())
        run_([] {});
}

void ComparePage::click(std::string_view control) {
    run_([this, control] { ClickControl(window_, control); });
}

bool ComparePage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier &&
            window_.compare.current() >= 0) {
            // The Remove button's event; the focus stays in the list.
            run_([this] {
                ClickControl(window_, kCompareRemove);
                MoveFocus(window_, kCompareList);
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ComparePage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    reloadOwn();
}

QWidget *ComparePage::buildSetPanel() {
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_Compare_Set"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);
    auto *title = new QLabel(QStringLiteral("&Compared (up to eight):"));
    title->setWordWrap(true);
    column->addWidget(title);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("List_Compare"));
    list_->setToolTip(QStringLiteral(
        "Add rows from \u201cGear Ratios and Speed\u201d with their context menu or Ctrl+D"));
    list_->setMinimumSize(120, 60);
    list_->setAccessibleName(QStringLiteral("Compared gearboxes"));
    // Delete removes the chosen gearbox, as the Remove button does.
    list_->installEventFilter(this);
    title->setBuddy(list_);
    column->addWidget(list_, 1);

    auto *moves = new QGridLayout;
    QPushButton *up = button(QStringLiteral("&Up"), "Button_Compare_Up");
    QPushButton *down = button(QStringLiteral("Do&wn"), "Button_Compare_Down");
    QPushButton *remove = button(QStringLiteral("&Remove"), "Button_Compare_Remove");
    QPushButton *clear = button(QStringLiteral("C&lear"), "Button_Compare_Clear");
    moves->addWidget(up, 0, 0);
    moves->addWidget(down, 0, 1);
    moves->addWidget(remove, 1, 0);
    moves->addWidget(clear, 1, 1);
    column->addLayout(moves);
    for (QPushButton *b : {up, down, remove, clear}) {
        const std::string control = b->objectName().toStdString();
        connect(b, &QPushButton::clicked, this, [this, control] { click(control); });
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            run_([this, row] { SelectItem(window_, kCompareList, row); });
    });

    auto *ownTitle = new QLabel(QStringLiteral("Your &gearboxes:"));
    column->addWidget(ownTitle);
    own_ = new QComboBox;
    own_->setObjectName(QStringLiteral("ComboBox_Own_Gearboxes"));
    own_->setMinimumContentsLength(8);
    own_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    own_->setAccessibleName(QStringLiteral("Your gearboxes"));
    ownTitle->setBuddy(own_);
    column->addWidget(own_);
    auto *ownButtons = new QGridLayout;
    QPushButton *addOwnButton = button(QStringLiteral("&Add"), "Button_Own_Add");
    QPushButton *newOwn = button(QStringLiteral("&New\u2026"), "Button_Own_New",
                                 QStringLiteral("Make a gearbox from an index with other ratios"));
    QPushButton *deleteButton = button(QStringLiteral("&Delete"), "Button_Own_Delete",
                                       QStringLiteral("Delete it from your file"));
    ownButtons->addWidget(addOwnButton, 0, 0);
    ownButtons->addWidget(newOwn, 0, 1);
    ownButtons->addWidget(deleteButton, 1, 0);
    column->addLayout(ownButtons);
    // The choice follows the combo box, whether the user or the code sets it.
    connect(own_, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!name.isEmpty())
            run_([this, name] { PickItem(window_, kOwnGearboxes, name.toStdString()); });
    });
    connect(addOwnButton, &QPushButton::clicked, this, [this] { click(kOwnAdd); });
    connect(newOwn, &QPushButton::clicked, this, [this] { newGearbox(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteOwn(); });
    storeProblem_ = new QLabel;
    storeProblem_->setObjectName(QStringLiteral("Label_Store_Problem"));
    storeProblem_->setWordWrap(true);
    storeProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    storeProblem_->setStyleSheet(QStringLiteral("color: #b00000"));
    storeProblem_->setMinimumWidth(60);
    column->addWidget(storeProblem_);
    newFile_ = button(QStringLiteral("Start a new file"), "Button_Store_New_File",
                      QStringLiteral("Keep the unreadable file beside the new one"));
    column->addWidget(newFile_);
    connect(newFile_, &QPushButton::clicked, this, [this] {
        click(kStoreNewFile);
        watchOwn();
    });

    fullLines_ = new QCheckBox(QStringLiteral("&Full lines from standstill"));
    fullLines_->setObjectName(QStringLiteral("CheckBox_Full_Lines"));
    column->addWidget(fullLines_);
    connect(fullLines_, &QCheckBox::clicked, this, [this] { click(kFullLines); });
    auto *files = new QHBoxLayout;
    QPushButton *save = button(QStringLiteral("&Save as PNG"), "Button_Chart_Save");
    QPushButton *copy = button(QStringLiteral("C&opy"), "Button_Chart_Copy",
                               QStringLiteral("Copy the chart as a picture"));
    files->addWidget(save);
    files->addWidget(copy);
    column->addLayout(files);
    connect(save, &QPushButton::clicked, this, [this] { saveChart(); });
    connect(copy, &QPushButton::clicked, this, [this] { copyChart(); });
    missing_ = new QLabel;
    missing_->setObjectName(QStringLiteral("Label_Compare_Missing"));
    missing_->setWordWrap(true);
    column->addWidget(missing_);
    return panel;
}

QWidget *ComparePage::buildFiguresPanel() {
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Engine speed at road speeds:"));
    roadSpeeds_ = new QLineEdit;
    roadSpeeds_->setObjectName(QStringLiteral("Edit_Road_Speeds"));
    roadSpeeds_->setAccessibleName(QStringLiteral("Road speeds for the engine speed"));
    roadSpeeds_->setPlaceholderText(QStringLiteral("50 90 110 130"));
    roadSpeeds_->setToolTip(QStringLiteral("Up to six speeds in km/h (in mph when the unit is "
                                           "mph), separated by blanks or commas; empty for the "
                                           "usual ones"));
    roadSpeeds_->setMinimumWidth(60);
    label->setBuddy(roadSpeeds_);
    row->addWidget(label);
    row->addWidget(roadSpeeds_, 1);
    column->addLayout(row);
    // What the field left unread, under it.
    roadSpeedsNote_ = new QLabel;
    roadSpeedsNote_->setObjectName(QStringLiteral("Label_Road_Speeds_Note"));
    roadSpeedsNote_->setWordWrap(true);
    roadSpeedsNote_->setStyleSheet(QStringLiteral("color: #b00000"));
    roadSpeedsNote_->hide();
    column->addWidget(roadSpeedsNote_);
    connect(roadSpeeds_, &QLineEdit::editingFinished, this, [this] {
        const std::string text = roadSpeeds_->text().toStdString();
        if (text != window_.compare.roadSpeedsText())
            run_([this, text] { TypeText(window_, kRoadSpeeds, text); });
    });
    auto *shiftRow = new QHBoxLayout;
    auto *shiftLabel = new QLabel(QStringLiteral("Ups&hift at:"));
    shiftSpeeds_ = edit(kShiftSpeeds, QStringLiteral("Upshift engine speed per gear"),
                        QStringLiteral("The engine speed of the upshift out of each gear, such as "
                                       "1=5500 2=6000; a gear not named shifts at the rpm value"));
    shiftSpeeds_->setPlaceholderText(QStringLiteral("1=5500 2=6000 (else the rpm value)"));
    shiftLabel->setBuddy(shiftSpeeds_);
    shiftRow->addWidget(shiftLabel);
    shiftRow->addWidget(shiftSpeeds_, 1);
    column->addLayout(shiftRow);
    shiftSpeedsNote_ = new QLabel;
    shiftSpeedsNote_->setObjectName(QStringLiteral("Label_Shift_Speeds_Note"));
    shiftSpeedsNote_->setWordWrap(true);
    shiftSpeedsNote_->setStyleSheet(QStringLiteral("color: #b00000"));
    shiftSpeedsNote_->hide();
    column->addWidget(shiftSpeedsNote_);
    figures_ = table("Table_Drive_Figures");
    figures_->setAccessibleName(QStringLiteral("Drive figures"));
    column->addWidget(figures_, 1);
    return panel;
}

QWidget *ComparePage::buildSpeedoPanel() {
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Tolerance:"));
    tolerance_ = new QDoubleSpinBox;
    tolerance_->setObjectName(QStringLiteral("Spin_Tolerance"));
    tolerance_->setAccessibleName(QStringLiteral("Speedometer tolerance"));
    tolerance_->setRange(0, 50);
    tolerance_->setDecimals(1);
    tolerance_->setSingleStep(0.5);
    tolerance_->setValue(3);
    tolerance_->setSuffix(QStringLiteral(" %"));
    label->setBuddy(tolerance_);
    row->addWidget(label);
    row->addWidget(tolerance_);
    row->addSpacing(12);
    // The circumferences measured by rolling the car one turn of the wheel.
    auto *measuredLabel = new QLabel(QStringLiteral("&Measured circumference A:"));
    const QString measuredTip =
        QStringLiteral("The rolling circumference measured by rolling the car one turn of the "
                       "wheel, in mm (in inches when the length unit is in); it replaces the "
                       "tyre's own in the figures, the chart, this check, the Find page's "
                       "measurements and the Performance page. Empty for the tyre's own.");
    circumferenceA_ =
        edit(kCircumferenceA, QStringLiteral("Measured circumference of tyre A"), measuredTip);
    circumferenceB_ =
        edit(kCircumferenceB, QStringLiteral("Measured circumference of tyre B"), measuredTip);
    measuredLabel->setBuddy(circumferenceA_);
    auto *measuredB = new QLabel(QStringLiteral("&B:"));
    measuredB->setBuddy(circumferenceB_);
    circumferenceUnit_ = new QLabel(QStringLiteral("mm"));
    for (QLineEdit *field : {circumferenceA_, circumferenceB_}) {
        field->setPlaceholderText(QStringLiteral("nominal"));
        field->setMaximumWidth(80);
    }
    row->addWidget(measuredLabel);
    row->addWidget(circumferenceA_);
    row->addWidget(measuredB);
    row->addWidget(circumferenceB_);
    row->addWidget(circumferenceUnit_);
    row->addStretch(1);
    column->addLayout(row);
    circumferenceNote_ = new QLabel;
    circumferenceNote_->setObjectName(QStringLiteral("Label_Circumference_Note"));
    circumferenceNote_->setWordWrap(true);
    circumferenceNote_->setStyleSheet(QStringLiteral("color: #b00000"));
    circumferenceNote_->hide();
    column->addWidget(circumferenceNote_);
    connect(tolerance_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        const std::string text = QString::number(value, 'f', 1).toStdString();
        run_([this, text] { TypeText(window_, kSpeedoTolerance, text); });
    });
    // The check on the left, the odometer over a distance (both ways) on the right.
    auto *tables = new QHBoxLayout;
    speedo_ = table("Table_Speedometer");
    speedo_->setAccessibleName(QStringLiteral("Speedometer check"));
    tables->addWidget(speedo_, 1);
    auto *odometerColumn = new QVBoxLayout;
    tables->addLayout(odometerColumn, 1);
    column->addLayout(tables, 1);
    verdict_ = new QLabel;
    verdict_->setObjectName(QStringLiteral("Label_Speedometer_Verdict"));
    verdict_->setWordWrap(true);
    column->addWidget(verdict_);
    auto *odometerRow = new QHBoxLayout;
    auto *odometerLabel = new QLabel(QStringLiteral("Odometer o&ver:"));
    odometer_ = edit(kOdometerDistance, QStringLiteral("Distance of the odometer check"),
                     QStringLiteral("A whole distance in km (in miles when the unit is mph); "
                                    "empty for 10000"));
    odometer_->setPlaceholderText(QStringLiteral("10000"));
    odometer_->setMaximumWidth(80);
    odometerLabel->setBuddy(odometer_);
    odometerUnit_ = new QLabel(QStringLiteral("km"));
    odometerRow->addWidget(odometerLabel);
    odometerRow->addWidget(odometer_);
    odometerRow->addWidget(odometerUnit_);
    odometerNote_ = new QLabel;
    odometerNote_->setObjectName(QStringLiteral("Label_Odometer_Note"));
    odometerNote_->setStyleSheet(QStringLiteral("color: #b00000"));
    odometerNote_->hide();
    odometerRow->addStretch(1);
    odometerColumn->addLayout(odometerRow);
    odometerNote_->setWordWrap(true);
    odometerColumn->addWidget(odometerNote_);
    odometerTable_ = table("Table_Odometer");
    odometerTable_->setAccessibleName(QStringLiteral("Odometer check"));
    odometerColumn->addWidget(odometerTable_, 1);
    return panel;
}

QWidget *ComparePage::buildSizesPanel() {
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    sizesTitle_ = new QLabel;
    sizesTitle_->setObjectName(QStringLiteral("Label_Tyre_Sizes"));
    sizesTitle_->setWordWrap(true);
    column->addWidget(sizesTitle_);
    lawNote_ = new QLabel;
    lawNote_->setObjectName(QStringLiteral("Label_Speedometer_Law"));
    lawNote_->setWordWrap(true);
    column->addWidget(lawNote_);
    sizes_ = table("Table_Tyre_Sizes");
    sizes_->setAccessibleName(QStringLiteral("Tyre sizes within the tolerance of tyre A"));
    column->addWidget(sizes_, 1);
    return panel;
}

QLineEdit *ComparePage::edit(std::string_view control, const QString &spoken, const QString &tip) {
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(control.data(), static_cast<int>(control.size())));
    field->setAccessibleName(spoken);
    field->setToolTip(tip);
    connect(field, &QLineEdit::editingFinished, this, [this, field, control] {
        // Only a change goes to the window: leaving the field is no event.
        const CompareSession &compare = window_.compare;
        const std::string &current = control == kCircumferenceA     ? compare.measuredText(0)
                                     : control == kCircumferenceB   ? compare.measuredText(1)
                                     : control == kOdometerDistance ? compare.odometerText()
                                                                    : compare.shiftSpeedsText();
        const std::string text = field->text().toStdString();
        if (text != current)
            run_([this, control, text] { TypeText(window_, control, text); });
    });
    return field;
}

void ComparePage::add(const std::vector<SetItem> &items) {
    run_([this, &items] { window_.compare.Add(items); });
}

bool ComparePage::addOwn(const Gearbox &box) {
    bool kept = false;
    run_([this, &box, &kept] {
        try {
            window_.compare.AddOwn(box);
            kept = true;
        } catch (const CompareError &) {
            kept = true; // kept, though the set had no room for it
            throw;
        }
    });
    watchOwn();
    return kept;
}

void ComparePage::newGearbox() {
    QString start;
    const CompareSession &compare = window_.compare;
    if (compare.current() >= 0 &&
        !compare.set().items()[static_cast<std::size_t>(compare.current())].own)
        start = qtext(compare.set().items()[static_cast<std::size_t>(compare.current())].name);
    OwnGearboxDialog dialog(start, this);
    // What the file refuses (a name taken, a failed write) stays in the
    // dialog with what the user typed; a set with no room left is the
    // comparison's message, after the gearbox is kept.
    dialog.setSaver([this](const Gearbox &box) {
        QString problem;
        run_([this, &box, &problem] {
            try {
                window_.compare.AddOwn(box);
            } catch (const StoreError &e) {
                problem = qtext(e.message());
            }
        });
        watchOwn();
        return problem;
    });
    dialog.exec();
}

void ComparePage::deleteOwn() {
    if (window_.compare.chosenOwn().empty())
        return;
    const QString name = qtext(window_.compare.chosenOwn());
    if (QMessageBox::question(this, QStringLiteral("Your gearboxes"),
                              QStringLiteral("Delete \u201c%1\u201d from your file?").arg(name)) !=
        QMessageBox::Yes)
        return;
    click(kOwnDelete);
}

void ComparePage::refreshList() {
    const QSignalBlocker blocker(list_);
    const std::vector<CompareEntry> entries = window_.compare.entries(true);
    bool same = list_->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list_->count(); ++i) {
        const CompareEntry &entry = entries[static_cast<std::size_t>(i)];
        same = list_->item(i)->text() == qtext(entry.text) &&
               list_->item(i)->data(Qt::UserRole).toInt() == entry.colour &&
               list_->item(i)->font().italic() == entry.missing;
    }
    if (!same) {
        list_->clear();
        for (const CompareEntry &entry : entries) {
            // In the colour of its lines; one not found is greyed and not charted.
            auto *item = new QListWidgetItem(qtext(entry.text));
            item->setData(Qt::UserRole, entry.colour);
            item->setForeground(entry.missing
                                    ? palette().color(QPalette::Disabled, QPalette::Text)
                                    : ChartRowColor(static_cast<std::size_t>(entry.colour)));
            if (entry.missing) {
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setToolTip(QStringLiteral("Not found: no longer in your file"));
            }
            list_->addItem(item);
        }
    }
    list_->setCurrentRow(window_.compare.current());
}

void ComparePage::refreshOwn() {
    const QSignalBlocker blocker(own_);
    QStringList names;
    for (const Gearbox &box : window_.compare.ownGearboxes())
        names << qtext(box.name);
    QStringList shown;
    for (int i = 0; i < own_->count(); ++i)
        shown << own_->itemText(i);
    if (shown != names) {
        own_->clear();
        own_->addItems(names);
    }
    own_->setCurrentIndex(own_->findText(qtext(window_.compare.chosenOwn())));
    const GearboxStore *store = window_.compare.store();
    const bool locked = store && store->locked();
    const std::string &notice = window_.compare.storeNotice();
    storeProblem_->setText(!notice.empty() ? qtext(notice)
                           : locked        ? qtext(store->problem()) +
                                          QStringLiteral("\nThe file is left as it is; your "
                                                         "gearboxes are not available until it "
                                                         "is fixed or a new file is started.")
                                    : QString());
    storeProblem_->setStyleSheet(notice.empty() ? QStringLiteral("color: #b00000") : QString());
    storeProblem_->setVisible(locked || !notice.empty());
    newFile_->setVisible(locked);
}

namespace {

// Fills a table widget with a table of texts. A table as last shown is left
// alone, so that an event that changes nothing of it (a move of the focus)
// keeps the current cell and the selection.
void showTable(QTableWidget *widget, const TextTable &table, TextTable &shown) {
    if (table.headers == shown.headers && table.rows == shown.rows &&
        table.owners == shown.owners && table.warnings == shown.warnings)
        return;
    shown = table;
    widget->clear();
    widget->setColumnCount(static_cast<int>(table.headers.size()));
    QStringList headers;
    for (const std::string &header : table.headers)
        headers << qtext(header);
    widget->setHorizontalHeaderLabels(headers);
    widget->setRowCount(static_cast<int>(table.rows.size()));
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<std::string> &row = table.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            QColor color;
            if (c == 0 && table.owners[r] >= 0)
                color = ChartRowColor(static_cast<std::size_t>(table.owners[r]));
            else if (c + 1 == row.size() && table.warnings[r])
                color = QColor(0xb0, 0, 0);
            setCell(widget, static_cast<int>(r), static_cast<int>(c), qtext(row[c]), color);
        }
    }
    widget->resizeColumnsToContents();
}

} // namespace

void ComparePage::refresh() {
    refreshList();
    refreshOwn();
    {
        const QSignalBlocker blocker(fullLines_);
        fullLines_->setChecked(window_.compare.fullLines());
    }
    if (roadSpeeds_->text().toStdString() != window_.compare.roadSpeedsText())
        roadSpeeds_->setText(qtext(window_.compare.roadSpeedsText()));
    {
        const QSignalBlocker blocker(tolerance_);
        tolerance_->setValue(window_.compare.tolerance());
    }
    const CompareSession &compare = window_.compare;
    const auto showText = [](QLineEdit *field, const std::string &text) {
        if (field->text().toStdString() != text)
            field->setText(qtext(text));
    };
    showText(shiftSpeeds_, compare.shiftSpeedsText());
    showText(circumferenceA_, compare.measuredText(0));
    showText(circumferenceB_, compare.measuredText(1));
    showText(odometer_, compare.odometerText());
    circumferenceUnit_->setText(
        qtext(MeasuredUnitName(window_.catalogue.itemIndex(Radio::cm_in_mm))));
    odometerUnit_->setText(window_.catalogue.itemIndex(Radio::km_h_m_s) == kMph
                               ? QStringLiteral("miles")
                               : QStringLiteral("km"));
    if (window_.catalogue.PageControl2 != kTabGearChart)
        return;
    const ComparisonView view = ShowComparison(window_.compare, window_.catalogue, true);
    missing_->setText(qtext(view.missing));
    roadSpeedsNote_->setText(qtext(view.roadSpeedsNote));
    roadSpeedsNote_->setVisible(!view.roadSpeedsNote.empty());
    chart_->setChart(view.chart ? *view.chart : Chart{}, qtext(view.chartMessage));
    showTable(figures_, view.figures, shownFigures_);
    for (int c = 4; c < figures_->columnCount() - 2; ++c)
        figures_->horizontalHeaderItem(c)->setToolTip(QStringLiteral("tyre A / tyre B"));
    showTable(speedo_, view.speedo, shownSpeedo_);
    const auto note = [](QLabel *label, const std::string &text) {
        label->setText(qtext(text));
        label->setVisible(!text.empty());
    };
    note(shiftSpeedsNote_, view.shiftSpeedsNote);
    note(circumferenceNote_, view.measuredNote);
    const TyresView tyres = ShowTyres(compare, window_.catalogue);
    note(odometerNote_, tyres.odometerNote);
    showTable(odometerTable_, tyres.odometer, shownOdometer_);
    sizesTitle_->setText(qtext(tyres.sizesTitle));
    lawNote_->setText(qtext(tyres.lawNote));
    showTable(sizes_, tyres.sizes, shownSizes_);
    verdict_->setText(qtext(view.verdict));
    verdict_->setStyleSheet(view.warning ? QStringLiteral("color: #b00000; font-weight: bold")
                                         : QString());
}

void ComparePage::saveChart() {
    // Named after the gearboxes it draws.
    QStringList names;
    for (const SetItem &item : window_.compare.set().items())
        names << qtext(item.name).trimmed();
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the chart"),
                                                OfferedFileName(names.join(QStringLiteral(", ")),
                                                                QStringLiteral("gear chart"),
                                                                QStringLiteral(".png")),
                                                QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    // Written through a temporary file: a failed save leaves an older picture whole.
    if (const Problem problem = SavePng(chart_->image(), FileNameBytes(path)))
        error(QStringLiteral("Cannot write %1: %2").arg(path, qtext(*problem)));
}

void ComparePage::copyChart() {
    QApplication::clipboard()->setImage(chart_->image());
}

void ComparePage::error(const QString &text) {
    if (showError)
        showError(text);
}

} // namespace drivolan::ui
