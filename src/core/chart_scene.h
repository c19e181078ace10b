// The gear chart laid out once for every front end: a list of drawing
// primitives in pixels (lines, boxes, dots, texts) that the window paints
// with QPainter and the page and drivolan-cli write as SVG.
//
// Engine speed runs up, road speed to the right, solid for tyre A and dashed
// for tyre B, in one colour per charted row. As a shift plot each gear runs
// from the engine speed after the upshift into it up to the `rpm` value, so
// that a row reads as one sawtooth; else each gear is a line from standstill
// to the top engine speed. At each upshift a dotted drop falls to the engine
// speed in the next gear, labelled with it where the label fits without
// covering another; the others are listed for the pointer to show. The legend
// wraps onto as many lines as it needs. Below the plot, where there is room, a
// table gives per row the spread of the ratios, the top-gear engine speed at
// four cruising speeds and the rpm after each upshift.
//
// Text widths come from a fixed table of the advances of Liberation Sans (the
// font every front end asks for), so that the layout is the same everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/chart.h"

namespace drivolan {

struct SceneColour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const SceneColour &, const SceneColour &) = default;
};

struct ScenePoint {
    double x = 0, y = 0;
};

struct SceneRect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(const SceneRect &other) const;
    bool intersects(const SceneRect &other) const;
};

// A line through two or more points, with flat ends and round joins. The
// dash pattern gives the lengths of the dashes and gaps in pixels; empty for
// a solid line.
struct ScenePolyline {
    std::vector<ScenePoint> points;
    SceneColour colour;
    double width = 1;
    std::vector<double> dashes;
};

// A rectangle, filled and/or outlined.
struct SceneBox {
    SceneRect rect;
    bool filled = false;
    SceneColour fill;
    double strokeWidth = 0; // 0: no outline
    SceneColour stroke;
};

// A filled circle.
struct SceneDot {
    ScenePoint centre;
    double radius = 0;
    SceneColour colour;
};

enum class SceneAnchor { Start, Middle, End };

// One line of text in Liberation Sans; `at` lies on its baseline, at its
// start, middle or end. `angle` turns it about `at`, in degrees clockwise.
struct SceneText {
    ScenePoint at;
    std::string text; // UTF-8
    SceneAnchor anchor = SceneAnchor::Start;
    double size = 11; // pixels
    bool bold = false;
    SceneColour colour;
    double angle = 0;
};

struct SceneItem {
    std::variant<ScenePolyline, SceneBox, SceneDot, SceneText> shape;
    bool clipped = false; // cut to the plot's area
    // What the item shows, for a reader of the SVG (its class): "gear-line
    // tyre-a", "gear-line tyre-b" or "drop"; empty for the rest.
    std::string name;
};

// The colours of the chart.
struct ChartColours {
    SceneColour background{255, 255, 255};
    SceneColour text{0x44, 0x44, 0x44}; // axes, their titles, the table's title
    SceneColour strong{0, 0, 0};        // the chart's title, the table's figures
    SceneColour gridLine{0xe4, 0xe4, 0xe4};
    SceneColour frame{0xb0, 0xb0, 0xb0};
    SceneColour rpmLine{0x90, 0x90, 0x90};
    SceneColour labelPatch{255, 255, 255, 220}; // under a label in the plot
    SceneColour tableHeader{0xee, 0xf2, 0xf7};
    SceneColour tableStripe{0xf7, 0xf7, 0xf7};
    // One colour per charted row.
    std::array<SceneColour, kChartMaxRows> rows{{{0x1f, 0x77, 0xb4},
                                                 {0xd6, 0x27, 0x28},
                                                 {0x2c, 0xa0, 0x2c},
                                                 {0xff, 0x7f, 0x0e},
                                                 {0x94, 0x67, 0xbd},
                                                 {0x8c, 0x56, 0x4b},
                                                 {0xe3, 0x77, 0xc2},
                                                 {0x17, 0xbe, 0xcf}}};
};

// The colour of the i-th row of a chart: the row's own (ChartRow::colour),
// else its place.
SceneColour ChartRowColour(const Chart &chart, std::size_t i, const ChartColours &colours = {});

// A label that did not fit: for the pointer to show near its anchor.
struct SceneLabel {
    ScenePoint anchor;
    std::string text;
    SceneColour colour;
};

// A gear's line as drawn: of which charted row, which gear and which tyre.
struct SceneLine {
    std::size_t row = 0;
    int gear = 0;
    bool tyreB = false;
    std::vector<ScenePoint> points;
};

// A name that the table cut short: its cell and the whole name.
struct SceneCutName {
    SceneRect cell;
    std::string text;
};

// The chart laid out for a picture of width x height pixels. Its coordinates
// run over viewWidth x viewHeight: the same size, or a larger one of the same
// shape when the table needs more room across, which the painters scale down
// to the picture's size.
struct ChartScene {
    double width = 0, height = 0;
    double viewWidth = 0, viewHeight = 0;
    double scale() const { return viewWidth > 0 ? width / viewWidth : 1; }
    SceneColour background;
    std::vector<SceneItem> items; // in painting order
    // What the pointer needs: the plot's rectangle (empty when nothing is
    // plotted) and what it spans.
    SceneRect area;
    Num topTenths = 0;              // road speed at the right edge, in tenths of a km/h
    int topRpm = 0;                 // engine speed at the top edge
    SceneRect legend;               // the title's and the legend's lines
    std::vector<SceneRect> labels;  // the labels placed in the plot
    std::vector<SceneLabel> hidden; // the labels left out
    bool table = false;             // the table under the plot is drawn
    std::vector<SceneCutName> cutNames;
    std::vector<SceneLine> lines;
};

// The size of the chart's picture that drivolan-cli writes.
inline constexpr double kChartPictureWidth = 1100;
inline constexpr double kChartPictureHeight = 640;

// Lays the chart out in a picture of width x height pixels; `message` is
// shown instead when the chart has no rows.
ChartScene LayOutChart(const Chart &chart, double width, double height, const std::string &message,
                       const ChartColours &colours = {});

// The advance of `text` (UTF-8) in Liberation Sans of `size` pixels, as the
// layout reckons it.
double SceneTextWidth(std::string_view text, double size, bool bold = false);

// The scene as a standalone SVG document of the picture's size, the scene's
// own coordinates in its viewBox, with `title` as its accessible name.
std::string ChartSvg(const ChartScene &scene, const std::string &title = "Gear chart");

} // namespace drivolan
