#include "ui/chart_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

struct Table {
    QStringList headers;
    std::vector<int> widths;
    int shifts = 0;
};

// The index column: the sample line, then the name, as wide as the longest
// name up to kWidestName; a longer one is cut with "..." (its whole name is
// the tooltip in the window).
constexpr int kNameLeft = 22;
constexpr int kWidestName = 180;

Table tableLayout(const Chart &chart) {
    Table table;
    table.headers << QStringLiteral("Index") << QStringLiteral("Spread");
    const QFontMetrics metrics(chartFont(11));
    int names = 84;
    for (const ChartRow &row : chart.rows)
        names =
            std::max(names, kNameLeft + 6 + metrics.horizontalAdvance(qtext(row.index).trimmed()));
    table.widths = {std::min(names, kWidestName), 52};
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

void paintTable(QPainter &painter, const QRect &rect, const Chart &chart,
                std::vector<ChartCutName> &cutNames) {
    const Table table = tableLayout(chart);
    painter.setFont(chartFont(11));
    painter.setPen(kAxisText);
    const QString rpm = chart.rpmText.empty() ? QStringLiteral("0") : qtext(chart.rpmText);
    // The engine speeds the user chose for some upshifts, gear by gear.
    QStringList chosen;
    for (std::size_t k = 0; k < chart.shiftRpmText.size(); ++k)
        if (!chart.shiftRpmText[k].empty())
            chosen << QStringLiteral("out of gear %1 at %2")
                          .arg(k + 1)
                          .arg(qtext(chart.shiftRpmText[k]));
    const QString shifts =
        chosen.isEmpty() ? QString() : QStringLiteral(", ") + chosen.join(QStringLiteral(", "));
    painter.drawText(QRect(rect.left(), rect.top(), rect.width(), 18),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Top-gear engine speed at cruising speed (rpm, tyre A / tyre "
                                    "B)   \u2022   engine speed after each upshift from %1 rpm%2")
                         .arg(rpm, shifts));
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
                   linePen(ChartRowColor(chart, i), 2.5, Qt::SolidLine));
        QStringList cells{qtext(row.index).trimmed(), qtext(row.spreadText)};
        for (const ChartCruise &cruise : row.cruise)
            cells << (cruise.rpmA == cruise.rpmB
                          ? QString::number(cruise.rpmA)
                          : QStringLiteral("%1 / %2").arg(cruise.rpmA).arg(cruise.rpmB));
        for (const ChartUpshift &shift : row.upshifts)
            cells << QString::number(shift.rpm);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const int width = table.widths[static_cast<std::size_t>(c)];
            painter.setPen(c == 0 ? ChartRowColor(chart, i) : QColor(Qt::black));
            const QRect cell = c == 0 ? QRect(x + kNameLeft, top, width - kNameLeft - 4, kTableLine)
                                      : QRect(x + 4, top, width - 8, kTableLine);
            QString text = cells[c];
            if (c == 0) {
                text = painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width());
                if (text != cells[c])
                    cutNames.push_back({QRectF(cell), cells[c]});
            }
            painter.drawText(cell, (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             text);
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

QColor ChartRowColor(const Chart &chart, std::size_t i) {
    const int own = chart.rows[i].colour;
    return ChartRowColor(own >= 0 ? static_cast<std::size_t>(own) : i);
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

namespace {

// Where gear k's line ends in the shift plot: at its upshift, or at the `rpm`
// value in the top gear.
const ChartPoint &shiftEnd(const ChartRow &row, std::size_t k) {
    return k < row.upshifts.size() ? row.upshifts[k].at : row.gears[k].atRpm;
}

// Labels placed in the plot so far; a new one goes where it overlaps none and
// stays inside the plot.
class LabelPlaces {
public:
    LabelPlaces(const QRectF &area, const QFontMetricsF &metrics)
        : area_(area), metrics_(metrics) {}
    void occupy(const QRectF &box) { boxes_.push_back(box); }
    // The first candidate box (its top-left corner relative to the anchor)
    // that fits, or nothing.
    std::optional<QRectF> place(const QPointF &anchor, const QString &text,
                                const std::vector<QPointF> &offsets) {
        const QSizeF size(metrics_.horizontalAdvance(text) + 2, metrics_.height());
        for (const QPointF &offset : offsets) {
            const QRectF box(anchor + offset, size);
            if (!area_.contains(box))
                continue;
            if (std::any_of(boxes_.begin(), boxes_.end(),
                            [&](const QRectF &other) { return other.intersects(box); }))
                continue;
            boxes_.push_back(box);
            return box;
        }
        return std::nullopt;
    }
    const std::vector<QRectF> &boxes() const { return boxes_; }
    QSizeF size(const QString &text) const {
        return {metrics_.horizontalAdvance(text) + 2, metrics_.height()};
    }

private:
    QRectF area_;
    QFontMetricsF metrics_;
    std::vector<QRectF> boxes_;
};

void drawLabel(QPainter &painter, const QRectF &box, const QString &text) {
    painter.fillRect(box, QColor(255, 255, 255, 220));
    painter.drawText(box, Qt::AlignCenter, text);
}

struct LegendItem {
    QPen pen;
    QString text;
    QColor color;
    bool title = false;
};

// Lays the legend out in lines that fit the width; draws it when `painter`
// is given. Returns the bottom of the last line.
double legendLayout(QPainter *painter, const QRect &rect, const std::vector<LegendItem> &items) {
    const QFontMetrics normal(chartFont(11));
    const QFontMetrics bold(chartFont(12, true));
    const double left = rect.left() + 10;
    const double right = rect.right() - 10;
    double x = left;
    double baseline = rect.top() + 18;
    constexpr double kLine = 19;
    for (const LegendItem &item : items) {
        const QFontMetrics &metrics = item.title ? bold : normal;
        const double sample = item.title ? 0 : 27;
        double width = sample + metrics.horizontalAdvance(item.text);
        QString text = item.text;
        if (x > left && x + width > right) {
            x = left;
            baseline += kLine;
        }
        if (x + width > right) {
            text = metrics.elidedText(item.text, Qt::ElideRight,
                                      std::max(10, static_cast<int>(right - x - sample)));
            width = sample + metrics.horizontalAdvance(text);
        }
        if (painter) {
            if (!item.title)
                drawSample(*painter, QPointF(x, baseline - 4), 22, item.pen);
            painter->setFont(item.title ? chartFont(12, true) : chartFont(11));
            painter->setPen(item.color);
            painter->drawText(QPointF(x + sample, baseline), text);
        }
        x += width + (item.title ? 24 : 16);
    }
    return baseline + 6;
}

} // namespace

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
    const bool shiftPlot = chart.shiftPlot && chart.rpm > 0 && !chart.rpmAboveTop;

    // Title and legend.
    std::vector<LegendItem> legend;
    legend.push_back({QPen(),
                      shiftPlot ? QStringLiteral("Engine speed through the gears")
                                : QStringLiteral("Engine speed against road speed"),
                      Qt::black, true});
    for (std::size_t i = 0; i < chart.rows.size(); ++i)
        legend.push_back({linePen(ChartRowColor(chart, i), 2.5, Qt::SolidLine),
                          qtext(chart.rows[i].index).trimmed(), ChartRowColor(chart, i)});
    legend.push_back({linePen(Qt::black, 1.5, Qt::SolidLine),
                      QStringLiteral("tyre A %1").arg(qtext(chart.tyreA)), kAxisText});
    legend.push_back({linePen(Qt::black, 1.5, Qt::DashLine),
                      QStringLiteral("tyre B %1").arg(qtext(chart.tyreB)), kAxisText});
    const double legendBottom = legendLayout(&painter, rect, legend);
    plot.legend = QRectF(rect.left(), rect.top(), rect.width(), legendBottom - rect.top());

    // The table below when the plot keeps a useful height beside it.
    const double plotTop = legendBottom + 12;
    int tableTop = rect.bottom() - tableHeight(chart);
    plot.table = tableTop - plotTop - 44 >= 110;
    if (!plot.table)
        tableTop = rect.bottom();
    plot.area = QRectF(rect.left() + 58, plotTop, std::max(1, rect.width() - 58 - 20),
                       std::max(1.0, tableTop - plotTop - 44));
    const QRectF &area = plot.area;

    // Engine speed at the top edge: the top of the rpm list, or a round
    // figure above the shift speed for the sawtooth.
    plot.topRpm = chart.topRpm;
    if (shiftPlot) {
        Num highest = chart.rpm;
        for (const Num shift : chart.shiftRpm)
            highest = std::max(highest, shift);
        plot.topRpm =
            static_cast<int>(std::ceil(static_cast<double>(highest) * 1.12 / 1000)) * 1000;
    }

    // The road speed at the right edge: a round number of the unit above the
    // fastest line.
    const Num perUnit = TenthsPerUnit(chart.unit);
    std::int64_t fastest = 0;
    for (const ChartRow &row : chart.rows)
        for (std::size_t k = 0; k < row.gears.size(); ++k) {
            const ChartPoint &end = shiftPlot ? shiftEnd(row, k) : row.gears[k].points.back();
            fastest = std::max({fastest, end.tenthsA, end.tenthsB});
        }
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

    // Grid and axes.
    painter.setFont(chartFont(11));
    const int rpmStep = plot.topRpm / 1000 > 12 ? 2000 : 1000;
    for (int rpm = 0; rpm <= plot.topRpm; rpm += rpmStep) {
        const double y = std::round(py(rpm)) + 0.5;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(kAxisText);
        painter.drawText(QRectF(rect.left(), y - 8, area.left() - rect.left() - 6, 16),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(rpm));
    }
    const double minTick =
        QFontMetrics(chartFont(11)).horizontalAdvance(QStringLiteral("0000")) + 8;
    const int every =
        std::max(1, static_cast<int>(std::ceil(minTick / (area.width() * step / topInUnit))));
    int tick = 0;
    for (double v = 0; v <= topInUnit + step / 2; v += step, ++tick) {
        const double xv = std::round(px(static_cast<Num>(v) * perUnit)) + 0.5;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(xv, area.top()), QPointF(xv, area.bottom()));
        if (tick % every != 0)
            continue;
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
    LabelPlaces places(area.adjusted(1, 1, -1, -1), QFontMetricsF(chartFont(10)));
    // The engine speed of the `rpm` box.
    if (chart.rpm > 0 && chart.rpm <= plot.topRpm) {
        painter.setPen(linePen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
        painter.drawLine(QPointF(area.left(), py(chart.rpm)), QPointF(area.right(), py(chart.rpm)));
        painter.setPen(kAxisText);
        painter.setFont(chartFont(11));
        const QString text = QStringLiteral("%1 rpm").arg(qtext(chart.rpmText));
        const double width = QFontMetricsF(chartFont(11)).horizontalAdvance(text);
        const QRectF box(area.right() - 6 - width, py(chart.rpm) - 17, width, 15);
        painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, text);
        places.occupy(box);
    } else if (chart.rpmAboveTop) {
        painter.setPen(kAxisText);
        painter.setFont(chartFont(11));
        // At the bottom right, where no line runs.
        const QRectF box(area.right() - 406, area.bottom() - 19, 400, 15);
        painter.drawText(box, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1 rpm lies above the chart").arg(qtext(chart.rpmText)));
        places.occupy(box);
    }
    // Lines, tyre B first so that tyre A lies on top.
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        const QColor color = ChartRowColor(chart, i);
        const ChartRow &row = chart.rows[i];
        for (const bool tyreB : {true, false}) {
            painter.setPen(tyreB ? linePen(color, 1.5, Qt::DashLine)
                                 : linePen(color, 2.2, Qt::SolidLine));
            for (std::size_t k = 0; k < row.gears.size(); ++k) {
                const ChartGear &gear = row.gears[k];
                QPolygonF line;
                if (shiftPlot) {
                    // From the road speed of the upshift into this gear at
                    // the engine speed after it,
                    const ChartPoint *from = k == 0 ? nullptr : &row.upshifts[k - 1].at;
                    const Num start =
                        from ? static_cast<Num>(tyreB ? from->tenthsB : from->tenthsA) : 0;
                    const Num startRpm = k == 0 ? 0 : static_cast<Num>(row.upshifts[k - 1].rpm);
                    // up to its own upshift (or the `rpm` value in the top gear).
                    const ChartPoint &end = shiftEnd(row, k);
                    line << QPointF(px(start), py(startRpm))
                         << QPointF(px(static_cast<Num>(tyreB ? end.tenthsB : end.tenthsA)),
                                    py(end.rpm));
                } else {
                    for (const ChartPoint &p : gear.points)
                        line << QPointF(px(static_cast<Num>(tyreB ? p.tenthsB : p.tenthsA)),
                                        py(p.rpm));
                }
                painter.drawPolyline(line);
                plot.lines.push_back({i, gear.gear, tyreB, line});
            }
        }
    }
    // The gear numbers: above the end of each tyre A line.
    painter.setFont(chartFont(10, true));
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        painter.setPen(ChartRowColor(chart, i));
        const ChartRow &row = chart.rows[i];
        for (std::size_t k = 0; k < row.gears.size(); ++k) {
            const ChartGear &gear = row.gears[k];
            QPointF end;
            if (shiftPlot) {
                const ChartPoint &at = shiftEnd(row, k);
                end = QPointF(px(static_cast<Num>(at.tenthsA)), py(at.rpm));
            } else {
                const ChartPoint &last = gear.points.back();
                end = QPointF(px(static_cast<Num>(last.tenthsA) * plot.topRpm / last.rpm),
                              area.top());
            }
            const QString text = QString::number(gear.gear);
            const double w = places.size(text).width();
            const double h = places.size(text).height();
            std::vector<QPointF> offsets;
            for (int up = 0; up < 10; ++up) {
                const double y = shiftPlot ? -h - 2 - up * h : 2 + up * h;
                offsets.push_back({2, y});
                offsets.push_back({-w - 2, y});
            }
            if (const auto box = places.place(end, text, offsets))
                drawLabel(painter, *box, text);
            else
                plot.hidden.push_back({end, text, ChartRowColor(chart, i)});
        }
    }
    // The drops at each upshift, labelled with the engine speed after it.
    if (chart.rpm > 0 && chart.rpm <= plot.topRpm) {
        painter.setFont(chartFont(10));
        for (std::size_t i = 0; i < chart.rows.size(); ++i) {
            const QColor color = ChartRowColor(chart, i);
            for (const ChartUpshift &shift : chart.rows[i].upshifts) {
                const double xs = px(static_cast<Num>(shift.at.tenthsA));
                const QPointF from(xs, py(shift.at.rpm));
                const QPointF to(xs, py(static_cast<Num>(shift.rpm)));
                painter.setPen(linePen(color, 1.6, Qt::DotLine));
                painter.drawLine(from, to);
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawEllipse(to, 2.5, 2.5);
                painter.setBrush(Qt::NoBrush);
            }
        }
        for (std::size_t i = 0; i < chart.rows.size(); ++i) {
            painter.setPen(ChartRowColor(chart, i));
            for (const ChartUpshift &shift : chart.rows[i].upshifts) {
                const QPointF to(px(static_cast<Num>(shift.at.tenthsA)),
                                 py(static_cast<Num>(shift.rpm)));
                const QString label = QString::number(shift.rpm);
                const QSizeF size = places.size(label);
                std::vector<QPointF> offsets;
                for (int away = 0; away < 4; ++away) {
                    const double gap = 4 + away * size.height();
                    offsets.push_back({-size.width() / 2, gap});
                    offsets.push_back({4, gap - 2});
                    offsets.push_back({-size.width() - 4, gap - 2});
                    offsets.push_back({4.0 + away * 6, -size.height() / 2});
                    offsets.push_back({-size.width() - 4 - away * 6, -size.height() / 2});
                }
                if (const auto box = places.place(to, label, offsets))
                    drawLabel(painter, *box, label);
                else
                    plot.hidden.push_back({to, label, ChartRowColor(chart, i)});
            }
        }
    }
    plot.labels = places.boxes();
    painter.restore();

    if (plot.table)
        paintTable(painter,
                   QRect(rect.left() + 10, tableTop, rect.width() - 20, tableHeight(chart)), chart,
                   plot.cutNames);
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
