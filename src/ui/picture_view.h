// A picture drawn from an SVG resource on a white background: centred, scaled
// down in proportion when it is larger than the widget, at its own size
// otherwise.
#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace drivolan::ui {

class PictureView : public QWidget {
    Q_OBJECT
public:
    PictureView(const QString &resource, QWidget *parent = nullptr);

    const QSvgRenderer &renderer() const { return renderer_; }
    // Where the picture lands inside the widget.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer renderer_;
};

} // namespace drivolan::ui
