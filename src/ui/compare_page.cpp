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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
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

// "a / b" for tyres A and B, one figure where they agree.
QString pair(const QString &a, const QString &b) {
    return a == b ? a : QStringLiteral("%1 / %2").arg(a, b);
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

ComparePage::ComparePage(const TForm_Main &form, const std::filesystem::path &dataFolder,
                         QWidget *parent)
    : QWidget(parent), form_(form), store_(dataFolder) {
    store_.load();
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
    right->addWidget(chart_);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControl_Compare"));
    tabs->addTab(buildFiguresPanel(), QStringLiteral("Drive figures"));
    tabs->addTab(buildSpeedoPanel(), QStringLiteral("Speedometer check"));
    right->addWidget(tabs);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    refreshList();
    refreshOwn();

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
    for (const std::filesystem::path &path : {store_.folder(), store_.file()}) {
        const QString name = QFile::decodeName(path.c_str());
        std::error_code error;
        if (std::filesystem::exists(path, error) && !watcher_->files().contains(name) &&
            !watcher_->directories().contains(name))
            watcher_->addPath(name);
    }
}

void ComparePage::reloadOwn() {
    watchOwn();
    if (!store_.reload())
        return;
    refreshOwn();
    refresh();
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
    title->setBuddy(list_);
    column->addWidget(list_, 1);

    auto *moves = new QGridLayout;
    QPushButton *up = button(QStringLiteral("&Up"), "Button_Compare_Up");
    QPushButton *down = button(QStringLiteral("Do&wn"), "Button_Compare_Down");
    QPushButton *remove = button(QStringLiteral("&Remove"), "Button_Compare_Remove");
    QPushButton *clear = button(QStringLiteral("Clear"), "Button_Compare_Clear");
    moves->addWidget(up, 0, 0);
    moves->addWidget(down, 0, 1);
    moves->addWidget(remove, 1, 0);
    moves->addWidget(clear, 1, 1);
    column->addLayout(moves);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(clear, &QPushButton::clicked, this, [this] {
        set_.clear();
        refresh();
    });

    auto *ownTitle = new QLabel(QStringLiteral("Your &gearboxes:"));
    column->addWidget(ownTitle);
    own_ = new QComboBox;
    own_->setObjectName(QStringLiteral("ComboBox_Own_Gearboxes"));
    own_->setMinimumContentsLength(8);
    own_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ownTitle->setBuddy(own_);
    column->addWidget(own_);
    auto *ownButtons = new QGridLayout;
    QPushButton *addOwnButton = button(QStringLiteral("&Add"), "Button_Own_Add");
    QPushButton *newOwn = button(QStringLiteral("&New\u2026"), "Button_Own_New",
                                 QStringLiteral("Make a gearbox from an index with other ratios"));
    QPushButton *deleteButton = button(QStringLiteral("Delete"), "Button_Own_Delete",
                                       QStringLiteral("Delete it from your file"));
    ownButtons->addWidget(addOwnButton, 0, 0);
    ownButtons->addWidget(newOwn, 0, 1);
    ownButtons->addWidget(deleteButton, 1, 0);
    column->addLayout(ownButtons);
    connect(addOwnButton, &QPushButton::clicked, this, [this] {
        if (own_->currentIndex() >= 0)
            add({{own_->currentText().toStdString(), true}});
    });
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
    connect(newFile_, &QPushButton::clicked, this, [this] { startNewFile(); });

    fullLines_ = new QCheckBox(QStringLiteral("&Full lines from standstill"));
    fullLines_->setObjectName(QStringLiteral("CheckBox_Full_Lines"));
    column->addWidget(fullLines_);
    connect(fullLines_, &QCheckBox::toggled, this, [this] { refresh(); });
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
    auto *label = new QLabel(QStringLiteral("Engine speed at road &speeds:"));
    roadSpeeds_ = new QLineEdit;
    roadSpeeds_->setObjectName(QStringLiteral("Edit_Road_Speeds"));
    roadSpeeds_->setPlaceholderText(QStringLiteral("50 90 110 130"));
    roadSpeeds_->setToolTip(QStringLiteral("Up to six speeds in km/h (in mph when the unit is "
                                           "mph), separated by blanks; empty for the usual ones"));
    roadSpeeds_->setMinimumWidth(60);
    label->setBuddy(roadSpeeds_);
    row->addWidget(label);
    row->addWidget(roadSpeeds_, 1);
    column->addLayout(row);
    connect(roadSpeeds_, &QLineEdit::editingFinished, this, [this] { refresh(); });
    figures_ = table("Table_Drive_Figures");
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
    tolerance_->setRange(0, 50);
    tolerance_->setDecimals(1);
    tolerance_->setSingleStep(0.5);
    tolerance_->setValue(3);
    tolerance_->setSuffix(QStringLiteral(" %"));
    label->setBuddy(tolerance_);
    row->addWidget(label);
    row->addWidget(tolerance_);
    row->addStretch(1);
    column->addLayout(row);
    connect(tolerance_, &QDoubleSpinBox::valueChanged, this, [this] { refreshSpeedo(); });
    speedo_ = table("Table_Speedometer");
    column->addWidget(speedo_, 1);
    verdict_ = new QLabel;
    verdict_->setObjectName(QStringLiteral("Label_Speedometer_Verdict"));
    verdict_->setWordWrap(true);
    column->addWidget(verdict_);
    return panel;
}

void ComparePage::add(const std::vector<SetItem> &items) {
    // A gearbox compared before this call is left as it is without a word:
    // adding a selection again adds what is new in it. One named twice in
    // the items, in any spelling, or with no name is refused by name.
    const ComparisonSet before = set_;
    QStringList full, twice;
    bool blank = false;
    for (SetItem item : items) {
        if (!item.own)
            item.name = NormalKey(item.name);
        const QString name = qtext(item.name).trimmed();
        if (name.isEmpty())
            blank = true;
        else if (before.contains(item))
            continue;
        else if (set_.contains(item))
            twice << name;
        else if (!set_.add(item))
            full << name;
    }
    refresh();
    QStringList messages;
    if (!full.isEmpty())
        messages << QStringLiteral("The comparison holds up to eight gearboxes; not added: %1")
                        .arg(full.join(QStringLiteral(", ")));
    if (!twice.isEmpty())
        messages << QStringLiteral("Already compared: %1").arg(twice.join(QStringLiteral(", ")));
    if (blank)
        messages << QStringLiteral("A gearbox with an empty name was not added.");
    if (!messages.isEmpty())
        error(messages.join(QLatin1Char('\n')));
}

bool ComparePage::addOwn(const Gearbox &box) {
    try {
        store_.add(box);
    } catch (const StoreError &e) {
        error(qtext(e.message()));
        refreshOwn();
        refresh();
        return false;
    }
    watchOwn();
    refreshOwn();
    own_->setCurrentText(qtext(box.name));
    add({{box.name, true}});
    return true;
}

void ComparePage::startNewFile() {
    QString notice;
    try {
        if (const auto kept = store_.startNewFile())
            notice = QStringLiteral("A new file is started; the old one is kept as %1.")
                         .arg(QFile::decodeName(kept->c_str()));
    } catch (const StoreError &e) {
        error(qtext(e.message()));
    }
    watchOwn();
    refreshOwn();
    refresh();
    if (!notice.isEmpty()) {
        storeProblem_->setText(notice);
        storeProblem_->setStyleSheet(QString());
        storeProblem_->setVisible(true);
    }
}

void ComparePage::newGearbox() {
    QString start;
    if (list_->currentRow() >= 0 &&
        !set_.items()[static_cast<std::size_t>(list_->currentRow())].own)
        start = qtext(set_.items()[static_cast<std::size_t>(list_->currentRow())].name);
    OwnGearboxDialog dialog(form_.Gear_Tables(), start, this);
    while (dialog.exec() == QDialog::Accepted) {
        QString problem;
        if (const auto box = dialog.gearbox(&problem); box && addOwn(*box))
            return;
    }
}

void ComparePage::deleteOwn() {
    if (own_->currentIndex() < 0)
        return;
    const QString name = own_->currentText();
    if (QMessageBox::question(this, QStringLiteral("Your gearboxes"),
                              QStringLiteral("Delete \u201c%1\u201d from your file?").arg(name)) !=
        QMessageBox::Yes)
        return;
    try {
        store_.remove(name.toStdString());
    } catch (const StoreError &e) {
        error(qtext(e.message()));
    }
    refreshOwn();
    refresh();
}

void ComparePage::moveSelected(int by) {
    const int row = list_->currentRow();
    if (row >= 0 && set_.move(static_cast<std::size_t>(row), by)) {
        refresh();
        list_->setCurrentRow(row + by);
    }
}

void ComparePage::removeSelected() {
    const int row = list_->currentRow();
    if (row < 0)
        return;
    set_.remove(static_cast<std::size_t>(row));
    refresh();
    list_->setCurrentRow(std::min(row, list_->count() - 1));
}

void ComparePage::refreshList() {
    const int row = list_->currentRow();
    list_->clear();
    for (std::size_t i = 0; i < set_.items().size(); ++i) {
        const SetItem &item = set_.items()[i];
        auto *entry = new QListWidgetItem(qtext(item.name).trimmed() +
                                          (item.own ? QStringLiteral("  (yours)") : QString()));
        entry->setForeground(ChartRowColor(i));
        list_->addItem(entry);
    }
    list_->setCurrentRow(std::min(row, list_->count() - 1));
}

void ComparePage::refreshOwn() {
    const QString current = own_->currentText();
    own_->clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(store_.gearboxes().size()));
    for (const Gearbox &box : store_.gearboxes())
        names << qtext(box.name);
    own_->addItems(names);
    if (const int i = own_->findText(current); i >= 0)
        own_->setCurrentIndex(i);
    storeProblem_->setText(store_.locked()
                               ? qtext(store_.problem()) +
                                     QStringLiteral("\nThe file is left as it is; your gearboxes "
                                                    "are not available until it is fixed or "
                                                    "a new file is started.")
                               : QString());
    storeProblem_->setStyleSheet(QStringLiteral("color: #b00000"));
    storeProblem_->setVisible(store_.locked());
    newFile_->setVisible(store_.locked());
}

std::vector<int> ComparePage::roadSpeeds(int unit) const {
    std::vector<int> speeds;
    for (const QString &word : roadSpeeds_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int speed = word.toInt(&ok);
        if (ok && speed > 0 && speed <= 500 && speeds.size() < 6)
            speeds.push_back(speed);
    }
    return speeds.empty() ? DefaultRoadSpeeds(unit) : speeds;
}

void ComparePage::refresh() {
    refreshList();
    std::vector<std::string> missing;
    const std::vector<Gearbox> boxes =
        ResolveSet(set_, form_.Gear_Tables(), store_.gearboxes(), &missing);
    missing_->setText(
        missing.empty()
            ? QString()
            : QStringLiteral("Not found (no longer in your file): %1").arg(qtext(missing.front())));
    try {
        Chart frame = ChartFrame(form_);
        frame.shiftPlot = !fullLines_->isChecked();
        chart_->setChart(MakeComparisonChart(frame, boxes),
                         QStringLiteral("Nothing to compare yet: add rows of \u201cGear Ratios and "
                                        "Speed\u201d (context menu or Ctrl+D) or gearboxes of "
                                        "your own."));
        refreshFigures(frame, boxes);
    } catch (const NumberError &e) {
        chart_->setChart({}, QStringLiteral("No chart: %1").arg(qtext(ErrorBoxText(e.message()))));
        figures_->setRowCount(0);
    }
    refreshSpeedo();
}

void ComparePage::refreshFigures(const Chart &frame, const std::vector<Gearbox> &boxes) {
    const std::vector<int> speeds = roadSpeeds(frame.unit);
    const DriveFigures figures = MakeDriveFigures(frame, boxes, speeds);
    const QString unit = qtext(figures.unitName);
    const QString rpm = frame.rpmText.empty() ? QStringLiteral("0") : qtext(frame.rpmText);
    QStringList headers{QStringLiteral("Gearbox"),
                        QStringLiteral("Gear"),
                        QStringLiteral("Ratio"),
                        QStringLiteral("Overall"),
                        QStringLiteral("%1 per 1000 rpm").arg(unit),
                        QStringLiteral("%1 at %2 rpm").arg(unit, rpm)};
    for (const int speed : speeds)
        headers << QStringLiteral("rpm at %1 %2").arg(speed).arg(qtext(figures.speedUnitName));
    headers << QStringLiteral("Step to next") << QStringLiteral("rpm after upshift");
    figures_->clear();
    figures_->setColumnCount(static_cast<int>(headers.size()));
    figures_->setHorizontalHeaderLabels(headers);
    for (int c = 4; c < headers.size() - 2; ++c)
        figures_->horizontalHeaderItem(c)->setToolTip(QStringLiteral("tyre A / tyre B"));
    int rows = 0;
    for (const DriveTable &t : figures.tables)
        rows += static_cast<int>(t.gears.size());
    figures_->setRowCount(rows);
    int row = 0;
    for (std::size_t i = 0; i < figures.tables.size(); ++i) {
        const DriveTable &t = figures.tables[i];
        for (const DriveGear &g : t.gears) {
            int c = 0;
            setCell(figures_, row, c++,
                    g.gear == t.gears.front().gear
                        ? qtext(t.name).trimmed() +
                              QStringLiteral(" (final %1)").arg(qtext(t.finalDrive))
                        : QString(),
                    ChartRowColor(i));
            setCell(figures_, row, c++, QString::number(g.gear));
            setCell(figures_, row, c++, qtext(g.ratio));
            setCell(figures_, row, c++, qtext(g.overall));
            setCell(figures_, row, c++, pair(qtext(g.per1000A), qtext(g.per1000B)));
            setCell(figures_, row, c++, pair(qtext(g.atRpmA), qtext(g.atRpmB)));
            for (std::size_t s = 0; s < g.rpmA.size(); ++s)
                setCell(figures_, row, c++,
                        pair(QString::number(g.rpmA[s]), QString::number(g.rpmB[s])));
            setCell(figures_, row, c++, g.step.empty() ? QString() : qtext(g.step) + " %");
            setCell(figures_, row, c++,
                    g.afterUpshift ? QString::number(*g.afterUpshift) : QString());
            ++row;
        }
    }
    figures_->resizeColumnsToContents();
}

void ComparePage::refreshSpeedo() {
    const TyreTexts a{form_.text(Combo::Width), form_.text(Combo::Profile),
                      form_.text(Combo::Wheel)};
    const TyreTexts b{form_.text(Combo::Width_2), form_.text(Combo::Profile_2),
                      form_.text(Combo::Wheel_2)};
    SpeedoCheck check;
    try {
        check = MakeSpeedoCheck(a, b, form_.itemIndex(Radio::km_h_m_s),
                                static_cast<Num>(tolerance_->value()), form_.DecimalSeparator);
    } catch (const NumberError &e) {
        speedo_->setRowCount(0);
        verdict_->setText(QStringLiteral("No check: %1").arg(qtext(ErrorBoxText(e.message()))));
        return;
    }
    const QString tyreA = qtext(a.width + "/" + a.profile + " R" + a.wheel);
    const QString tyreB = qtext(b.width + "/" + b.profile + " R" + b.wheel);
    speedo_->clear();
    speedo_->setColumnCount(3);
    speedo_->setHorizontalHeaderLabels({QString(), QStringLiteral("Tyre A %1").arg(tyreA),
                                        QStringLiteral("Tyre B %1").arg(tyreB)});
    const auto unit = qtext(check.unitName);
    std::vector<std::array<QString, 3>> rows = {
        {QStringLiteral("Rolling circumference"), qtext(check.circumferenceA),
         qtext(check.circumferenceB)},
        {QStringLiteral("Difference"), QString(), qtext(check.differenceText)},
        {QStringLiteral("Revolutions per %1").arg(qtext(check.distanceName)),
         QString::number(check.revolutionsA), QString::number(check.revolutionsB)}};
    for (const SpeedoReading &r : check.readings)
        rows.push_back({QStringLiteral("Speedometer shows %1 %2").arg(r.shown).arg(unit),
                        QStringLiteral("%1 %2").arg(r.shown).arg(unit),
                        QStringLiteral("%1 %2").arg(qtext(r.trueSpeed), unit)});
    speedo_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c)
            setCell(speedo_, static_cast<int>(r), c, rows[r][static_cast<std::size_t>(c)],
                    c == 2 && check.warning && r != 0 && r != 2 ? QColor(0xb0, 0, 0) : QColor());
    speedo_->resizeColumnsToContents();
    verdict_->setText(qtext(check.message));
    verdict_->setStyleSheet(check.warning ? QStringLiteral("color: #b00000; font-weight: bold")
                                          : QString());
}

void ComparePage::saveChart() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the chart"),
                                                QStringLiteral("gear-chart.png"),
                                                QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    // Written through a temporary file: a failed save leaves an older picture whole.
    const std::string problem = SavePng(chart_->image(), FileNameBytes(path));
    if (!problem.empty())
        error(QStringLiteral("Cannot write %1: %2").arg(path, qtext(problem)));
}

void ComparePage::copyChart() {
    QApplication::clipboard()->setImage(chart_->image());
}

void ComparePage::error(const QString &text) {
    if (showError)
        showError(text);
}

} // namespace drivolan::ui
