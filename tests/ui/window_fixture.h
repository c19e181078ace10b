// A started window on the offscreen platform whose error box records its
// messages instead of blocking, and helpers that act as a user would.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/main_window.h"

inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace drivolan::ui {

class WindowTest : public testing::Test {
protected:
    WindowTest() : window('.') {
        window.showError = [this](const QString &text) { errors << text; };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    template <typename W = QWidget> W *find(const char *name) {
        W *widget = window.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Picks an item from the drop-down list of a combo box with the mouse.
    void pick(const char *combo, const QString &item) {
        auto *box = find<QComboBox>(combo);
        const int row = box->findText(item);
        ASSERT_GE(row, 0) << item.toStdString();
        box->showPopup();
        QAbstractItemView *view = box->view();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Replaces the text of a combo box by typing, one keystroke at a time.
    void type(const char *combo, const QString &text) {
        QLineEdit *edit = find<QComboBox>(combo)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Replaces the text of a line edit by typing, one keystroke at a time;
    // an empty text deletes what was there.
    void typeInto(const char *field, const QString &text) {
        auto *edit = find<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    void clickTab(const char *pageControl, int tab) {
        QTabBar *bar = find<QTabWidget>(pageControl)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }

    QString currentPage(const char *pageControl) {
        return find<QTabWidget>(pageControl)->currentWidget()->objectName();
    }

    MainWindow window;
    QStringList errors;
};

} // namespace drivolan::ui
