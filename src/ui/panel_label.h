// A caption panel: a flat text that reacts to a mouse click and never takes
// the keyboard focus, so that clicking it leaves the focus where it was.
#pragma once

#include <QLabel>

namespace drivolan::ui {

class PanelLabel : public QLabel {
    Q_OBJECT
public:
    PanelLabel(const QString &caption, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};

} // namespace drivolan::ui
