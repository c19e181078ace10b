#include "ui/chart_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "calc/columns.h"

namespace drivolan::ui {

ChartView::ChartView(QWidget *parent) : QWidget(parent) {
    setMouseTracking(true);
    // The window shrinks as freely as without the chart: the picture fits
    // whatever room it gets.
    setMinimumSize(160, 120);
}

namespace {

QString ordinal(int gear) {
    static const char *const kSuffix[] = {"th", "st", "nd", "rd"};
    return QString::number(gear) + QLatin1String(gear >= 1 && gear <= 3 ? kSuffix[gear] : "th");
}

} // namespace

void ChartView::setChart(Chart chart, const QString &message) {
    chart_ = std::move(chart);
    message_ = message;
    picture_ = QPixmap();
    update();
}

QString ChartView::readoutAt(const QPointF &at) const {
    QString text =
        QStringLiteral("%1 %2   %3 rpm")
            .arg(QString::fromStdString(SpeedText(static_cast<Num>(RoundInt(plot_.tenthsAt(at))),
                                                  chart_.unit, chart_.separator)),
                 QString::fromStdString(chart_.unitName))
            .arg(RoundInt(plot_.rpmAt(at)));
    if (const ChartLine *line = plot_.nearestLine(at, 10); line && line->row < chart_.rows.size())
        text =
            QStringLiteral("%1, %2 gear, tyre %3   ")
                .arg(QString::fromStdString(chart_.rows[line->row].index).trimmed(),
                     ordinal(line->gear), line->tyreB ? QStringLiteral("B") : QStringLiteral("A")) +
            text;
    return text;
}

QImage ChartView::image() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintChart(painter, image.rect(), chart_, message_);
    return image;
}

void ChartView::paintEvent(QPaintEvent *) {
    const qreal ratio = devicePixelRatioF();
    // Drawn again for a new chart, a new size or a new screen.
    if (picture_.isNull() || picture_.size() != size() * ratio ||
        picture_.devicePixelRatio() != ratio) {
        picture_ = QPixmap(size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        QPainter onPicture(&picture_);
        plot_ = PaintChart(onPicture, rect(), chart_, message_);
        ++chartPaints_;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
    if (!pointer_ || !plot_.contains(*pointer_))
        return;
    // A cross through the pointer and its road speed and engine speed.
    const QPointF at = *pointer_;
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
    painter.drawLine(QPointF(plot_.area.left(), at.y()), QPointF(plot_.area.right(), at.y()));
    painter.drawLine(QPointF(at.x(), plot_.area.top()), QPointF(at.x(), plot_.area.bottom()));
    const QString text = readoutAt(at);
    const QFontMetrics metrics(font());
    QRectF box(at + QPointF(12, -26), QSizeF(metrics.horizontalAdvance(text) + 12, 20));
    if (box.right() > plot_.area.right())
        box.moveRight(at.x() - 12);
    if (box.top() < plot_.area.top())
        box.moveTop(at.y() + 8);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(255, 255, 240));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
    // The labels that found no room, where the pointer is near them.
    for (const ChartLabel &label : plot_.hidden) {
        const QPointF d = label.anchor - at;
        if (d.x() * d.x() + d.y() * d.y() > 12 * 12)
            continue;
        QRectF tip(label.anchor + QPointF(6, 4),
                   QSizeF(metrics.horizontalAdvance(label.text) + 8, 18));
        if (tip.right() > plot_.area.right())
            tip.moveRight(label.anchor.x() - 6);
        painter.setPen(label.color);
        painter.setBrush(Qt::white);
        painter.drawRect(tip);
        painter.drawText(tip, Qt::AlignCenter, label.text);
    }
}

void ChartView::mouseMoveEvent(QMouseEvent *event) {
    pointer_ = event->position();
    update();
}

bool ChartView::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    for (const ChartCutName &name : plot_.cutNames) {
        if (name.cell.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), name.text, this, name.cell.toRect());
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void ChartView::leaveEvent(QEvent *) {
    pointer_.reset();
    update();
}

} // namespace drivolan::ui
