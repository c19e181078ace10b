/*
 * Lays out the gearbox search form, the results table and the record beside it, and keeps them in
 * step with the search session in window_. A user's edit is not applied here: it is wrapped in a
 * function and handed to run_, while showResults copies the session's texts, lists, errors and
 * results into the widgets. beginEvent and endEvent bracket a change of the session with a reset
 * of the table model. The sort renumbers the rows on the screen, so they are mapped back before a
 * result number goes to the session.
 */
#include "ui/find_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/find_model.h"

namespace drivolan::ui {
namespace {

using find::Field;

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel *messageLabel(const char *name) {
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    QPalette red;
    red.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    label->setPalette(red);
    label->setMinimumWidth(120);
    // A long message wraps rather than runs off the window's edge.
    label->setWordWrap(true);
    return label;
}

// The rows of the gear fields: caption (its mnemonic goes to the row's first
// field), first field, number of fields, name, and what a screen reader says
// of the row before the gear ("Measured speed, 5th").
struct GearRow {
    const char *caption;
    Field first;
    int count;
    const char *name;
    const char *spoken;
};
constexpr std::array<GearRow, 4> kGearRows = {{
    {"&Gear ratio", Field::Ratio1, kMaxGears + 1, "Find_Ratio_", "Gear ratio"},
    {"&Overall ratio", Field::Overall1, kMaxGears, "Find_Overall_", "Overall ratio"},
    {"&Measured speed", Field::Speed1, kMaxGears, "Find_Speed_", "Measured speed"},
    {"at engine speed, r&pm", Field::Rpm1, kMaxGears, "Find_Rpm_", "Engine speed, rpm"},
}};

// A caption whose mnemonic takes the focus to its control, and which names
// the control to a screen reader; `spoken` names it where the caption alone
// would not.
QLabel *caption(const QString &text, QWidget *buddy, const QString &spoken = {}) {
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    QString name = spoken;
    // Without a spoken name the caption itself serves: "&Family:" becomes "Family" once the
    // mnemonic sign and the colon are gone.
    if (name.isEmpty()) {
        name = text.trimmed();
        name.remove(QLatin1Char('&'));
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
    }
    buddy->setAccessibleName(name);
    return label;
}

constexpr const char *kInvalidStyle =
    "QLineEdit { background: #FFE4E4; border: 1px solid #C00000; }";

} // namespace

// Builds the form from top to bottom, connects it, sets the tab order and then fills it from the
// session. refresh has to come last, as it reaches into the widgets made before it.
FindPage::FindPage(Window &window, Runner run, QWidget *parent)
    : QWidget(parent), window_(window), run_(std::move(run)) {
    setObjectName(qtext(kTabFindGearbox));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    // The search box, the filters and the tolerance.
    auto *top = new QHBoxLayout;
    QLineEdit *index = addField(Field::Index, QStringLiteral("Find_Index"), 180);
    top->addWidget(caption(QStringLiteral("&Index or its start:"), index));
    index->setPlaceholderText(QStringLiteral("JB3 010, jb3010, JB3 01 ..."));
    index->setClearButtonEnabled(true);
    // Enter or Down goes on to the results.
    index->installEventFilter(this);
    top->addWidget(index);
    indexMessage_ = messageLabel("Find_Index_Message");
    top->addWidget(indexMessage_, 1);
    gears_ = new QComboBox;
    gears_->setObjectName(QStringLiteral("Find_Gears"));
    // The first item doubles as the fallback: showResults selects item 0 for a text that the list
    // does not hold.
    gears_->addItems(
        {QStringLiteral("any"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    top->addWidget(caption(QStringLiteral("Gea&rs:"), gears_, QStringLiteral("Number of gears")));
    top->addWidget(gears_);
    family_ = new QComboBox;
    family_->setObjectName(QStringLiteral("Find_Family"));
    family_->addItem(QStringLiteral("any"));
    // In alphabetical order, to be found at a glance; each is picked by its name.
    QStringList families;
    for (const std::string &code : window_.find.index().families())
        families << qtext(code);
    families.sort();
    family_->addItems(families);
    family_->setMaxVisibleItems(30);
    top->addWidget(caption(QStringLiteral("&Family:"), family_));
    top->addWidget(family_);
    QLineEdit *tolerance = addField(Field::Tolerance, QStringLiteral("Find_Tolerance"), 60);
    top->addWidget(caption(QStringLiteral("&Tolerance, %:"), tolerance,
                           QStringLiteral("Tolerance of the ratios, per cent")));
    tolerance->setPlaceholderText(QStringLiteral("1"));
    // showMessages shows this property as the tooltip while the field has no error. A tooltip set
    // directly would be overwritten there.
    tolerance->setProperty("hint",
                           QStringLiteral("Per cent, for the ratios and overall ratios given: 1 "
                                          "unless given. Measured speeds are scored by their "
                                          "uncertainty instead, set below the gears"));
    top->addWidget(tolerance);
    toleranceMessage_ = messageLabel("Find_Tolerance_Message");
    top->addWidget(toleranceMessage_);
    auto *clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(qtext(kFindClear));
    clear->setToolTip(QStringLiteral("Blank every field of the search; the tyre and the unit "
                                     "follow the Gearboxes page again"));
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this,
            [this] { run_([this] { ClickControl(window_, kFindClear); }); });
    top->addWidget(clear);
    layout->addLayout(top);

    // One row of fields a kind of figure, one column a gear.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (int g = 1; g <= kMaxGears + 1; ++g) {
        auto *caption = new QLabel(g <= kMaxGears ? qtext(GearName(g)) : QStringLiteral("Final"));
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, g);
    }
    for (std::size_t r = 0; r < kGearRows.size(); ++r) {
        const GearRow &row = kGearRows[r];
        const int line = static_cast<int>(r) + 1;
        for (int i = 0; i < row.count; ++i) {
            const bool gear = i < kMaxGears;
            const QString name = gear ? QString::fromLatin1(row.name) + QString::number(i + 1)
                                      : QStringLiteral("Find_Final");
            QLineEdit *field = addField(row.first + i, name, 64);
            field->setAccessibleName(gear ? QString::fromLatin1(row.spoken) + QStringLiteral(", ") +
                                                qtext(GearName(i + 1))
                                          : QStringLiteral("Final drive ratio"));
            grid->addWidget(field, line, i + 1);
        }
        // The caption names the row; its mnemonic goes to the first gear.
        auto *rowCaption = new QLabel(QString::fromLatin1(row.caption));
        // Set directly rather than through caption(), which would replace the accessible name just
        // given to the first field.
        rowCaption->setBuddy(fields_[static_cast<std::size_t>(row.first)]);
        grid->addWidget(rowCaption, line, 0);
        rowMessages_[r] = messageLabel((std::string(row.name) + "Message").c_str());
        grid->addWidget(rowMessages_[r], line, 10);
    }
    QLineEdit *tyre = addField(Field::Tyre, QStringLiteral("Find_Tyre"), 100);
    grid->addWidget(
        caption(QStringLiteral("  T&yre:"), tyre, QStringLiteral("Tyre of the measured speeds")), 3,
        8);
    tyre->setProperty("hint",
                      QStringLiteral("The tyre of the measured speeds, such as 195/50 R15; it "
                                     "follows tyre A of the Gearboxes page until changed here"));
    grid->addWidget(tyre, 3, 9);
    // Shown while a circumference measured for tyre A (Compare page) stands in for the tyre.
    tyreMeasured_ = new QLabel;
    tyreMeasured_->setObjectName(QStringLiteral("Find_Circumference"));
    tyreMeasured_->hide();
    grid->addWidget(tyreMeasured_, 5, 8, 1, 3);
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("Find_Unit"));
    grid->addWidget(
        caption(QStringLiteral("  U&nit:"), unit_, QStringLiteral("Unit of the measured speeds")),
        4, 8);
    // An item's text is what picked sends and what showResults looks up, so rewording an item here
    // alone breaks the match with the session.
    unit_->addItems({QStringLiteral("km/h"), QStringLiteral("m/s"), QStringLiteral("mph")});
    grid->addWidget(unit_, 4, 9);
    grid->setColumnStretch(10, 1);
    layout->addLayout(grid);

    // How the measured speeds were taken.
    auto *how = new QHBoxLayout;
    speedSource_ = new QComboBox;
    speedSource_->setObjectName(QStringLiteral("Find_Speed_Source"));
    how->addWidget(caption(QStringLiteral("&Speeds from:"), speedSource_,
                           QStringLiteral("Measured speeds from")));
    speedSource_->addItems({QStringLiteral("GPS"), QStringLiteral("speedometer")});
    speedSource_->setToolTip(
        QStringLiteral("A GPS speed is good to a small error of each reading; a speedometer "
                       "may read high, never low, by the same factor in every gear"));
    how->addWidget(speedSource_);
    QLineEdit *speedError = addField(Field::SpeedError, QStringLiteral("Find_Speed_Error"), 48);
    how->addWidget(caption(QStringLiteral("&error, %:"), speedError,
                           QStringLiteral("Error of the measured speeds, per cent")));
    // No placeholder is set here: the default depends on the source of the speeds, so showResults
    // writes 1 or 10.
    speedError->setProperty(
        "hint", QStringLiteral("How far the road speeds may be off, per cent: from GPS, each "
                               "reading (1 unless given); from the speedometer, all of them "
                               "high (10 unless given)"));
    how->addWidget(speedError);
    how->addSpacing(8);
    rpmStep_ = new QComboBox;
    rpmStep_->setObjectName(QStringLiteral("Find_Rpm_Step"));
    how->addWidget(caption(QStringLiteral("Engine spee&ds read to:"), rpmStep_,
                           QStringLiteral("Engine speeds read to, rpm")));
    rpmStep_->addItems({QStringLiteral("as typed"), QStringLiteral("100"), QStringLiteral("50"),
                        QStringLiteral("10"), QStringLiteral("1")});
    // The first item's text changes with the engine speeds typed, so the list has to follow the
    // width of its contents.
    rpmStep_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rpmStep_->setToolTip(
        QStringLiteral("The step of the needle the engine speeds were read to, in rpm; as typed: "
                       "the coarsest of 100, 50, 10 and 1 that every engine speed is a multiple "
                       "of"));
    how->addWidget(rpmStep_);
    QLineEdit *rpmError = addField(Field::RpmError, QStringLiteral("Find_Rpm_Error"), 48);
    how->addWidget(caption(QStringLiteral("rpm; ta&chometer error, %:"), rpmError,
                           QStringLiteral("Tachometer error, per cent")));
    rpmError->setPlaceholderText(QStringLiteral("3"));
    rpmError->setProperty("hint", QStringLiteral("How far the tachometer may be off, per cent "
                                                 "(3 unless given)"));
    how->addWidget(rpmError);
    how->addSpacing(8);
    tyreWear_ = new QCheckBox(QStringLiteral("Tyre &worn (\u00B12 %)"));
    tyreWear_->setObjectName(QStringLiteral("Find_Tyre_Wear"));
    tyreWear_->setToolTip(QStringLiteral("The tyre's rolling circumference may be up to 2 % off "
                                         "what its size gives (wear, pressure, another make)"));
    how->addWidget(tyreWear_);
    readingsMessage_ = messageLabel("Find_Readings_Message");
    // This label has the stretch of its line, so it needs no reserved width; the 120 pixels from
    // messageLabel would only raise the page's minimum width.
    readingsMessage_->setMinimumWidth(0);
    how->addWidget(readingsMessage_, 1);
    layout->addLayout(how);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("Find_Status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    // The reading that would tell the leading candidates apart.
    hint_ = new QLabel;
    hint_->setObjectName(QStringLiteral("Find_Hint"));
    QPalette blue;
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x3C, 0x8C));
    hint_->setPalette(blue);
    QFont bold = hint_->font();
    bold.setBold(true);
    hint_->setFont(bold);
    hint_->setWordWrap(true);
    layout->addWidget(hint_);

    // The results and the record of the current one.
    auto *split = new QSplitter;
    // The model reads the session in place, so the rows of model_ are the session's result
    // numbers, while those of sorted_ are positions on the screen.
    model_ = new FindModel(window_.find, this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(FindModel::kSortRole);
    results_ = new QTableView;
    results_->setObjectName(QStringLiteral("Find_Results"));
    results_->setAccessibleName(QStringLiteral("Results"));
    results_->setModel(sorted_);
    results_->setSortingEnabled(true);
    // Column -1 means no sort, which leaves the search's own order. This has to follow
    // setSortingEnabled, which sorts at once by the header's current column.
    results_->sortByColumn(-1, Qt::AscendingOrder);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setWordWrap(false);
    // Tab then leaves the table for the next control in the tab order instead of stepping through
    // the cells.
    results_->setTabKeyNavigation(false);
    results_->verticalHeader()->setDefaultSectionSize(20);
    results_->verticalHeader()->hide();
    results_->horizontalHeader()->setDefaultSectionSize(52);
    results_->horizontalHeader()->setMinimumSectionSize(30);
    results_->horizontalHeader()->setStretchLastSection(true);
    results_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Ctrl+D adds the selected results to the comparison, as in the grid.
    auto *add = new QAction(QStringLiteral("Add to comparison"), results_);
    add->setObjectName(QStringLiteral("Action_Find_Add_To_Comparison"));
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    add->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(add, &QAction::triggered, this, [this] { addSelectionToComparison(); });
    results_->addAction(add);
    results_->installEventFilter(this);
    split->addWidget(results_);
    details_ = new QPlainTextEdit;
    details_->setObjectName(QStringLiteral("Find_Details"));
    details_->setAccessibleName(QStringLiteral("Record of the current result"));
    details_->setReadOnly(true);
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    details_->setFont(mono);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    split->addWidget(details_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({790, 310});
    layout->addWidget(split, 1);

    connect(results_, &QTableView::doubleClicked, this, [this] { openCurrent(); });
    connect(results_, &QWidget::customContextMenuRequested, this, &FindPage::showMenu);
    // The selection model exists only after setModel, and another setModel would replace it and
    // lose this connection.
    connect(results_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Maps the view's row to the session's. When showResults itself moves the current
                // row, that row already equals the session's current one, so no command goes out
                // and the two cannot call each other in a loop.
                const int row = current.isValid() ? sorted_->mapToSource(current).row() : -1;
                if (row >= 0 && row != window_.find.current())
                    run_([this, row] { SelectItem(window_, kFindResults, row); });
            });
    // activated comes only from the user's choice, not from setCurrentIndex. The name is copied
    // into each connection, because control ends with its loop step.
    for (QComboBox *list : {gears_, family_, speedSource_}) {
        const std::string control = list->objectName().toStdString();
        connect(list, &QComboBox::activated, this,
                [this, list, control](int i) { picked(control, list->itemText(i)); });
    }
    // The first item names the step taken from the engine speeds typed.
    connect(rpmStep_, &QComboBox::activated, this, [this](int i) {
        // showResults rewrites the text of item 0, so a fixed name is sent in place of the text on
        // show.
        picked(rpmStep_->objectName().toStdString(),
               i == 0 ? qtext(kFindRpmStepItems[0]) : rpmStep_->itemText(i));
    });
    connect(unit_, &QComboBox::activated, this,
            [this](int i) { picked(kFindUnit, unit_->itemText(i)); });
    connect(tyreWear_, &QCheckBox::clicked, this,
            [this] { run_([this] { ClickControl(window_, kFindTyreWear); }); });

    // The keyboard goes through the search from top to bottom, row by row.
    QWidget *previous = index;
    const auto chain = [&previous](QWidget *next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(gears_);
    chain(family_);
    chain(tolerance);
    chain(clear);
    // Ratios and overall ratios row by row; each measured speed is followed
    // by the engine speed read at it.
    const auto at = [this](Field first, int i) {
        return fields_[static_cast<std::size_t>(first + i)];
    };
    for (int i = 0; i <= kMaxGears; ++i)
        chain(at(Field::Ratio1, i));
    for (int i = 0; i < kMaxGears; ++i)
        chain(at(Field::Overall1, i));
    for (int i = 0; i < kMaxGears; ++i) {
        chain(at(Field::Speed1, i));
        chain(at(Field::Rpm1, i));
    }
    chain(tyre);
    chain(unit_);
    chain(speedSource_);
    chain(speedError);
    chain(rpmStep_);
    chain(rpmError);
    chain(tyreWear_);
    chain(results_);
    chain(details_);
    refresh();
}

// Makes a line edit, files it under its Field in fields_, and passes what the user types on to
// typed. The width is a minimum for the index, which may grow, and fixed for the others. The
// caller has to put the edit into a layout, which gives it a parent.
QLineEdit *FindPage::addField(Field field, const QString &name, int width) {
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    if (field == Field::Index)
        edit->setMinimumWidth(width);
    else
        edit->setFixedWidth(width);
    fields_[static_cast<std::size_t>(field)] = edit;
    // Only the user's typing runs a search; texts set by the page run nothing.
    const std::string control = name.toStdString();
    connect(edit, &QLineEdit::textEdited, this,
            [this, control](const QString &text) { typed(control, text); });
    return edit;
}

// The text is copied, but control stays a view of a string owned by the caller, so run_ has to
// call the function before typed returns.
void FindPage::typed(std::string_view control, const QString &text) {
    run_([this, control, value = text.toStdString()] { TypeText(window_, control, value); });
}

// The item goes by its text, not its position. As in typed, control has to stay valid until run_
// has called the function.
void FindPage::picked(std::string_view control, const QString &item) {
    run_([this, control, value = item.toStdString()] { PickItem(window_, control, value); });
}

// Events may nest: events_ counts them, and only the outermost opens the model's reset. With two
// nested events the count goes 1, 2, 1, 0, and endEvent closes the reset at 0. Each beginEvent
// needs its endEvent, or the model stays in reset.
void FindPage::beginEvent() {
    if (events_++ == 0)
        model_->beginChange();
}

void FindPage::endEvent() {
    if (--events_ == 0)
        model_->endChange();
}

void FindPage::refresh() {
    showResults();
}

// Copies the session into the widgets: texts and lists first, then the table's sort, widths and
// current row, then the messages and the record. No command comes back from this, since setText
// does not emit textEdited, the lists are blocked and the currentChanged handler ignores the
// session's own current row.
void FindPage::showResults() {
    const find::FindSession &session = window_.find;
    // The texts of the fields, set only where they differ, so that the
    // cursor stays where the user types.
    for (const FindEdit &edit : kFindEdits) {
        QLineEdit *field = fields_[static_cast<std::size_t>(edit.field)];
        const QString text = qtext(session.text(edit.field));
        if (field && field->text() != text)
            field->setText(text);
    }
    const auto show = [](QComboBox *box, const std::string &item) {
        const QSignalBlocker blocker(box);
        // findText gives -1 for an unknown text, and max turns that into the first item; -1 itself
        // would leave the list blank.
        box->setCurrentIndex(std::max(0, box->findText(qtext(item))));
    };
    show(unit_, FindListText(session, kFindUnit));
    const std::string measured = session.measuredText();
    tyreMeasured_->setText(measured.empty()
                               ? QString()
                               : QStringLiteral("Tyre measured: rolling circumference ") +
                                     qtext(measured) + QStringLiteral(" (Compare page)"));
    tyreMeasured_->setVisible(!measured.empty());
    show(gears_, FindListText(session, "Find_Gears"));
    show(family_, FindListText(session, "Find_Family"));
    show(speedSource_, FindListText(session, "Find_Speed_Source"));
    {
        const QSignalBlocker blocker(tyreWear_);
        // The session keeps the tick as a text: empty is off, anything else is on.
        tyreWear_->setChecked(!session.text(Field::TyreWear).empty());
    }
    // The step the engine speeds were read to, when taken from the texts.
    const find::Query &query = session.query();
    const QString asTyped = qtext(FindListItems(session, "Find_Rpm_Step").front());
    if (rpmStep_->itemText(0) != asTyped)
        rpmStep_->setItemText(0, asTyped);
    {
        const QSignalBlocker blocker(rpmStep_);
        const std::string step = session.text(Field::RpmStep);
        // An empty step means item 0. A step of 50 is found as item 2, after the first item and
        // 100.
        rpmStep_->setCurrentIndex(step.empty() ? 0 : std::max(0, rpmStep_->findText(qtext(step))));
    }
    fields_[static_cast<std::size_t>(Field::SpeedError)]->setPlaceholderText(
        query.uncertainty.source == find::SpeedSource::kGps ? QStringLiteral("1")
                                                            : QStringLiteral("10"));
    // A sort by a column that the new results no longer have goes back to
    // the order of the search, best first.
    if (results_->horizontalHeader()->sortIndicatorSection() >= model_->columnCount())
        results_->sortByColumn(-1, Qt::AscendingOrder);
    // Columns as wide as their headers, once for each new set of columns.
    QStringList headers;
    for (const find::Column &column : session.columns())
        headers << qtext(column.header);
    // Widths and order are set only when the headers differ from those last shown, so widths the
    // user has dragged survive further searches with the same columns.
    if (headers != shownHeaders_) {
        shownHeaders_ = headers;
        QHeaderView *header = results_->horizontalHeader();
        // Room for the header and the sort arrow beside it.
        const QFontMetrics metrics(header->font());
        const int arrow = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        // The last column is left out, as it stretches. A header 15 pixels wide with a 10 pixel
        // arrow asks for 45 and gets 46, or 66 in the first column.
        for (int c = 0; c + 1 < headers.size(); ++c)
            results_->setColumnWidth(c,
                                     std::clamp(metrics.horizontalAdvance(headers[c]) + 20 + arrow,
                                                c == 0 ? 66 : 46, 220));
        // How well each result fits comes first, right after the index: the
        // likelihood, the score and the errors, in their own order.
        for (int c = 0; c < header->count(); ++c)
            header->moveSection(header->visualIndex(c), c);
        // The loop above has put the columns back in model order, so moves made for an earlier set
        // do not add up. Places count from 1, after the index: if column 2 is the score and column
        // 1 is of another kind, the score moves to place 1 and column 1 to place 2. The model's
        // own column numbers do not change.
        int place = 1;
        for (int c = 0; c < static_cast<int>(session.columns().size()); ++c)
            switch (session.columns()[static_cast<std::size_t>(c)].kind) {
            case find::Column::kLikelihood:
            case find::Column::kScore:
            case find::Column::kWorst:
            case find::Column::kFigureError:
            case find::Column::kMeasuredError:
                header->moveSection(header->visualIndex(c), place++);
                break;
            default:
                break;
            }
    }
    // The index column widens for candidates of a few gearboxes; longer
    // lists show whole in the tooltip and the records beside.
    const QFontMetrics cells(results_->font());
    // Measures at most the first 100 results, which bounds the work on a long list.
    int widest = 0;
    for (int r = 0; r < std::min(model_->rowCount(), 100); ++r)
        widest = std::max(widest, cells.horizontalAdvance(model_->index(r, 0).data().toString()));
    // Adds 16 pixels of margin and stops at 240: a widest text of 80 pixels asks for 96, one of
    // 300 gets 240. The column only widens here, so it does not jump back and forth between
    // searches with the same columns.
    const int wanted = std::min(widest + 16, 240);
    if (wanted > results_->columnWidth(0))
        results_->setColumnWidth(0, wanted);
    // The result chosen in the core, wherever the view's sort put it.
    if (const int current = session.current(); current >= 0 && current < model_->rowCount()) {
        // Compared by row: when the view is already on it, the selection is left alone, so several
        // selected rows are not reduced to one.
        const QModelIndex shown = sorted_->mapFromSource(model_->index(current, 0));
        if (results_->currentIndex().row() != shown.row())
            results_->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    }
    showMessages();
    showDetails();
}

// Spreads the session's errors over the page: a red frame and a tooltip on each field in error,
// and texts in the labels beside. A field without an error gets its hint back as the tooltip.
void FindPage::showMessages() {
    const find::FindSession &session = window_.find;
    for (int f = 0; f < find::kFieldCount; ++f) {
        QLineEdit *edit = fields_[static_cast<std::size_t>(f)];
        if (!edit)
            continue;
        const QString error = qtext(session.error(static_cast<Field>(f)));
        const bool invalid = !error.isEmpty();
        // Setting a style sheet makes the widget restyle itself, so it is touched only when the
        // state flips. A field without the property yet counts as valid.
        if (edit->property("invalid").toBool() != invalid) {
            edit->setProperty("invalid", invalid);
            edit->setStyleSheet(invalid ? QString::fromLatin1(kInvalidStyle) : QString());
        }
        edit->setToolTip(invalid ? error : edit->property("hint").toString());
    }
    indexMessage_->setText(qtext(session.error(Field::Index)));
    toleranceMessage_->setText(qtext(session.error(Field::Tolerance)));
    // One label serves five fields, so the first error in this order is shown and the others wait
    // until it is gone.
    QString readings;
    for (const auto &[field, name] :
         {std::pair{Field::SpeedSource, "Road speeds"}, std::pair{Field::SpeedError, "Road speeds"},
          std::pair{Field::RpmStep, "Engine speeds"}, std::pair{Field::RpmError, "Tachometer"},
          std::pair{Field::TyreWear, "Tyre"}})
        if (readings.isEmpty() && !session.error(field).empty())
            readings =
                QString::fromLatin1(name) + QStringLiteral(": ") + qtext(session.error(field));
    readingsMessage_->setText(readings);
    for (std::size_t r = 0; r < kGearRows.size(); ++r) {
        const GearRow &row = kGearRows[r];
        // The tyre has no label of its own and shares that of the speeds. Its error comes first
        // and keeps the loop from starting; otherwise the first gear in error is named, so i = 4
        // gives "5th: " and the error.
        QString message;
        if (row.first == Field::Speed1 && !session.error(Field::Tyre).empty())
            message = QStringLiteral("Tyre: ") + qtext(session.error(Field::Tyre));
        for (int i = 0; i < row.count && message.isEmpty(); ++i) {
            const std::string &error = session.error(row.first + i);
            if (!error.empty())
                message = (i < kMaxGears ? qtext(GearName(i + 1)) : QStringLiteral("Final")) +
                          QStringLiteral(": ") + qtext(error);
        }
        rowMessages_[r]->setText(message);
    }
    status_->setText(qtext(session.status()));
    hint_->setText(qtext(session.hint().empty() ? session.halfTyped() : session.hint()));
}

const IndexedGearbox *FindPage::currentGearbox() const {
    const find::Match *match = currentMatch();
    return match ? match->box : nullptr;
}

// Follows the session's current result, not the view's. Null when there is none or the number is
// out of range. The pointer leads into the session's matches, so it must not be kept across a
// search.
const find::Match *FindPage::currentMatch() const {
    const int row = window_.find.current();
    if (row < 0 || row >= static_cast<int>(window_.find.matches().size()))
        return nullptr;
    return &window_.find.matches()[static_cast<std::size_t>(row)];
}

void FindPage::showDetails() {
    // The record of each gearbox of the current candidate.
    const QString text = qtext(FindDetails(window_.find));
    // Setting the same text again would scroll the record to the top and drop the user's selection
    // in it.
    if (details_->toPlainText() != text)
        details_->setPlainText(text);
}

// The signal carries the session's result number, not the row on the screen.
void FindPage::openCurrent() {
    if (currentMatch())
        emit openRequested(window_.find.current());
}

// Gives the selected results as session numbers, in the order on the screen: view rows 0 and 1
// showing results 4 and 2 give 4, 2. Without a selection the current row counts alone; without
// that the list is empty.
std::vector<int> FindPage::selectedResults() const {
    QModelIndexList shown = results_->selectionModel()->selectedRows();
    // selectedRows promises no order, so the rows are sorted before they are mapped.
    std::sort(shown.begin(), shown.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    if (shown.isEmpty() && results_->currentIndex().isValid())
        shown << results_->currentIndex();
    std::vector<int> results;
    for (const QModelIndex &index : shown)
        results.push_back(sorted_->mapToSource(index).row());
    return results;
}

void FindPage::addSelectionToComparison() {
    const std::vector<int> results = selectedResults();
    // The list is captured by reference, so run_ has to call the function before this method
    // returns.
    if (!results.empty())
        run_([this, &results] { AddToComparison(window_, kFindResults, results); });
}

// Builds tab-separated text for the clipboard: a line of headers, then one line per selected row
// from top to bottom, ending in a newline. Without a selection it takes the current row, and
// without that the headers alone. Columns come in the model's order, whatever order the header
// shows.
QString FindPage::selectedText() const {
    std::vector<int> rows;
    for (const QModelIndex &index : results_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty() && results_->currentIndex().isValid())
        rows.push_back(results_->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < sorted_->columnCount(); ++c)
        cells << sorted_->headerData(c, Qt::Horizontal).toString();
    lines << cells.join(QLatin1Char('\t'));
    for (const int row : rows) {
        cells.clear();
        for (int c = 0; c < sorted_->columnCount(); ++c)
            cells << sorted_->index(row, c).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Sees the keys of the index field and the table before they do. Returning true keeps a key from
// the widget; other events go on unchanged.
bool FindPage::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == fields_[static_cast<std::size_t>(Field::Index)] &&
        key->modifiers() == Qt::NoModifier && (enter || key->key() == Qt::Key_Down) &&
        sorted_->rowCount() > 0) {
        // From the search box into the results, on the result chosen.
        results_->setFocus(Qt::TabFocusReason);
        // A current result is kept; otherwise the first row is taken, which reaches the session
        // through currentChanged.
        if (!results_->currentIndex().isValid())
            results_->selectionModel()->setCurrentIndex(sorted_->index(0, 0),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        return true;
    }
    if (watched == results_) {
        if (enter) {
            openCurrent();
            return true;
        }
        // Taken before the table sees it, since its own copying covers just the current cell.
        if (key->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(selectedText());
            return true;
        }
        // Shift+F10 opens the context menu under the current row, as the Menu key does.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            showMenu(menuPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works in viewport coordinates, as showMenu expects. The point is on the lower edge of the
// visible part of the current cell, a quarter of its width in but at most 40 pixels: 100 pixels
// wide gives 25, 240 gives 40.
QPoint FindPage::menuPoint() const {
    const QRect row =
        results_->visualRect(results_->currentIndex()).intersected(results_->viewport()->rect());
    // Empty when there is no current cell or it is scrolled out of view; the menu then opens in
    // the middle of the table.
    if (row.isEmpty())
        return results_->viewport()->rect().center();
    return row.bottomLeft() + QPoint(std::min(row.width() / 4, 40), 0);
}

// The point is in the coordinates of the table's viewport, from the context menu signal and from
// menuPoint alike. Without a current result no menu opens.
void FindPage::showMenu(const QPoint &at) {
    if (!currentGearbox())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Open in the catalogue"), this, [this] { openCurrent(); });
    menu.addAction(QStringLiteral("Copy"), this,
                   [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    // The table's own action is reused, so the menu and the shortcut run the same code. It is
    // found by the object name given in the constructor, and the two names have to agree.
    menu.addAction(results_->findChild<QAction *>(QStringLiteral("Action_Find_Add_To_Comparison")));
    menu.addAction(QStringLiteral("Show relatives"), this, [this] {
        // Read before run_ is called, so the command works on the result that was current when the
        // item was chosen.
        const int result = window_.find.current();
        run_([this, result] { ShowRelatives(window_, result); });
    });
    // exec blocks until the menu closes, so the menu can live on the stack.
    menu.exec(results_->viewport()->mapToGlobal(at));
}

} // namespace drivolan::ui
