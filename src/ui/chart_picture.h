// The picture of the gear chart: the core's scene of it (core/chart_scene.h),
// laid out once for every front end, painted with QPainter alone (QtGui, no
// widgets), so that the window and drivolan-cli's PNG draw the same picture
// as the page's and drivolan-cli's SVG. ChartPlot keeps, in the painter's
// coordinates, what the pointer needs: the plot and what it spans, the lines,
// the labels left out and the names the table cut short.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include "core/chart.h"
#include "core/chart_scene.h"

class QPainter;

namespace drivolan::ui {

// The colour of the i-th charted row.
QColor ChartRowColor(std::size_t i);
// The colour of the i-th row of a chart: the row's own (ChartRow::colour), else its place.
QColor ChartRowColor(const Chart &chart, std::size_t i);

// A label that did not fit: shown when the pointer comes near its anchor.
struct ChartLabel {
    QPointF anchor;
    QString text;
    QColor color;
};

// A gear's line as drawn: of which charted row, which gear and which tyre.
struct ChartLine {
    std::size_t row = 0;
    int gear = 0;
    bool tyreB = false;
    QPolygonF points;
};

// A name that the table under the plot cut short: its cell and the whole name.
struct ChartCutName {
    QRectF cell;
    QString text;
};

// Where the plot lies and what it spans, to map a point back to figures.
struct ChartPlot {
    QRectF area;                    // the plot's rectangle, empty when nothing is plotted
    Num topTenths = 0;              // road speed at the right edge, in tenths of a km/h
    int topRpm = 0;                 // engine speed at the top edge
    QRectF legend;                  // the legend's lines
    std::vector<QRectF> labels;     // the labels drawn in the plot
    std::vector<ChartLabel> hidden; // the labels left out
    bool table = false;             // the table under the plot is drawn
    // The names the table cut short: the middle of each cell, the whole name.
    std::vector<ChartCutName> cutNames;
    std::vector<ChartLine> lines; // the gear lines, as drawn
    bool contains(const QPointF &p) const { return !area.isEmpty() && area.contains(p); }
    Num tenthsAt(const QPointF &p) const;
    Num rpmAt(const QPointF &p) const;
    // The line nearest to `p` within `reach` pixels; tyre A's before tyre B's
    // at equal distance. Null when none is that near.
    const ChartLine *nearestLine(const QPointF &p, double reach) const;
};

// Paints a scene into `rect`, scaled to fit it when the scene was laid out
// larger.
void PaintScene(QPainter &painter, const QRectF &rect, const ChartScene &scene);

// Lays the chart out at the size of `rect` and paints it there; `message` is
// shown instead when the chart has no rows. Returns the plot's place.
ChartPlot PaintChart(QPainter &painter, const QRect &rect, const Chart &chart,
                     const QString &message);

// The chart as a picture of the given size on white.
QImage ChartImage(const Chart &chart, const QSize &size);

} // namespace drivolan::ui
