#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/controls.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/panel_label.h"
#include "ui/picture_view.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

int checkedItem(QWidget *radioGroup) {
    const auto buttons = radioGroup->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

TEST_F(WindowTest, StartsWithTheStateOfTheCore) {
    EXPECT_EQ(window.windowTitle(), "Drivolan v20120808");
    EXPECT_EQ(window.size(), QSize(1116, 691));

    EXPECT_EQ(find<QComboBox>("ComboBox_Vehicle_Gearbox")->currentText(), "RENAULT Models");
    EXPECT_EQ(find<QComboBox>("ComboBox_Vehicle_Gearbox")->count(), 4);
    auto *models = find<QComboBox>("ComboBox_Models");
    EXPECT_EQ(models->currentText(), "X53 - RENAULT 19");
    EXPECT_EQ(models->count(), 8);
    EXPECT_EQ(find<QComboBox>("rpm")->currentText(), "3000");
    EXPECT_EQ(find<QComboBox>("rpm")->count(), 148);
    for (const char *name : {"Width", "Width_2"})
        EXPECT_EQ(find<QComboBox>(name)->currentText(), "195");
    EXPECT_TRUE(find<QCheckBox>("CheckBox_Default_Tire_Size")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("CheckBox_Grid")->isChecked());
    EXPECT_EQ(checkedItem(find("RadioGroup_Sort")), 1);
    EXPECT_EQ(checkedItem(find("RadioGroup_AD")), 0);
    EXPECT_EQ(checkedItem(find("RadioGroup_Skin")), 0);
    EXPECT_EQ(find<QLabel>("Label_Gearbox_Model")->text(), "Vehicle: X53,   Indexes: 34");
    EXPECT_EQ(find<QLabel>("Label_Lubricant_Capacity")->text(), "");
    EXPECT_FALSE(find<QLineEdit>("Wheel_Diameter")->text().isEmpty());
    EXPECT_TRUE(find<QLineEdit>("Wheel_Diameter")->isReadOnly());

    EXPECT_EQ(currentPage("PageControl1"), "TabSheet_Gearboxes");
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Gear_Ratios");
    EXPECT_EQ(window.form().focus, "PageControl1");
    EXPECT_EQ(find<QTabWidget>("PageControl2")->tabBar()->tabText(0), "Gear Ratios and Speed");
    EXPECT_EQ(find<QTabWidget>("PageControl2")->tabBar()->tabText(1),
              "Lubricants Capacity and Identification");
}

TEST_F(WindowTest, TheHiddenSpeedPageHasNoTab) {
    auto *pages = find<QTabWidget>("PageControl2");
    EXPECT_EQ(pages->count(), 4); // the Performance page is the fourth
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_NE(pages->tabText(i), "Speed");
}

TEST_F(WindowTest, ControlsSitAtTheirPlaces) {
    EXPECT_EQ(find("ComboBox_Models")->geometry(), QRect(199, 8, 330, 24));
    EXPECT_EQ(find("BitBtn_About")->geometry(), QRect(932, 8, 177, 25));
    EXPECT_EQ(find("Rolling_Circumference_3")->geometry(), QRect(138, 79, 59, 20));
    EXPECT_EQ(find("RadioGroup_Sort")->geometry(), QRect(1, 1, 879, 48));
    EXPECT_EQ(find("Panel_Descending")->pos(), QPoint(909, 30));
    // The bar and the bands stretch with the window; the grid takes the rest.
    const int gridHeight = find("G")->height();
    window.resize(1400, 900);
    QApplication::processEvents();
    EXPECT_EQ(find("Panel1")->width(), 1400);
    EXPECT_EQ(find("Panel1")->height(), 41);
    EXPECT_EQ(find("Panel4")->height(), 111);
    EXPECT_EQ(find("G")->height(), gridHeight + 900 - 691);
}

TEST_F(WindowTest, NoCaptionIsClipped) {
    for (QLabel *label : window.findChildren<QLabel *>()) {
        // A label that wraps its words needs the height of its lines instead.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->objectName().toStdString();
            continue;
        }
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->objectName().toStdString() << " " << label->text().toStdString();
        EXPECT_GE(label->height(), label->fontMetrics().height())
            << label->objectName().toStdString();
    }
    for (QPushButton *button : window.findChildren<QPushButton *>())
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
            << button->objectName().toStdString();
}

TEST_F(WindowTest, TheLongestTyreFiguresFitTheirFields) {
    auto *mm = find<PanelLabel>("Panel_mm");
    QTest::mouseClick(mm, Qt::LeftButton, {}, mm->rect().center());
    // The smallest and the largest tyre of the lists, each way round.
    const std::array<std::array<const char *, 3>, 2> tyres = {
        {{"125", "15", "12"}, {"315", "90", "20"}}};
    for (const bool swap : {false, true}) {
        const auto &a = tyres[swap ? 1 : 0];
        const auto &b = tyres[swap ? 0 : 1];
        for (int i = 0; i < 3; ++i) {
            pick(std::array{"Width", "Profile", "Wheel"}[i], a[i]);
            pick(std::array{"Width_2", "Profile_2", "Wheel_2"}[i], b[i]);
        }
        for (const std::string_view name : kTyreFieldNames) {
            auto *field = find<QLineEdit>(std::string(name).c_str());
            field->setCursorPosition(0);
            const int margin = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
            EXPECT_LE(margin + field->fontMetrics().horizontalAdvance(field->text()),
                      field->width() - margin)
                << name << " " << field->text().toStdString();
        }
    }
    EXPECT_EQ(window.form().tyreFields.diff[kRollingCircumference].front(), '-');
}

TEST_F(WindowTest, PickingAnEntryFillsTheGrid) {
    pick("ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    EXPECT_EQ(find<QComboBox>("ComboBox_Models")->currentText(), "JB3 - 5 Gears");
    EXPECT_EQ(find<QComboBox>("ComboBox_Models")->count(), 25);

    pick("ComboBox_Models", "JB0 - 4 Gears");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    auto *grid = find<GridView>("G");
    EXPECT_EQ(grid->model()->rowCount(), 33);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "JB0");
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "JB0 000");
    EXPECT_EQ(find<QLabel>("Label_Gearbox_Model")->text(), "Gearbox Model: JB0,   Indexes: 31");
    EXPECT_EQ(find<QLabel>("Label_Lubricant_Capacity")->text(), "Lubricant Capacity: 3.250 l");
    // The entry list held the focus and the box is ticked: the default tyre applies.
    EXPECT_EQ(window.form().focus, "ComboBox_Models");
    EXPECT_EQ(find<QComboBox>("Width")->currentText(), "185");
    EXPECT_EQ(find<QComboBox>("Profile_2")->currentText(), "60");
    EXPECT_EQ(find<QComboBox>("Wheel")->currentText(), "14");
}

// A pick from rpm's list runs the selection pipeline, which brings the ratio
// page to the front; typing the same value, or confirming it with Enter or by
// leaving the box, only recalculates.
TEST_F(WindowTest, PickingAnEngineSpeedDiffersFromTypingIt) {
    clickTab("PageControl2", 1);
    type("rpm", "2500");
    QTest::keyClick(find<QComboBox>("rpm")->lineEdit(), Qt::Key_Return);
    find<QComboBox>("Width")->lineEdit()->setFocus();
    EXPECT_EQ(window.form().text(Combo::rpm), "2500");
    EXPECT_EQ(window.form().G.at(32, 2), "2500");
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Lubricants_Capacity");

    pick("rpm", "4000");
    EXPECT_EQ(window.form().text(Combo::rpm), "4000");
    EXPECT_EQ(find<QComboBox>("rpm")->currentText(), "4000");
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Gear_Ratios");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WindowTest, TypingRunsAChangeAtEachKeystroke) {
    type("Width", "205");
    EXPECT_EQ(window.form().text(Combo::Width), "205");
    EXPECT_EQ(window.form().focus, "Width");
    // The cursor stays where the user types, also when the text becomes an item.
    QLineEdit *edit = find<QComboBox>("Width")->lineEdit();
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(window.form().text(Combo::Width), "225");
    EXPECT_EQ(find<QComboBox>("Width")->currentIndex(), 10);
    EXPECT_EQ(edit->cursorPosition(), 2);
    const std::string diameter = window.form().tyreFields.b[kTireDiameter];
    EXPECT_NE(window.form().tyreFields.a[kTireDiameter], diameter);
    EXPECT_EQ(find<QLineEdit>("Tire_Diameter")->text().toStdString(),
              window.form().tyreFields.a[kTireDiameter]);
}

TEST_F(WindowTest, ABadNumberShowsTheErrorBoxAndTheWindowGoesOn) {
    type("rpm", "19x");
    ASSERT_EQ(errors, QStringList{"'19x' is not a valid floating point value."});
    EXPECT_EQ(find<QComboBox>("rpm")->currentText(), "19x");
    EXPECT_EQ(window.form().text(Combo::rpm), "19x");

    QTest::keyClick(find<QComboBox>("rpm")->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(window.form().G.at(32, 2), "19");

    QLineEdit *wheel = find<QComboBox>("Wheel")->lineEdit();
    wheel->setFocus();
    wheel->selectAll();
    QTest::keyClick(wheel, Qt::Key_Delete);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.back(), "'' is not a valid floating point value.");
}

TEST_F(WindowTest, CaptionPanelsSelectTheirItemWithoutTakingTheFocus) {
    clickTab("PageControl2", 1);
    const std::string focus = window.form().focus;
    auto *mph = find<PanelLabel>("Panel_mph");
    QTest::mouseClick(mph, Qt::LeftButton, {}, mph->rect().center());
    EXPECT_EQ(checkedItem(find("RadioGroup_km_h_m_s")), 2);
    EXPECT_EQ(window.form().itemIndex(Radio::km_h_m_s), 2);
    EXPECT_EQ(window.form().focus, focus);
    EXPECT_EQ(mph->focusPolicy(), Qt::NoFocus);
    // The pipeline ran: the ratio page is in front again.
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Gear_Ratios");

    auto *grid = find<PanelLabel>("Panel_Grid");
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rect().center());
    EXPECT_TRUE(find<QCheckBox>("CheckBox_Grid")->isChecked());
    EXPECT_TRUE(find<GridView>("G")->showGrid());
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rect().center());
    EXPECT_FALSE(find<QCheckBox>("CheckBox_Grid")->isChecked());
    EXPECT_FALSE(find<GridView>("G")->showGrid());
}

TEST_F(WindowTest, RadioButtonsAndCheckBoxesRunTheCoreEvents) {
    auto *descending = find("RadioGroup_AD")->findChildren<QRadioButton *>().at(1);
    const std::string first = window.form().G.at(1, 2);
    QTest::mouseClick(descending, Qt::LeftButton, {}, descending->rect().center());
    EXPECT_EQ(window.form().itemIndex(Radio::AD), 1);
    EXPECT_EQ(window.form().focus, "RadioGroup_AD");
    EXPECT_NE(window.form().G.at(1, 2), first);

    auto *box = find<QCheckBox>("CheckBox_Default_Tire_Size");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_FALSE(window.form().CheckBox_Default_Tire_Size);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(WindowTest, DefaultTireSizeMovesTheRealFocusToTheEntryList) {
    auto *box = find<QCheckBox>("CheckBox_Default_Tire_Size");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    type("Width", "255");
    auto *button = find<QPushButton>("BitBtn_Default_Tire_Size");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(find<QComboBox>("Width")->currentText(), "195");
    EXPECT_EQ(window.form().focus, "ComboBox_Models");
    EXPECT_TRUE(find("ComboBox_Models")->hasFocus());
}

TEST_F(WindowTest, TheFocusTheCoreReadsFollowsTheRealFocus) {
    find<QComboBox>("Profile_2")->setFocus();
    EXPECT_EQ(window.form().focus, "Profile_2");
    find("G")->setFocus();
    EXPECT_EQ(window.form().focus, "G");
    find("Circumference_3")->setFocus();
    EXPECT_EQ(window.form().focus, "Circumference_3");
    find<QTabWidget>("PageControl2")->setFocus();
    EXPECT_EQ(window.form().focus, "PageControl2");
}

TEST_F(WindowTest, SchemesColourTheBarGroupsAndCaptions) {
    const auto colorOf = [this](const char *name, QPalette::ColorRole role) {
        return find(name)->palette().color(role);
    };
    EXPECT_EQ(colorOf("Panel1", QPalette::Window), QColor(0xA6CAF0));

    auto *darkGray = find("RadioGroup_Skin")->findChildren<QRadioButton *>().at(2);
    QTest::mouseClick(darkGray, Qt::LeftButton, {}, darkGray->rect().center());
    for (const char *name : {"Panel1", "GroupBox1", "GroupBox7", "RadioGroup_Sort",
                             "RadioGroup_Skin", "Panel_Final_Gear_Ratio", "Panel_Grid"})
        EXPECT_EQ(colorOf(name, QPalette::Window), QColor(0xA0A0A4)) << name;
    for (const char *name : {"Panel4", "Panel9"})
        EXPECT_EQ(colorOf(name, QPalette::Window), QColor(Qt::white)) << name;
    for (const char *name : {"Label_Width", "Panel_mph", "Panel_Ascending", "Label_rpm"})
        EXPECT_EQ(colorOf(name, QPalette::WindowText), QColor(Qt::white)) << name;
    EXPECT_EQ(colorOf("Label_Rolling_Circumference", QPalette::Window),
              QColor::fromRgb(static_cast<QRgb>(window.form().desktopButtonFace)));
    // The fixed cells fade to grey: the bottom of the corner cell.
    const QImage grid = find("G")->grab().toImage();
    EXPECT_LT(grid.pixelColor(5, 30).red(), 160);

    auto *windows = find<PanelLabel>("Panel_Windows");
    QTest::mouseClick(windows, Qt::LeftButton, {}, windows->rect().center());
    const QPalette desktop = QApplication::palette();
    EXPECT_EQ(colorOf("GroupBox3", QPalette::Window).rgb(), desktop.color(QPalette::Button).rgb());
    EXPECT_EQ(colorOf("Panel_cm", QPalette::WindowText).rgb(),
              desktop.color(QPalette::WindowText).rgb());
}

TEST_F(WindowTest, TheIdentificationPageShowsThePictureOfTheSelection) {
    const auto visiblePictures = [this] {
        QStringList names;
        for (const std::string_view name : kPictureNames)
            if (!find(std::string(name).c_str())->isHidden())
                names << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        return names;
    };
    auto *list = find<QListWidget>("ListBox_Select_Gearbox");
    EXPECT_EQ(list->currentRow(), 6);
    EXPECT_EQ(visiblePictures(), QStringList{"Image_JBX_JCX"});

    clickTab("PageControl2", 1);
    const auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    };
    clickRow(9); // JC7
    EXPECT_EQ(visiblePictures(), QStringList{"Image_JC5"});
    clickRow(15); // UN1
    EXPECT_EQ(visiblePictures(), QStringList{"Image_UN1"});
    clickRow(11); // JH3: no picture
    EXPECT_TRUE(visiblePictures().isEmpty());
    QTest::keyClick(list, Qt::Key_Up); // JH1 -> no picture; then JC7 again
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 9);
    EXPECT_EQ(visiblePictures(), QStringList{"Image_JC5"});
    EXPECT_TRUE(find<PictureView>("Image_JC5")->renderer().isValid());
    // The other pages do not change the selection.
    auto *km = find<PanelLabel>("Panel_km_h");
    QTest::mouseClick(km, Qt::LeftButton, {}, km->rect().center());
    clickTab("PageControl2", 1);
    EXPECT_EQ(list->currentRow(), 9);
}

TEST_F(WindowTest, TheDecimalSeparatorFollowsALocaleChange) {
    window.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(window.form().DecimalSeparator, ',');
    type("rpm", "2500,5");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    type("rpm", "2500.5"); // each keystroke from "2500." on fails
    EXPECT_EQ(errors, QStringList({"'2500.' is not a valid floating point value.",
                                   "'2500.5' is not a valid floating point value."}));

    window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(window.form().DecimalSeparator, '.');
}

TEST_F(WindowTest, ButtonsSwitchPagesAndExitCloses) {
    auto *about = find<QPushButton>("BitBtn_About");
    QTest::mouseClick(about, Qt::LeftButton, {}, about->rect().center());
    EXPECT_EQ(currentPage("PageControl1"), "TabSheet_About");
    EXPECT_TRUE(find<PictureView>("Image_About")->renderer().isValid());
    QTest::mouseClick(about, Qt::LeftButton, {}, about->rect().center());
    EXPECT_EQ(currentPage("PageControl1"), "TabSheet_Gearboxes");

    auto *exit = find<QPushButton>("BitBtn_Exit");
    QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace drivolan::ui
