#include "ui/chart_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace drivolan::ui {
namespace {

QColor qcolour(const SceneColour &c) {
    return QColor(c.r, c.g, c.b, c.a);
}

QString qtext(const std::string &text) {
    return QString::fromStdString(text);
}

QFont chartFont(double pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

void paintItem(QPainter &painter, const SceneItem &item) {
    if (const auto *line = std::get_if<ScenePolyline>(&item.shape)) {
        QPen pen(qcolour(line->colour), line->width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        if (!line->dashes.empty()) {
            // Qt reckons dashes in pen widths.
            QList<qreal> pattern;
            for (const double dash : line->dashes)
                pattern << dash / line->width;
            pen.setDashPattern(pattern);
        }
        QPolygonF points;
        for (const ScenePoint &p : line->points)
            points << QPointF(p.x, p.y);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(points);
    } else if (const auto *box = std::get_if<SceneBox>(&item.shape)) {
        const QRectF rect(box->rect.x, box->rect.y, box->rect.width, box->rect.height);
        if (box->filled)
            painter.fillRect(rect, qcolour(box->fill));
        if (box->strokeWidth > 0) {
            painter.setPen(QPen(qcolour(box->stroke), box->strokeWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
    } else if (const auto *dot = std::get_if<SceneDot>(&item.shape)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(qcolour(dot->colour));
        painter.drawEllipse(QPointF(dot->centre.x, dot->centre.y), dot->radius, dot->radius);
        painter.setBrush(Qt::NoBrush);
    } else if (const auto *text = std::get_if<SceneText>(&item.shape)) {
        const QFont font = chartFont(text->size, text->bold);
        const QString content = qtext(text->text);
        const double width = QFontMetricsF(font).horizontalAdvance(content);
        const double before = text->anchor == SceneAnchor::Start    ? 0
                              : text->anchor == SceneAnchor::Middle ? width / 2
                                                                    : width;
        painter.setFont(font);
        painter.setPen(qcolour(text->colour));
        if (text->angle == 0) {
            painter.drawText(QPointF(text->at.x - before, text->at.y), content);
        } else {
            painter.save();
            painter.translate(text->at.x, text->at.y);
            painter.rotate(text->angle);
            painter.drawText(QPointF(-before, 0), content);
            painter.restore();
        }
    }
}

} // namespace

QColor ChartRowColor(std::size_t i) {
    const ChartColours colours;
    return qcolour(colours.rows[i % colours.rows.size()]);
}

QColor ChartRowColor(const Chart &chart, std::size_t i) {
    return qcolour(ChartRowColour(chart, i));
}

Num ChartPlot::tenthsAt(const QPointF &p) const {
    return static_cast<Num>((p.x() - area.left()) / area.width()) * topTenths;
}

Num ChartPlot::rpmAt(const QPointF &p) const {
    return static_cast<Num>((area.bottom() - p.y()) / area.height()) * topRpm;
}

const ChartLine *ChartPlot::nearestLine(const QPointF &p, double reach) const {
    const ChartLine *nearest = nullptr;
    double best = reach * reach;
    for (const ChartLine &line : lines) {
        for (qsizetype i = 0; i + 1 < line.points.size(); ++i) {
            // The squared distance from p to the segment.
            const QPointF a = line.points[i], b = line.points[i + 1];
            const QPointF ab = b - a;
            const double length = QPointF::dotProduct(ab, ab);
            const double t =
                length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
            const QPointF d = p - (a + t * ab);
            const double distance = QPointF::dotProduct(d, d);
            if (distance < best || (distance == best && nearest && nearest->tyreB && !line.tyreB)) {
                best = distance;
                nearest = &line;
            }
        }
    }
    return nearest;
}

void PaintScene(QPainter &painter, const QRectF &rect, const ChartScene &scene) {
    painter.save();
    painter.fillRect(rect, qcolour(scene.background));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(scene.scale(), scene.scale());
    const QRectF area(scene.area.x, scene.area.y, scene.area.width, scene.area.height);
    bool clipped = false;
    for (const SceneItem &item : scene.items) {
        if (item.clipped != clipped) {
            painter.setClipRect(area, item.clipped ? Qt::ReplaceClip : Qt::NoClip);
            clipped = item.clipped;
        }
        paintItem(painter, item);
    }
    painter.restore();
}

ChartPlot PaintChart(QPainter &painter, const QRect &rect, const Chart &chart,
                     const QString &message) {
    const ChartScene scene = LayOutChart(chart, rect.width(), rect.height(), message.toStdString());
    PaintScene(painter, QRectF(rect), scene);
    // The scene's places in the painter's coordinates.
    const double s = scene.scale();
    const auto point = [&](const ScenePoint &p) {
        return QPointF(rect.left() + p.x * s, rect.top() + p.y * s);
    };
    const auto box = [&](const SceneRect &r) {
        return QRectF(point({r.x, r.y}), QSizeF(r.width * s, r.height * s));
    };
    ChartPlot plot;
    if (chart.rows.empty())
        return plot;
    plot.area = box(scene.area);
    plot.topTenths = scene.topTenths;
    plot.topRpm = scene.topRpm;
    plot.legend = box(scene.legend);
    for (const SceneRect &label : scene.labels)
        plot.labels.push_back(box(label));
    for (const SceneLabel &label : scene.hidden)
        plot.hidden.push_back({point(label.anchor), qtext(label.text), qcolour(label.colour)});
    plot.table = scene.table;
    for (const SceneCutName &name : scene.cutNames)
        plot.cutNames.push_back({box(name.cell), qtext(name.text)});
    for (const SceneLine &line : scene.lines) {
        QPolygonF points;
        for (const ScenePoint &p : line.points)
            points << point(p);
        plot.lines.push_back({line.row, line.gear, line.tyreB, points});
    }
    return plot;
}

QImage ChartImage(const Chart &chart, const QSize &size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintChart(painter, image.rect(), chart, QStringLiteral("No rows to chart."));
    return image;
}

} // namespace drivolan::ui
