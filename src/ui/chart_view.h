// The gear chart on its page: the chart picture at the widget's size, and the
// road speed and engine speed under the mouse pointer, with the gearbox and
// gear of the line nearest to it. The picture is drawn once per chart and
// size; a pointer move draws only the readout over it.
#pragma once

#include <optional>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "ui/chart_picture.h"

namespace drivolan::ui {

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);

    // Shows a chart, or `message` when it has no rows.
    void setChart(Chart chart, const QString &message);
    const Chart &chart() const { return chart_; }
    // Where the last paint put the plot and its labels.
    const ChartPlot &plot() const { return plot_; }
    // The picture as shown, without the pointer's figures.
    QImage image() const;
    // What the readout says with the pointer at `at`: the gearbox, gear and
    // tyre of the nearest line, if one is near, then road and engine speed.
    QString readoutAt(const QPointF &at) const;
    // How many times the chart itself has been drawn on screen.
    int chartPaints() const { return chartPaints_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The whole name of a gearbox the table cut short.
    bool event(QEvent *event) override;

private:
    Chart chart_;
    QString message_;
    ChartPlot plot_;
    std::optional<QPointF> pointer_;
    QPixmap picture_; // the chart as last drawn; null when the chart changed
    int chartPaints_ = 0;
};

} // namespace drivolan::ui
