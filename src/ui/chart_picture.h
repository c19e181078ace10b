// The picture of the gear chart, drawn with QPainter alone (QtGui, no
// widgets), so that the window and drivolan-cli draw the same picture.
//
// Engine speed runs up, road speed to the right, solid for tyre A and dashed
// for tyre B, in one colour per charted row. As a shift plot each gear runs
// from the engine speed after the upshift into it up to the `rpm` value, so
// that a row reads as one sawtooth; else each gear is a line from standstill
// to the top engine speed. At each upshift a dotted drop falls to the engine
// speed in the next gear, labelled with it where the label fits without
// covering another; the others are shown when the pointer comes near.
// The legend wraps onto as many lines as it needs. Below the plot, where there
// is room, a table gives per row the spread of the ratios, the top-gear engine
// speed at four cruising speeds and the rpm after each upshift.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include "core/chart.h"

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

// Draws the chart into `rect`; `message` is shown instead when the chart has
// no rows. Returns the plot's place.
ChartPlot PaintChart(QPainter &painter, const QRect &rect, const Chart &chart,
                     const QString &message);

// The chart as a picture of the given size on white.
QImage ChartImage(const Chart &chart, const QSize &size);

} // namespace drivolan::ui
