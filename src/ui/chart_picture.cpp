#include "ui/chart_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace drivolan::ui {
namespace {

constexpr std::array<QRgb, kChartMaxRows> kRowColors = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e,
                                                        0x9467bd, 0x8c564b, 0xe377c2, 0x17becf};
const QColor kAxisText(0x44, 0x44, 0x44);
const QColor kGridLine(0xe4, 0xe4, 0xe4);
const QColor kFrame(0xb0, 0xb0, 0xb0);

QFont chartFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString qtext(const std::string &text) {
    return QString::fromStdString(text);
}

// A step of 1, 2 or 5 times a power of ten that divides `top` into at most ten parts.
double tickStep(double top) {
    double step = 1;
    while (top / step > 10) {
        for (const double factor : {2.0, 2.5, 2.0}) {
            step *= factor;
            if (top / step <= 10)
                break;
        }
    }
    return step;
}

QPen linePen(const QColor &color, double width, Qt::PenStyle style) {
    QPen pen(color, width, style, Qt::FlatCap, Qt::RoundJoin);
    if (style == Qt::DashLine)
        pen.setDashPattern({5, 3});
    else if (style == Qt::DotLine)
        pen.setDashPattern({1, 2.5});
    return pen;
}

// The sample of a short line in the given style, as in the legend.
void drawSample(QPainter &painter, const QPointF &left, double length, const QPen &pen) {
    painter.setPen(pen);
    painter.drawLine(left, left + QPointF(length, 0));
}

// A label on a white patch, readable over the lines.
void haloText(QPainter &painter, const QPointF &baseline, const QString &text) {
    const QFontMetricsF metrics(painter.font());
    const QRectF box(baseline.x() - 1, baseline.y() - metrics.ascent(),
                     metrics.horizontalAdvance(text) + 2, metrics.height());
    painter.fillRect(box, QColor(255, 255, 255, 220));
    painter.drawText(baseline, text);
}

struct Table {
    QStringList headers;
    std::vector<int> widths;
    int shifts = 0;
};

Table tableLayout(const Chart &chart) {
    Table table;
    table.headers << QStringLiteral("Index") << QStringLiteral("Spread");
    table.widths = {84, 52};
    for (const ChartCruise &cruise : chart.rows.front().cruise) {
        table.headers << qtext(cruise.speed);
        table.widths.push_back(88);
    }
    for (const ChartRow &row : chart.rows)
        table.shifts = std::max(table.shifts, static_cast<int>(row.upshifts.size()));
    for (int k = 1; k <= table.shifts; ++k) {
        table.headers << QStringLiteral("%1 \u2192 %2").arg(k).arg(k + 1);
        table.widths.push_back(56);
    }
    return table;
}

constexpr int kTableLine = 18;

int tableHeight(const Chart &chart) {
    return 22 + kTableLine * static_cast<int>(chart.rows.size() + 1) + 6;
}

void paintTable(QPainter &painter, const QRect &rect, const Chart &chart) {
    const Table table = tableLayout(chart);
    painter.setFont(chartFont(11));
    painter.setPen(kAxisText);
    const QString rpm = chart.rpmText.empty() ? QStringLiteral("0") : qtext(chart.rpmText);
    painter.drawText(QRect(rect.left(), rect.top(), rect.width(), 18),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Top-gear engine speed at cruising speed (rpm, tyre A / tyre "
                                    "B)   \u2022   engine speed after each upshift from %1 rpm")
                         .arg(rpm));
    int top = rect.top() + 22;
    int x = rect.left();
    painter.fillRect(QRect(rect.left(), top, rect.width(), kTableLine), QColor(0xee, 0xf2, 0xf7));
    painter.setFont(chartFont(11, true));
    painter.setPen(Qt::black);
    for (qsizetype c = 0; c < table.headers.size(); ++c) {
        const int width = table.widths[static_cast<std::size_t>(c)];
        painter.drawText(QRect(x + 4, top, width - 8, kTableLine),
                         (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         table.headers[c]);
        x += width;
    }
    painter.setFont(chartFont(11));
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        const ChartRow &row = chart.rows[i];
        top += kTableLine;
        if (i % 2 == 1)
            painter.fillRect(QRect(rect.left(), top, rect.width(), kTableLine),
                             QColor(0xf7, 0xf7, 0xf7));
        x = rect.left();
        drawSample(painter, QPointF(x + 4, top + kTableLine / 2.0), 14,
                   linePen(ChartRowColor(i), 2.5, Qt::SolidLine));
        QStringList cells{qtext(row.index).trimmed(), qtext(row.spreadText)};
        for (const ChartCruise &cruise : row.cruise)
            cells << (cruise.rpmA == cruise.rpmB
                          ? QString::number(cruise.rpmA)
                          : QStringLiteral("%1 / %2").arg(cruise.rpmA).arg(cruise.rpmB));
        for (const ChartUpshift &shift : row.upshifts)
            cells << QString::number(shift.rpm);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const int width = table.widths[static_cast<std::size_t>(c)];
            painter.setPen(c == 0 ? ChartRowColor(i) : QColor(Qt::black));
            const QRect cell = c == 0 ? QRect(x + 22, top, width - 22, kTableLine)
                                      : QRect(x + 4, top, width - 8, kTableLine);
            painter.drawText(cell, (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             cells[c]);
            x += width;
        }
    }
    painter.setPen(kFrame);
    painter.drawLine(rect.left(), top + kTableLine, x, top + kTableLine);
}

} // namespace

QColor ChartRowColor(std::size_t i) {
    return QColor::fromRgb(kRowColors[i % kRowColors.size()]);
}

Num ChartPlot::tenthsAt(const QPointF &p) const {
    return static_cast<Num>((p.x() - area.left()) / area.width()) * topTenths;
}

Num ChartPlot::rpmAt(const QPointF &p) const {
    return static_cast<Num>((area.bottom() - p.y()) / area.height()) * topRpm;
}

ChartPlot PaintChart(QPainter &painter, const QRect &rect, const Chart &chart,
                     const QString &message) {
    painter.save();
    painter.fillRect(rect, Qt::white);
    ChartPlot plot;
    if (chart.rows.empty()) {
        painter.setFont(chartFont(13));
        painter.setPen(kAxisText);
        painter.drawText(rect.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                         message);
        painter.restore();
        return plot;
    }
    painter.setRenderHint(QPainter::Antialiasing);

    const int tableTop = rect.bottom() - tableHeight(chart);
    plot.area = QRectF(rect.left() + 58, rect.top() + 34, rect.width() - 58 - 20,
                       tableTop - rect.top() - 34 - 44);
    const QRectF &area = plot.area;
    plot.topRpm = chart.topRpm;

    // The road speed at the right edge: a round number of the unit above the
    // fastest line.
    const Num perUnit = TenthsPerUnit(chart.unit);
    std::int64_t fastest = 0;
    for (const ChartRow &row : chart.rows)
        for (const ChartGear &gear : row.gears)
            fastest = std::max({fastest, gear.points.back().tenthsA, gear.points.back().tenthsB});
    const double inUnit = std::max(1.0, static_cast<double>(fastest / perUnit));
    const double step = tickStep(inUnit);
    const double topInUnit = std::ceil(inUnit / step) * step;
    plot.topTenths = static_cast<Num>(topInUnit) * perUnit;

    const auto px = [&](Num tenths) {
        return area.left() + static_cast<double>(tenths / plot.topTenths) * area.width();
    };
    const auto py = [&](Num rpm) {
        return area.bottom() - static_cast<double>(rpm / plot.topRpm) * area.height();
    };

    // Title and legend.
    painter.setFont(chartFont(12, true));
    painter.setPen(Qt::black);
    const QString title = QStringLiteral("Engine speed against road speed");
    painter.drawText(QPointF(rect.left() + 10, rect.top() + 18), title);
    painter.setFont(chartFont(11));
    double x = rect.left() + 10 + QFontMetrics(chartFont(12, true)).horizontalAdvance(title) + 24;
    const QFontMetrics metrics(chartFont(11));
    const auto legend = [&](const QPen &pen, const QString &text, const QColor &color) {
        drawSample(painter, QPointF(x, rect.top() + 14), 22, pen);
        painter.setPen(color);
        painter.drawText(QPointF(x + 27, rect.top() + 18), text);
        x += 27 + metrics.horizontalAdvance(text) + 16;
    };
    for (std::size_t i = 0; i < chart.rows.size(); ++i)
        legend(linePen(ChartRowColor(i), 2.5, Qt::SolidLine), qtext(chart.rows[i].index).trimmed(),
               ChartRowColor(i));
    legend(linePen(Qt::black, 1.5, Qt::SolidLine),
           QStringLiteral("tyre A %1").arg(qtext(chart.tyreA)), kAxisText);
    legend(linePen(Qt::black, 1.5, Qt::DashLine),
           QStringLiteral("tyre B %1").arg(qtext(chart.tyreB)), kAxisText);

    // Grid and axes.
    painter.setFont(chartFont(11));
    for (int rpm = 0; rpm <= plot.topRpm; rpm += 1000) {
        const double y = std::round(py(rpm)) + 0.5;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(kAxisText);
        painter.drawText(QRectF(rect.left(), y - 8, area.left() - rect.left() - 6, 16),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(rpm));
    }
    for (double v = 0; v <= topInUnit + step / 2; v += step) {
        const double xv = std::round(px(static_cast<Num>(v) * perUnit)) + 0.5;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(xv, area.top()), QPointF(xv, area.bottom()));
        painter.setPen(kAxisText);
        painter.drawText(QRectF(xv - 30, area.bottom() + 4, 60, 16), Qt::AlignCenter,
                         QString::number(v));
    }
    painter.setPen(QPen(kFrame, 1));
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(kAxisText);
    painter.drawText(QRectF(area.left(), area.bottom() + 20, area.width(), 18), Qt::AlignCenter,
                     QStringLiteral("road speed (%1)").arg(qtext(chart.unitName)));
    painter.save();
    painter.translate(rect.left() + 12, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-80, -10, 160, 20), Qt::AlignCenter,
                     QStringLiteral("engine speed (rpm)"));
    painter.restore();

    painter.save();
    painter.setClipRect(area);
    // The engine speed of the `rpm` box.
    if (chart.rpm > 0 && chart.rpm <= plot.topRpm) {
        painter.setPen(linePen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
        painter.drawLine(QPointF(area.left(), py(chart.rpm)), QPointF(area.right(), py(chart.rpm)));
        painter.setPen(kAxisText);
        painter.drawText(QRectF(area.right() - 206, py(chart.rpm) - 17, 200, 15),
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1 rpm").arg(qtext(chart.rpmText)));
    } else if (chart.rpmAboveTop) {
        painter.setPen(kAxisText);
        // At the bottom right, where no line runs.
        painter.drawText(QRectF(area.right() - 406, area.bottom() - 19, 400, 15),
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1 rpm lies above the chart").arg(qtext(chart.rpmText)));
    }
    // Lines, tyre B first so that tyre A lies on top.
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        const QColor color = ChartRowColor(i);
        for (const bool tyreB : {true, false}) {
            painter.setPen(tyreB ? linePen(color, 1.5, Qt::DashLine)
                                 : linePen(color, 2.2, Qt::SolidLine));
            for (const ChartGear &gear : chart.rows[i].gears) {
                QPolygonF line;
                for (const ChartPoint &p : gear.points)
                    line << QPointF(px(static_cast<Num>(tyreB ? p.tenthsB : p.tenthsA)), py(p.rpm));
                painter.drawPolyline(line);
            }
        }
        // The gear numbers at the top of the tyre A lines.
        painter.setFont(chartFont(11, true));
        painter.setPen(color);
        for (const ChartGear &gear : chart.rows[i].gears) {
            const ChartPoint &end = gear.points.back();
            const double xe = px(static_cast<Num>(end.tenthsA) * plot.topRpm / end.rpm);
            haloText(painter, QPointF(xe + 4, area.top() + 13 + 13 * static_cast<double>(i)),
                     QString::number(gear.gear));
        }
    }
    // The drops at each upshift, labelled with the engine speed after it.
    if (chart.rpm > 0 && chart.rpm <= plot.topRpm) {
        painter.setFont(chartFont(10));
        const QFontMetrics labels(chartFont(10));
        for (std::size_t i = 0; i < chart.rows.size(); ++i) {
            const QColor color = ChartRowColor(i);
            for (const ChartUpshift &shift : chart.rows[i].upshifts) {
                const double xs = px(static_cast<Num>(shift.at.tenthsA));
                const QPointF from(xs, py(chart.rpm));
                const QPointF to(xs, py(static_cast<Num>(shift.rpm)));
                painter.setPen(linePen(color, 1.6, Qt::DotLine));
                painter.drawLine(from, to);
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawEllipse(to, 2.5, 2.5);
                painter.setBrush(Qt::NoBrush);
                painter.setPen(color);
                // Labels of several rows stack below the drops' ends.
                const QString label = QString::number(shift.rpm);
                haloText(painter,
                         QPointF(xs - labels.horizontalAdvance(label) / 2.0,
                                 to.y() + 14 + 11 * static_cast<double>(i)),
                         label);
            }
        }
    }
    painter.restore();

    paintTable(painter, QRect(rect.left() + 10, tableTop, rect.width() - 20, tableHeight(chart)),
               chart);
    painter.restore();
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
