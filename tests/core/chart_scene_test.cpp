// The chart laid out once for every front end, and its SVG: a well-formed
// document with one line per gear and tyre, the expected axis ticks, texts
// that survive any character, and everything inside the picture.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>

#include "chart_fixture.h"
#include "core/chart_scene.h"

namespace drivolan {
namespace {

// A second row whose top gear (5) runs faster: 185.3 km/h at 8000 rpm on tyre B.
Chart twoRows(bool shiftPlot) {
    Chart chart = ThreeGearChart(shiftPlot);
    AddChartRow(chart, "JB1 023", 3, {{1, 14}, {2, 8}, {3, 5}});
    return chart;
}

// What an XML parser reads of the SVG.
struct Parsed {
    bool wellFormed = false;
    std::string error;
    std::map<std::string, std::string> root;                      // the <svg> element's attributes
    std::vector<std::map<std::string, std::string>> clippedLines; // polylines in the plot
    std::vector<std::string> texts;                               // every <text>'s content
};

Parsed parse(const std::string &svg) {
    struct State {
        Parsed parsed;
        int depth = 0;
        int clipDepth = -1; // the depth of the clipped group while inside it
        bool inText = false;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void *data, const XML_Char *name, const XML_Char **attributes) {
            auto &s = *static_cast<State *>(data);
            std::map<std::string, std::string> map;
            for (int k = 0; attributes[k]; k += 2)
                map[attributes[k]] = attributes[k + 1];
            const std::string element = name;
            if (element == "svg" && s.depth == 0)
                s.parsed.root = map;
            if (element == "g" && map.count("clip-path"))
                s.clipDepth = s.depth;
            if (element == "polyline" && s.clipDepth >= 0)
                s.parsed.clippedLines.push_back(map);
            if (element == "text") {
                s.inText = true;
                s.parsed.texts.emplace_back();
            }
            ++s.depth;
        },
        [](void *data, const XML_Char *name) {
            auto &s = *static_cast<State *>(data);
            --s.depth;
            if (s.depth == s.clipDepth)
                s.clipDepth = -1;
            if (std::string(name) == "text")
                s.inText = false;
        });
    XML_SetCharacterDataHandler(parser, [](void *data, const XML_Char *text, int length) {
        auto &s = *static_cast<State *>(data);
        if (s.inText)
            s.parsed.texts.back().append(text, static_cast<std::size_t>(length));
    });
    state.parsed.wellFormed =
        XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
    if (!state.parsed.wellFormed)
        state.parsed.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return state.parsed;
}

std::vector<std::string> texts(const ChartScene &scene,
                               const std::function<bool(const SceneText &)> &which) {
    std::vector<std::string> out;
    for (const SceneItem &item : scene.items)
        if (const auto *text = std::get_if<SceneText>(&item.shape); text && which(*text))
            out.push_back(text->text);
    return out;
}

std::vector<std::string> steps(int from, int to, int step) {
    std::vector<std::string> out;
    for (int v = from; v <= to; v += step)
        out.push_back(std::to_string(v));
    return out;
}

// The box of an item that is not cut to the plot; texts reckoned with the
// layout's own widths and the font's height.
SceneRect extent(const SceneItem &item) {
    if (const auto *line = std::get_if<ScenePolyline>(&item.shape)) {
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const ScenePoint &p : line->points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return {left, top, right - left, bottom - top};
    }
    if (const auto *box = std::get_if<SceneBox>(&item.shape))
        return box->rect;
    if (const auto *dot = std::get_if<SceneDot>(&item.shape))
        return {dot->centre.x - dot->radius, dot->centre.y - dot->radius, 2 * dot->radius,
                2 * dot->radius};
    const auto &text = std::get<SceneText>(item.shape);
    const double width = SceneTextWidth(text.text, text.size, text.bold);
    const double before = text.anchor == SceneAnchor::Start    ? 0
                          : text.anchor == SceneAnchor::Middle ? width / 2
                                                               : width;
    const double ascent = 0.905 * text.size, descent = 0.212 * text.size;
    if (text.angle == -90)
        return {text.at.x - ascent, text.at.y - width + before, ascent + descent, width};
    return {text.at.x - before, text.at.y - ascent, width, ascent + descent};
}

struct Case {
    std::string name;
    std::function<Chart()> chart;
    double width, height;
    std::vector<std::string> rpmTicks, speedTicks;
    bool table;  // there is room for the table under the plot
    bool scaled; // the table needs more room across than the picture has
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << c.name;
}

class ChartSceneTest : public testing::TestWithParam<Case> {};

TEST_P(ChartSceneTest, LaysOutAWellFormedPictureThatFits) {
    const Case &c = GetParam();
    const Chart chart = c.chart();
    const ChartScene scene = LayOutChart(chart, c.width, c.height, "No rows.");
    const std::string svg = ChartSvg(scene);
    const Parsed parsed = parse(svg);
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;

    // The picture's size as asked; a wider layout of the same shape only
    // when the table needs it.
    EXPECT_EQ(parsed.root.at("width"), std::to_string(static_cast<int>(c.width)));
    EXPECT_EQ(parsed.root.at("height"), std::to_string(static_cast<int>(c.height)));
    EXPECT_EQ(scene.viewWidth > c.width, c.scaled) << scene.viewWidth;
    EXPECT_NEAR(scene.viewHeight / scene.viewWidth, c.height / c.width, 1e-9);
    EXPECT_EQ(scene.table, c.table);

    // One line per gear and tyre in the plot: solid for A, dashed for B.
    std::size_t gears = 0;
    for (const ChartRow &row : chart.rows)
        gears += row.gears.size();
    EXPECT_EQ(scene.lines.size(), 2 * gears);
    const auto count = [&](bool dashed, const char *width, const char *name) {
        return std::count_if(parsed.clippedLines.begin(), parsed.clippedLines.end(),
                             [&](const auto &line) {
                                 return line.count("stroke-dasharray") == (dashed ? 1U : 0U) &&
                                        line.at("stroke-width") == width && line.count("class") &&
                                        line.at("class") == name;
                             });
    };
    EXPECT_EQ(count(false, "2.2", "gear-line tyre-a"), static_cast<long>(gears));
    EXPECT_EQ(count(true, "1.5", "gear-line tyre-b"), static_cast<long>(gears));

    // The axes' ticks.
    const SceneRect &area = scene.area;
    EXPECT_EQ(texts(scene,
                    [&](const SceneText &t) {
                        return t.anchor == SceneAnchor::End && t.at.x == area.x - 6;
                    }),
              c.rpmTicks);
    EXPECT_EQ(texts(scene,
                    [&](const SceneText &t) {
                        return t.anchor == SceneAnchor::Middle && t.at.y > area.bottom() &&
                               t.at.y < area.bottom() + 20;
                    }),
              c.speedTicks);

    // Everything not cut to the plot lies inside the picture; what is cut to
    // it is listed there, and the plot lies inside the picture too.
    const SceneRect picture{0, 0, scene.viewWidth, scene.viewHeight};
    EXPECT_TRUE(picture.contains(area));
    for (const SceneItem &item : scene.items) {
        if (item.clipped)
            continue;
        const SceneRect box = extent(item);
        EXPECT_TRUE(picture.contains(box))
            << box.x << "," << box.y << " " << box.width << "x" << box.height;
    }
    for (const SceneRect &label : scene.labels)
        EXPECT_TRUE(area.contains(label));
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartSceneTest,
                         testing::ValuesIn(std::vector<Case>{
                             // The sawtooth tops out at 6000 rpm x 1.12, rounded up: 7000.
                             {"ShiftPlot", [] { return ThreeGearChart(true); }, 1100, 640,
                              steps(0, 7000, 1000), steps(0, 140, 20), true, false},
                             {"FullLinesTwoRows", [] { return twoRows(false); }, 800, 500,
                              steps(0, 8000, 1000), steps(0, 200, 20), true, false},
                             // 126.3 km/h is 78.5 mph.
                             {"ShiftPlotInMph", [] { return ThreeGearChart(true, kMph); }, 1000,
                              600, steps(0, 7000, 1000), steps(0, 80, 10), true, false},
                             // Laid out wider for the table, then scaled down.
                             {"NarrowAndTall", [] { return twoRows(false); }, 420, 900,
                              steps(0, 8000, 1000), steps(0, 200, 20), true, true},
                             // No room for the table, and only for every other speed's figure.
                             {"Small",
                              [] { return twoRows(false); },
                              300,
                              260,
                              steps(0, 8000, 1000),
                              {"0", "40", "80", "120", "160", "200"},
                              false,
                              false},
                         }),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// Names and tyres reach the SVG as they are, whatever their characters; a
// byte that is no UTF-8 becomes the replacement character.
TEST(ChartSceneSvgTest, EscapesTexts) {
    Chart chart = ThreeGearChart(true);
    chart.tyreA = "195/50 R15, measured <1790> mm";
    const std::string odd = "Mine & \"yours\" <b>'x'</b> \xc3\xa9t\xc3\xa9";
    AddChartRow(chart, odd, 3, {{1, 14}, {2, 8}});
    AddChartRow(chart, "bad \xff byte", 4, {{1, 12}});
    // An overlong "/" and a surrogate.
    AddChartRow(chart, "x\xe0\x80\xafy\xed\xa0\x80", 5, {{1, 12}});
    const Parsed parsed = parse(ChartSvg(LayOutChart(chart, 1100, 640, "")));
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    const auto has = [&](const std::string &text) {
        return std::find(parsed.texts.begin(), parsed.texts.end(), text) != parsed.texts.end();
    };
    EXPECT_TRUE(has(odd));
    EXPECT_TRUE(has("tyre A 195/50 R15, measured <1790> mm"));
    EXPECT_TRUE(has("bad \xef\xbf\xbd byte"));
    EXPECT_TRUE(has("x\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdy\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"));
    // The title of the table keeps its runs of blanks.
    EXPECT_EQ(parsed.root.at("xml:space"), "preserve");
}

// Without rows the picture holds the message alone, wrapped to its width.
TEST(ChartSceneSvgTest, ShowsTheMessageWithoutRows) {
    Chart chart = ThreeGearChart(true);
    chart.rows.clear();
    const ChartScene scene =
        LayOutChart(chart, 200, 150, "The table has no rows to chart & nothing to show.");
    EXPECT_TRUE(scene.area.empty());
    EXPECT_TRUE(scene.lines.empty());
    const Parsed parsed = parse(ChartSvg(scene));
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    ASSERT_GE(parsed.texts.size(), 2U);
    std::string joined;
    for (const std::string &text : parsed.texts)
        joined += (joined.empty() ? "" : " ") + text;
    EXPECT_EQ(joined, "The table has no rows to chart & nothing to show.");
    for (const SceneItem &item : scene.items)
        EXPECT_TRUE(SceneRect({0, 0, 200, 150}).contains(extent(item)));
}

// The widths the layout reckons with: Liberation Sans's own advances.
TEST(ChartSceneSvgTest, ReckonsTextWidthsFromTheFontsAdvances) {
    EXPECT_DOUBLE_EQ(SceneTextWidth("0000", 11), 4 * 1139 * 11 / 2048.0);
    EXPECT_GT(SceneTextWidth("JB3 010", 11, true), SceneTextWidth("JB3 010", 11));
    // One character per code point, however many bytes.
    EXPECT_DOUBLE_EQ(SceneTextWidth("\u2192", 10), 10);
    EXPECT_DOUBLE_EQ(SceneTextWidth("\xc3\xa9", 11), SceneTextWidth("e", 11));
}

} // namespace
} // namespace drivolan
