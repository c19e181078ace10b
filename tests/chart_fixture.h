// A small chart for the tests of its drawing: three gears on tyres of 176 and
// 193 cm; at 6000 rpm third gear (5.5) makes 115.2 and 126.3 km/h.
#pragma once

#include "core/chart.h"

namespace drivolan {

inline Chart ThreeGearChart(bool shiftPlot = true, int unit = kKmh) {
    Chart chart;
    chart.unit = unit;
    chart.unitName = unit == kMph ? "mph" : "km/h";
    chart.rpm = 6000;
    chart.rpmText = "6000";
    chart.shiftPlot = shiftPlot;
    chart.circumferenceA = 176;
    chart.circumferenceB = 193;
    chart.tyreA = "195/50 R15";
    chart.tyreB = "205/55 R16";
    AddChartRow(chart, " JB3 010", 2, {{1, 15}, {2, 8}, {3, 5.5}});
    return chart;
}

} // namespace drivolan
