#include "ui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "compare/store.h"
#include "drivolan_version.h"
#include "find/session.h"
#include "script/script.h"
#include "ui/chart_view.h"
#include "ui/compare_page.h"
#include "ui/error_box.h"
#include "ui/find_page.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/panel_label.h"
#include "ui/perform_page.h"
#include "ui/picture_view.h"

namespace drivolan::ui {
namespace {

// Fonts close to the window's design fonts: Liberation Sans for the sans
// serif faces, Liberation Mono (metric-compatible with Courier New) for the
// fixed-width list.
QFont sansFont(int pixels) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    return font;
}

// The tyre geometry fields are narrow for a figure such as "+1487.8 mm.":
// the narrow face keeps the longest figures whole.
QFont narrowFont(int pixels) {
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setPixelSize(pixels);
    return font;
}

QFont monoFont(int pixels) {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    return font;
}

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A group box framed by an etched line and filled with its own colour only,
// so that the caption panels laid on it are of one colour with it.
class PlainGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QRect frame = rect().adjusted(0, 0, -2, -2);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
    }
};

template <typename W> W *place(W *widget, std::string_view name, const QRect &rect) {
    widget->setObjectName(qtext(name));
    widget->setGeometry(rect);
    return widget;
}

// A label at its place, as wide as its caption.
QLabel *addLabel(QWidget *parent, std::string_view name, const char *caption, int x, int y) {
    auto *label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(qtext(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A white band at the top of a page that keeps its height.
QWidget *band(std::string_view name, int height) {
    auto *widget = new QWidget;
    widget->setObjectName(qtext(name));
    widget->setFixedHeight(height);
    widget->setAutoFillBackground(true);
    widget->setFont(sansFont(11));
    return widget;
}

// A band of controls in fixed places keeps the width they need; in a window
// narrower than that (a 1024-pixel screen) it scrolls sideways, with a scroll
// bar under it, so that every control stays in reach. Tab brings a control
// scrolled away into view. At the design size nothing of it shows.
class SidewaysBand : public QScrollArea {
public:
    explicit SidewaysBand(QWidget *band) {
        setObjectName(band->objectName() + QStringLiteral("_Scroll"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        band->setMinimumWidth(band->childrenRect().right() + 1);
        setWidgetResizable(true);
        setWidget(band);
        setFixedHeight(band->height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QScrollArea::resizeEvent(event);
        const bool narrow = event->size().width() < widget()->minimumWidth();
        const int height =
            widget()->height() + (narrow ? horizontalScrollBar()->sizeHint().height() : 0);
        if (this->height() != height)
            setFixedHeight(height);
    }
};

// The 21 tyre geometry fields, in the order of their names: the group box
// (0 to 2 for GroupBox2 to GroupBox4), the left edge and the width of each
// figure, and the tops of the rows A, B and B minus A.
struct FigurePlace {
    int groupBox, x, width;
};
constexpr std::array<FigurePlace, 7> kFigurePlaces = {
    {{0, 7, 53}, {1, 7, 59}, {1, 72, 60}, {1, 138, 59}, {2, 7, 59}, {2, 72, 60}, {2, 138, 59}}};
constexpr std::array<int, 3> kFieldRowTops = {33, 56, 79};
constexpr std::array<int, 3> kWheelDiameterRowTops = {33, 55, 79};

// The places of the caption panels, in the order of the core's list.
constexpr std::array<QRect, kCaptionPanels.size()> kCaptionPanelPlaces = {{
    {783, 15, 30, 16}, {783, 30, 30, 16},  {783, 45, 30, 16},  {843, 15, 62, 16},
    {843, 30, 70, 16}, {843, 45, 70, 16},  {957, 15, 30, 16},  {957, 30, 30, 16},
    {957, 45, 30, 16}, {1024, 15, 50, 16}, {1024, 30, 50, 16}, {1024, 45, 50, 16},
    {25, 15, 74, 16},  {25, 30, 74, 16},   {133, 15, 82, 16},  {133, 29, 82, 17},
    {241, 15, 82, 16}, {241, 29, 82, 17},  {349, 15, 82, 16},  {349, 29, 82, 17},
    {457, 15, 82, 16}, {457, 29, 82, 17},  {565, 15, 82, 16},  {565, 29, 82, 17},
    {673, 15, 82, 16}, {673, 29, 82, 17},  {781, 15, 82, 16},  {909, 15, 56, 16},
    {909, 30, 64, 16},
}};
constexpr std::size_t kFirstSortPanel = 12;

} // namespace

MainWindow::MainWindow(char decimalSeparator, QWidget *parent,
                       const std::filesystem::path &dataFolder)
    : QWidget(parent), showError([this](const QString &text) { ShowErrorBox(this, text); }),
      dataFolder_(dataFolder.empty() ? DataFolder() : dataFolder) {
    window_ = std::make_unique<Window>(dataFolder_);
    form_ = &window_->catalogue;
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("Drivolan ") + QString::fromLatin1(kVersionText));
    setFont(sansFont(13));
    // The window's own background is the desktop's button-face colour.
    QPalette windowPalette;
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Button));
    setPalette(windowPalette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SidewaysBand(buildTopBar()));
    pageControl1_ = new QTabWidget;
    pageControl1_->setObjectName(qtext(kPageControl1));
    pageControl1_->setFont(sansFont(13));
    pageControl1_->addTab(buildGearboxesPage(), QStringLiteral("Gearboxes"));
    findPage_ = new FindPage(*window_, [this](const std::function<void()> &event) { run(event); });
    pageControl1_->addTab(findPage_, QStringLiteral("Find Gearbox"));
    auto *about = new PictureView(QStringLiteral(":/images/Image_About.svg"));
    about->setObjectName(QStringLiteral("Image_About"));
    auto *aboutPage = new QWidget;
    aboutPage->setObjectName(qtext(kTabAbout));
    auto *aboutLayout = new QVBoxLayout(aboutPage);
    aboutLayout->setContentsMargins(0, 0, 0, 0);
    aboutLayout->addWidget(about);
    pageControl1_->addTab(aboutPage, QStringLiteral("About Drivolan"));
    layout->addWidget(pageControl1_, 1);

    resize(kDesignSize);
    placeOnScreen();

    bindEvents();
    applyDesktopManners();
    bindComparison();
    const QPalette desktop = QApplication::palette();
    form_->desktopButtonFace = desktop.color(QPalette::Button).rgb() & 0xFFFFFF;
    form_->desktopWindowText = desktop.color(QPalette::WindowText).rgb() & 0xFFFFFF;
    form_->DecimalSeparator = decimalSeparator;
    run([this] { window_->Start(); });
}

// Destroying widgets moves the focus and switches pages: no event may reach
// the window from here on.
MainWindow::~MainWindow() {
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    // The widgets go while the core they show is still there: a view hidden
    // on the way out still asks its model for rows.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
}

QWidget *MainWindow::buildTopBar() {
    panel1_ = new QWidget;
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFixedHeight(41);
    panel1_->setAutoFillBackground(true);
    panel1_->setFont(sansFont(11));

    for (const ComboPlace &p : {ComboPlace{Combo::Vehicle_Gearbox, {8, 8, 188, 24}, 20},
                                ComboPlace{Combo::Models, {199, 8, 330, 24}, 30}})
        addCombo(panel1_, p)->setFont(sansFont(13));
    checks_[0] = place(new QCheckBox(panel1_), kCheckNames[0], {547, 13, 15, 16});

    struct ButtonPlace {
        Button button;
        const char *caption;
        QRect rect;
    };
    for (const ButtonPlace &b :
         {ButtonPlace{Button::Default_Tire_Size, "Default Tire Size", {566, 8, 118, 25}},
          ButtonPlace{Button::Calculate, "Calculate", {686, 8, 80, 25}},
          ButtonPlace{Button::Clear, "Clear", {768, 8, 80, 25}},
          ButtonPlace{Button::Exit, "Exit", {850, 8, 80, 25}},
          ButtonPlace{Button::About, kVersionText, {932, 8, 177, 25}}}) {
        const auto i = static_cast<std::size_t>(b.button);
        buttons_[i] = place(new QPushButton(QString::fromLatin1(b.caption), panel1_),
                            kButtonNames[i], b.rect);
    }
    return panel1_;
}

QWidget *MainWindow::buildGearboxesPage() {
    auto *page = new QWidget;
    page->setObjectName(qtext(kTabGearboxes));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SidewaysBand(buildOptionsBand()));
    // The hidden page "Speed" is never reachable, so it has no tab at all.
    pageControl2_ = new QTabWidget;
    pageControl2_->setObjectName(qtext(kPageControl2));
    pageControl2_->setFont(sansFont(11));
    pageControl2_->addTab(buildGearRatiosPage(), QStringLiteral("Gear Ratios and Speed"));
    pageControl2_->addTab(buildLubricantsPage(),
                          QStringLiteral("Lubricants Capacity and Identification"));
    pageControl2_->addTab(buildGearChartPage(), QStringLiteral("Compare Gearboxes"));
    pageControl2_->addTab(buildPerformPage(), QStringLiteral("Performance"));
    layout->addWidget(pageControl2_, 1);
    return page;
}

QWidget *MainWindow::buildOptionsBand() {
    panel4_ = band("Panel4", 111);
    const std::array<QRect, 7> groupPlaces = {{{1, 1, 191, 106},
                                               {196, 1, 67, 106},
                                               {267, 1, 204, 106},
                                               {475, 1, 204, 106},
                                               {683, 1, 72, 63},
                                               {683, 67, 313, 40},
                                               {1000, 67, 105, 40}}};
    for (std::size_t i = 0; i < groupBoxes_.size(); ++i) {
        groupBoxes_[i] =
            place(new PlainGroupBox(panel4_), "GroupBox" + std::to_string(i + 1), groupPlaces[i]);
        groupBoxes_[i]->setAutoFillBackground(true);
    }

    // Tyre sizes.
    QGroupBox *tyres = groupBoxes_[0];
    addLabel(tyres, "Label_Width", "Width", 24, 5);
    addLabel(tyres, "Label_Width_2", "[ mm ]", 24, 18);
    addLabel(tyres, "Label_Profile", "Profile", 80, 5);
    addLabel(tyres, "Label_Profile_2", "[ % ]", 80, 18);
    addLabel(tyres, "Label_Wheel", "Wheel", 136, 5);
    addLabel(tyres, "Label_Wheel_2", "[ inch ]", 136, 18);
    addLabel(tyres, "Label_A", "A", 11, 37);
    addLabel(tyres, "Label_B", "B", 11, 59);
    for (const ComboPlace &p : {ComboPlace{Combo::Width, {24, 33, 50, 21}, 20},
                                ComboPlace{Combo::Width_2, {24, 56, 50, 21}, 20},
                                ComboPlace{Combo::Profile, {79, 33, 50, 21}, 16},
                                ComboPlace{Combo::Profile_2, {79, 56, 50, 21}, 16},
                                ComboPlace{Combo::Wheel, {134, 33, 50, 21}, 9},
                                ComboPlace{Combo::Wheel_2, {134, 56, 50, 21}, 9},
                                ComboPlace{Combo::rpm, {7, 33, 58, 21}, 35}})
        addCombo(p.combo == Combo::rpm ? groupBoxes_[4] : tyres, p);
    for (const Button b : {Button::AB, Button::BA}) {
        const auto i = static_cast<std::size_t>(b);
        buttons_[i] = place(new QPushButton(b == Button::AB ? "A = B" : "B = A", tyres),
                            kButtonNames[i], {b == Button::AB ? 23 : 106, 79, 79, 21});
    }

    // Tyre geometry.
    addLabel(groupBoxes_[1], "Label_Wheel_Diameter", "Wheel", 8, 5);
    addLabel(groupBoxes_[1], "Label_Diameter_2", "Diameter", 8, 18);
    addLabel(groupBoxes_[2], "Labe_Profile_Height", "Profile", 8, 5);
    addLabel(groupBoxes_[2], "Label_Profile_Height_2", "Height", 8, 18);
    addLabel(groupBoxes_[2], "Labe_Tire_Diameter", "Tire", 73, 5);
    addLabel(groupBoxes_[2], "Label_Tire_Diameter_2", "Diameter", 73, 18);
    addLabel(groupBoxes_[2], "Label_Circumference", "Circumf.", 139, 18);
    addLabel(groupBoxes_[3], "Label_Rollin_Radius", "Rolling", 8, 5);
    addLabel(groupBoxes_[3], "Label_Rolling_Radius_2", "Radius", 8, 18);
    addLabel(groupBoxes_[3], "Labe_Tire_Height", "Tire", 73, 5);
    addLabel(groupBoxes_[3], "Labe_Tire_Height_2", "Height", 73, 18);
    buttonFaceLabels_ = {
        addLabel(groupBoxes_[3], "Label_Rolling_Circumference", "Rolling", 139, 5),
        addLabel(groupBoxes_[3], "Labe_Rolling_Circumference_2", "Circumf.", 139, 18)};
    for (QLabel *label : buttonFaceLabels_)
        label->setAutoFillBackground(true);
    QPalette blueText;
    blueText.setColor(QPalette::Text, Qt::blue);
    for (std::size_t i = 0; i < tyreFields_.size(); ++i) {
        const FigurePlace &figure = kFigurePlaces[i / 3];
        const int top = (i < 3 ? kWheelDiameterRowTops : kFieldRowTops)[i % 3];
        auto *field = place(new QLineEdit(groupBoxes_[1 + figure.groupBox]), kTyreFieldNames[i],
                            {figure.x, top, figure.width, 20});
        field->setReadOnly(true);
        field->setFont(narrowFont(11));
        if (figure.groupBox == 2)
            field->setPalette(blueText);
        tyreFields_[i] = field;
    }

    // Engine speed, labels of the loaded entry, grid lines.
    addLabel(groupBoxes_[4], "Label_rpm", "rpm", 8, 18);
    labelGearboxModel_ = place(new QLabel(groupBoxes_[5]), "Label_Gearbox_Model", {8, 5, 300, 14});
    labelLubricantCapacity_ =
        place(new QLabel(groupBoxes_[5]), "Label_Lubricant_Capacity", {8, 21, 300, 14});
    checks_[1] = place(new QCheckBox(groupBoxes_[6]), kCheckNames[1], {9, 14, 45, 16});

    addRadioGroup(panel4_, Radio::cm_in_mm, {759, 1, 56, 63});
    addRadioGroup(panel4_, Radio::GearRatio_GearRatioNumber, {819, 1, 110, 63});
    addRadioGroup(panel4_, Radio::km_h_m_s, {933, 1, 63, 63});
    addRadioGroup(panel4_, Radio::Skin, {1000, 1, 105, 63});
    addCaptionPanels(panel4_, 0, kFirstSortPanel);
    panelGrid_ =
        place(new PanelLabel(QStringLiteral("Grid"), panel4_), kPanelGrid, {1026, 79, 21, 20});
    return panel4_;
}

// Every combo box has an editable text. Typed text is never added to the list
// and never completed from it: the text shown is always the core's text.
QComboBox *MainWindow::addCombo(QWidget *parent, const ComboPlace &p) {
    const auto i = static_cast<std::size_t>(p.combo);
    auto *box = place(new QComboBox(parent), kComboNames[i], p.rect);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // A box holds as much text as one line of a replay script can type: the
    // grid copies some box texts into every row, so a box's text is bounded.
    box->lineEdit()->setMaxLength(static_cast<int>(kMaxLineBytes));
    box->setMaxVisibleItems(p.lines);
    combos_[i] = box;
    return box;
}

void MainWindow::addRadioGroup(QWidget *band, Radio radio, const QRect &place) {
    const auto r = static_cast<std::size_t>(radio);
    auto *group = drivolan::ui::place(new PlainGroupBox(band), kRadioNames[r], place);
    group->setAutoFillBackground(true);
    auto *buttons = new QButtonGroup(group);
    // The sort keys stand in 8 columns of two, filled column by column; the
    // other groups have a single column.
    const int perColumn = radio == Radio::Sort ? 2 : kRadioItemCounts[r];
    for (int item = 0; item < kRadioItemCounts[r]; ++item) {
        auto *button = new QRadioButton(group);
        button->setGeometry(7 + 108 * (item / perColumn), 14 + 15 * (item % perColumn), 16, 16);
        buttons->addButton(button, item);
    }
    radioGroups_[r] = group;
    radioButtons_[r] = buttons;
}

// Caption panels lie on the band above the radio groups that they caption.
void MainWindow::addCaptionPanels(QWidget *band, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        auto *panel = place(new PanelLabel(qtext(kCaptionPanels[i].caption), band),
                            kCaptionPanels[i].name, kCaptionPanelPlaces[i]);
        // Never clip a caption: widen the panel when the font needs more room.
        panel->resize(std::max(panel->width(), panel->sizeHint().width()), panel->height());
        captionPanels_[i] = panel;
    }
}

QWidget *MainWindow::buildGearRatiosPage() {
    auto *page = new QWidget;
    page->setObjectName(qtext(kTabGearRatios));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel9_ = band("Panel9", 53);
    addRadioGroup(panel9_, Radio::Sort, {1, 1, 879, 48});
    addRadioGroup(panel9_, Radio::AD, {884, 1, 213, 48});
    addCaptionPanels(panel9_, kFirstSortPanel, kCaptionPanels.size());
    layout->addWidget(new SidewaysBand(panel9_));

    grid_ = new GridView;
    grid_->setObjectName(qtext(kGrid));
    grid_->setFont(sansFont(11));
    gridModel_ = new GridModel(form_->G, this);
    grid_->setModel(gridModel_);
    layout->addWidget(grid_, 1);
    return page;
}

QWidget *MainWindow::buildLubricantsPage() {
    auto *page = new QWidget;
    page->setObjectName(qtext(kTabLubricants));
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("Panel6"));
    strip->setFixedHeight(24);
    QPalette blackText;
    blackText.setColor(QPalette::WindowText, Qt::black);
    strip->setPalette(blackText);
    strip->setFont(sansFont(11));
    struct Caption {
        const char *text;
        int left, width;
    };
    for (const Caption &c :
         {Caption{"Num.", 0, 38}, Caption{"Gears", 37, 44}, Caption{"Gearbox", 80, 58},
          Caption{"Capacity, l", 137, 72}, Caption{"Indexes", 208, 51}}) {
        auto *caption = new QLabel(QString::fromLatin1(c.text), strip);
        caption->setFrameShape(QFrame::Box);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(c.left, 0, c.width, 23);
    }
    layout->addWidget(strip, 0, 0, 1, 2);

    listBox_ = new QListWidget;
    listBox_->setObjectName(qtext(kListBox));
    listBox_->setFixedWidth(259);
    listBox_->setFont(monoFont(11));
    QPalette listColors;
    listColors.setColor(QPalette::Base, Qt::white);
    listColors.setColor(QPalette::Text, Qt::black);
    listBox_->setPalette(listColors);
    listBox_->setUniformItemSizes(true);
    for (const std::string_view item : kGearboxListItems) {
        auto *row = new QListWidgetItem(qtext(item), listBox_);
        row->setSizeHint(QSize(250, 14));
    }
    layout->addWidget(listBox_, 1, 0);

    auto *area = new QFrame;
    area->setObjectName(QStringLiteral("Panel5"));
    area->setFrameShape(QFrame::Box);
    QPalette white;
    white.setColor(QPalette::Window, Qt::white);
    area->setPalette(white);
    area->setAutoFillBackground(true);
    auto *stack = new QGridLayout(area);
    stack->setContentsMargins(1, 1, 1, 1);
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        pictures_[i] =
            new PictureView(QStringLiteral(":/images/%1.svg").arg(qtext(kPictureNames[i])));
        pictures_[i]->setObjectName(qtext(kPictureNames[i]));
        pictures_[i]->hide();
        stack->addWidget(pictures_[i], 0, 0);
    }
    layout->addWidget(area, 1, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

// The comparison page: the set of gearboxes chosen from the grid and the
// user's own, drawn as one chart with their figures. Nothing here takes the
// focus on its own: showing the page leaves the core's state as the tab click
// left it.
QWidget *MainWindow::buildGearChartPage() {
    comparePage_ =
        new ComparePage(*window_, [this](const std::function<void()> &event) { run(event); });
    comparePage_->setObjectName(qtext(kTabGearChart));
    comparePage_->setFont(sansFont(11));
    comparePage_->showError = [this](const QString &text) { showError(text); };
    return comparePage_;
}

// The page "Performance": the window's Performance page, which follows the
// comparison set and tyre A, and adds ranked gearboxes to the set.
QWidget *MainWindow::buildPerformPage() {
    performPage_ =
        new PerformPage(*window_, [this](const std::function<void()> &event) { run(event); });
    performPage_->setFont(sansFont(11));
    performPage_->showError = [this](const QString &text) { showError(text); };
    return performPage_;
}

} // namespace drivolan::ui
