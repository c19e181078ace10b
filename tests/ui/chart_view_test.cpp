// The chart on screen: a pointer move draws only the readout over the chart
// drawn once, and the readout names the gearbox, gear and tyre of the line
// nearest to the pointer.
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "ui/chart_view.h"

namespace drivolan::ui {
namespace {

void movePointer(ChartView &view, const QPointF &at) {
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    view.grab();
}

const ChartLine &lineOf(const ChartPlot &plot, int gear, bool tyreB) {
    for (const ChartLine &line : plot.lines)
        if (line.gear == gear && line.tyreB == tyreB)
            return line;
    throw std::logic_error("no such line");
}

TEST(ChartViewTest, PointerMovesDrawTheReadoutOverTheChartDrawnOnce) {
    ChartView view;
    view.resize(800, 500);
    view.setChart(ThreeGearChart(), QString());
    view.grab();
    const int drawn = view.chartPaints();
    ASSERT_EQ(drawn, 1);
    const ChartPlot &plot = view.plot();
    ASSERT_EQ(plot.lines.size(), 6U); // three gears, two tyres

    const ChartLine &third = lineOf(plot, 3, false);
    const QPointF middle = (third.points.first() + third.points.last()) / 2;
    for (const QPointF offset : {QPointF(0, 0), QPointF(3, 0), QPointF(-4, 2)})
        movePointer(view, middle + offset);
    EXPECT_EQ(view.chartPaints(), drawn);
    EXPECT_TRUE(view.readoutAt(middle).startsWith("JB3 010, 3rd gear, tyre A   "))
        << view.readoutAt(middle).toStdString();
    const ChartLine &firstB = lineOf(plot, 1, true);
    const QPointF onFirstB = (firstB.points.first() + firstB.points.last()) / 2;
    EXPECT_TRUE(view.readoutAt(onFirstB).startsWith("JB3 010, 1st gear, tyre B   "))
        << view.readoutAt(onFirstB).toStdString();
    // Far from every line: the figures alone.
    const QPointF empty = plot.area.topLeft() + QPointF(5, 5);
    EXPECT_TRUE(view.readoutAt(empty).endsWith(" rpm"));
    EXPECT_FALSE(view.readoutAt(empty).contains(QStringLiteral("gear")));

    // A new size or a new chart is drawn again, once.
    view.resize(600, 400);
    view.grab();
    EXPECT_EQ(view.chartPaints(), drawn + 1);
    view.setChart(ThreeGearChart(), QString());
    view.grab();
    movePointer(view, middle);
    EXPECT_EQ(view.chartPaints(), drawn + 2);
}

// The table under the plot widens its index column for a long own name, up
// to a point; a name longer still is cut with "..." and shown whole in the
// tooltip of its cell.
TEST(ChartViewTest, LongNamesInTheTableAreCutWithTheirWholeNameAsTooltip) {
    Chart chart = ThreeGearChart();
    AddChartRow(chart, "Mine", 2, {{1, 14}, {2, 8}, {3, 5}});
    const std::string longName = "Extreme 20 teeth close-ratio rally set";
    AddChartRow(chart, longName, 2, {{1, 16}, {2, 9}, {3, 6}});
    ChartView view;
    view.resize(1000, 700);
    view.setChart(chart, QString());
    view.grab();
    const ChartPlot &plot = view.plot();
    ASSERT_TRUE(plot.table);
    ASSERT_EQ(plot.cutNames.size(), 1U);
    EXPECT_EQ(plot.cutNames[0].text.toStdString(), longName);
    const QPoint inCell = plot.cutNames[0].cell.center().toPoint();
    QHelpEvent help(QEvent::ToolTip, inCell, view.mapToGlobal(inCell));
    EXPECT_TRUE(QApplication::sendEvent(&view, &help));
    EXPECT_EQ(QToolTip::text().toStdString(), longName);
}

} // namespace
} // namespace drivolan::ui
