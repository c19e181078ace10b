// The error box: a critical icon, one OK button, titled "Drivolan".
#pragma once

#include <QString>

class QWidget;

namespace drivolan::ui {

// Shows `text` modally over `parent` and returns when the user closes the box.
void ShowErrorBox(QWidget *parent, const QString &text);

} // namespace drivolan::ui
