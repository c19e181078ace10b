/*
 * Draws an SVG picture, working out its place anew at each paint from the widget's current size.
 */
#include "ui/picture_view.h"

#include <QPainter>

namespace drivolan::ui {

PictureView::PictureView(const QString &resource, QWidget *parent)
    : QWidget(parent), renderer_(resource) {
    // Qt no longer clears the widget before painting, so paintEvent() must fill all of it, even
    // when the SVG is invalid.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRectF PictureView::pictureRect() const {
    QSizeF size = renderer_.defaultSize();
    // A 400 x 200 picture in a 200 x 200 widget becomes 200 x 100 at (0, 50).
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void PictureView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (renderer_.isValid())
        renderer_.render(&painter, pictureRect());
}

} // namespace drivolan::ui
