// The gear chart on its page: the chart picture at the widget's size, and the
// road speed and engine speed under the mouse pointer.
#pragma once

#include <optional>

#include <QImage>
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Chart chart_;
    QString message_;
    ChartPlot plot_;
    std::optional<QPointF> pointer_;
};

} // namespace drivolan::ui
