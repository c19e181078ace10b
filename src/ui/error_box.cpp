/*
 * Builds a message box on the stack and blocks in its nested event loop.
 */
#include "ui/error_box.h"

#include <QMessageBox>

namespace drivolan::ui {

void ShowErrorBox(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Drivolan"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace drivolan::ui
