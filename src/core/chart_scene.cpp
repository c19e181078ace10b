/*
 * Turns a Chart into a ChartScene, a flat list of lines, boxes, dots and texts with fixed
 * coordinates, and writes such a scene as an SVG document. LayOutChart() runs a Layout, which
 * places the legend first, then decides whether a table fits below, and gives the plot the height
 * between them. Text is measured with built-in font advances, so positions, line breaks and cuts
 * come out the same without a font being loaded. Items are stored in painting order, later ones on
 * top, and each carries a flag saying whether it is clipped to the plot area. ChartSvg() walks
 * that list once, opening and closing a clip group as the flag changes.
 */
#include "core/chart_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace drivolan {
namespace {

// The advances of Liberation Sans Regular and Bold, in units of 1/2048 of
// the font's size: printable ASCII from U+0020, then Latin-1 from U+00A0.
constexpr std::array<std::uint16_t, 95> kAsciiRegular = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,  1196, 1196, 1196, 1139,
    2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1024, 1366, 1139, 1706, 1479, 1593,
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 569,  569,  569,  961,  1139,
    682,  1139, 1139, 1024, 1139, 1139, 569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139,
    1139, 1139, 682,  1024, 569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196};
constexpr std::array<std::uint16_t, 95> kAsciiBold = {
    569,  682,  971,  1139, 1139, 1821, 1479, 487,  682,  682,  797,  1196, 569,  682,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 682,  682,  1196, 1196, 1196, 1251,
    1997, 1479, 1479, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1139, 1479, 1251, 1706, 1479, 1593,
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 682,  569,  682,  1196, 1139,
    682,  1139, 1251, 1139, 1251, 1139, 682,  1251, 1251, 569,  569,  1139, 569,  1821, 1251, 1251,
    1251, 1251, 797,  1139, 682,  1251, 1139, 1593, 1139, 1139, 1024, 797,  573,  797,  1196};
constexpr std::array<std::uint16_t, 96> kLatinRegular = {
    569,  682,  1139, 1139, 1139, 1139, 532,  1139, 682,  1509, 758,  1139, 1196, 682,  1509, 1131,
    819,  1124, 682,  682,  682,  1180, 1100, 569,  682,  682,  748,  1139, 1708, 1708, 1708, 1251,
    1366, 1366, 1366, 1366, 1366, 1366, 2048, 1479, 1366, 1366, 1366, 1366, 569,  569,  569,  569,
    1479, 1479, 1593, 1593, 1593, 1593, 1593, 1196, 1593, 1479, 1479, 1479, 1479, 1366, 1366, 1251,
    1139, 1139, 1139, 1139, 1139, 1139, 1821, 1024, 1139, 1139, 1139, 1139, 569,  569,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1124, 1251, 1139, 1139, 1139, 1139, 1024, 1139, 1024};
constexpr std::array<std::uint16_t, 96> kLatinBold = {
    569,  682,  1139, 1139, 1139, 1139, 573,  1139, 682,  1509, 758,  1139, 1196, 682,  1509, 1131,
    819,  1124, 682,  682,  682,  1180, 1139, 569,  682,  682,  748,  1139, 1708, 1708, 1708, 1251,
    1479, 1479, 1479, 1479, 1479, 1479, 2048, 1479, 1366, 1366, 1366, 1366, 569,  569,  569,  569,
    1479, 1479, 1593, 1593, 1593, 1593, 1593, 1196, 1593, 1479, 1479, 1479, 1479, 1366, 1366, 1251,
    1139, 1139, 1139, 1139, 1139, 1139, 1821, 1139, 1139, 1139, 1139, 1139, 569,  569,  569,  569,
    1251, 1251, 1251, 1251, 1251, 1251, 1251, 1124, 1251, 1251, 1251, 1251, 1251, 1139, 1251, 1139};
// The font's ascent and descent, in the same units.
constexpr double kAscent = 1854.0 / 2048;
constexpr double kDescent = 434.0 / 2048;

// Stands for undecodable bytes both when measuring, where advance() gives it a full em, and in
// escapeXml(), which writes it out, so the measured width agrees with the text shown.
constexpr char32_t kReplacement = 0xFFFD;

// The next code point of `text` from `at`, moving `at` past it; a byte that
// starts no valid sequence counts as one character.
char32_t nextCodePoint(std::string_view text, std::size_t &at) {
    // Goes through unsigned char because plain char may be signed, and a byte such as 0xE2 would
    // then compare as negative in the range tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    // The sequence length follows from the lead byte. Continuation bytes (0x80 to 0xBF) and leads
    // that could only start an overlong form or a value past U+10FFFF (0xC0, 0xC1, 0xF5 and up)
    // give 0. The caller must ensure that `at` is below the size of the text.
    int length = lead < 0x80                   ? 1
                 : lead >= 0xC2 && lead < 0xE0 ? 2
                 : lead >= 0xE0 && lead < 0xF0 ? 3
                 : lead >= 0xF0 && lead < 0xF5 ? 4
                                               : 0;
    // A sequence cut off by the end of the text is refused before its bytes are read. Only one
    // byte is skipped, so the loops of the callers always move on and a valid character after a
    // bad byte is still found.
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return kReplacement;
    }
    // The shift leaves just the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    // Each continuation byte adds six bits. For E2 80 A6 the lead gives 2, then 2 << 6 is 0x80,
    // and 0x80 << 6 with 0x26 gives U+2026, the ellipsis.
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(at + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by the sequence length, hence its two unused leading entries: a three-byte
    // sequence must encode at least 0x800.
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(length);
    return c;
}

// A character's advance in units of 1/2048 of the size.
int advance(char32_t c, bool bold) {
    // The tables start at U+0020 and U+00A0, so the code point less that start is the index. The
    // bounds here must match the table sizes of 95 and 96 entries. Control characters and U+007F
    // to U+009F fall through to the default width of a digit.
    if (c >= 0x20 && c < 0x7F)
        return (bold ? kAsciiBold : kAsciiRegular)[c - 0x20];
    if (c >= 0xA0 && c <= 0xFF)
        return (bold ? kLatinBold : kLatinRegular)[c - 0xA0];
    switch (c) {
    case 0x2022: // bullet
        return 717;
    case 0x2013: // en dash
        return 1139;
    case 0x2014: // em dash
    case 0x2026: // ellipsis
    case 0x2192: // rightwards arrow
        return 2048;
    case 0x2018:
    case 0x2019:
        return bold ? 569 : 455;
    default:
        // Wide scripts a full em, the rest as a digit.
        return c >= 0x2E80 ? 2048 : 1139;
    }
}

// The baseline of a line of text of `size` centred on `middle`.
double centredBaseline(double middle, double size) {
    // The text box reaches kAscent above the baseline and kDescent below it, so its middle lies
    // half their difference above the baseline. At size 11 that puts the baseline about 3.8 below
    // `middle`.
    return middle + (kAscent - kDescent) / 2 * size;
}

double lineHeight(double size) {
    return (kAscent + kDescent) * size;
}

// `text` cut with "…" to fit `width`, or whole when it fits.
std::string elided(const std::string &text, double width, double size, bool bold) {
    if (SceneTextWidth(text, size, bold) <= width)
        return text;
    const std::string ellipsis = "\u2026";
    // The ellipsis takes a full em, 11 wide at size 11. When `width` is smaller than that, the
    // room is negative and the result is the ellipsis alone, which is then wider than asked for.
    const double room = width - SceneTextWidth(ellipsis, size, bold);
    std::size_t at = 0, fits = 0;
    double used = 0;
    while (at < text.size()) {
        // `next` runs ahead by one whole character and is taken over only if that character fits,
        // so the cut never falls inside a UTF-8 sequence.
        std::size_t next = at;
        used += advance(nextCodePoint(text, next), bold) * size / 2048;
        if (used > room)
            break;
        at = next;
        fits = at;
    }
    return text.substr(0, fits) + ellipsis;
}

// Strips spaces and tabs at both ends; a text of nothing else becomes empty. The index key must be
// trimmed alike where it is measured and where it is drawn, or the column width and the text would
// disagree.
std::string trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A step of 1, 2 or 5 times a power of ten that divides `top` into at most ten parts.
double tickStep(double top) {
    // The factors 2, 2.5 and 2 lead from 1 to 2, 5 and 10, then round again. For a top of 260 the
    // step grows through 1, 2, 5, 10 and 20 to 50, where 260 / 50 is 5.2 parts. A top of 10 or
    // less keeps the step at 1, so steps are whole numbers.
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

// %g drops trailing zeros, so a tick of 50 reads "50" and not "50.000000".
std::string numberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::vector<double> dashed(double width) {
    return {5 * width, 3 * width};
}

std::vector<double> dotted(double width) {
    return {1 * width, 2.5 * width};
}

// Heights of one line of the legend and of one row of the table, in the units of the scene's view.
constexpr double kLegendLine = 19;
constexpr double kTableLine = 18;
// The index column: the sample line, then the name, as wide as the longest
// name up to kWidestName; a longer one is cut with "…" (its whole name is
// listed in cutNames).
constexpr double kNameLeft = 22;
constexpr double kWidestName = 180;

// Where gear k's line ends in the shift plot: at its upshift, or at the `rpm`
// value in the top gear.
const ChartPoint &shiftEnd(const ChartRow &row, std::size_t k) {
    // Relies on upshift k being the one out of gear k, with one upshift fewer than gears, so only
    // the last gear falls back to its own point at the `rpm` value.
    return k < row.upshifts.size() ? row.upshifts[k].at : row.gears[k].atRpm;
}

// Column headers and widths run in parallel: index, spread, the cruising speeds, then the
// upshifts. Layout::table() fills its cells in the same order, so a new column has to be added in
// both places.
struct TableLayout {
    std::vector<std::string> headers;
    std::vector<double> widths;
    std::string title;
    int titleLines = 1;
    double width() const {
        double sum = 0;
        for (const double w : widths)
            sum += w;
        return sum;
    }
    double height(std::size_t rows) const {
        return 22 + 14 * (titleLines - 1) + kTableLine * static_cast<double>(rows + 1) + 6;
    }
};

// Works out the columns without drawing, so that run() can reserve the height and LayOutChart()
// can check the width beforehand. The chart must have at least one row, since the cruise columns
// are read from the first one; the other rows are taken to list the same speeds.
TableLayout tableLayout(const Chart &chart) {
    TableLayout table;
    table.headers = {"Index", "Spread"};
    double names = 84;
    for (const ChartRow &row : chart.rows)
        names = std::max(names, kNameLeft + 6 + std::ceil(SceneTextWidth(trimmed(row.index), 11)));
    // The name column lies between 84 and kWidestName. The 6 added to each name's width covers the
    // 4 that table() keeps free on the right and leaves 2 spare, so a name is cut only when the
    // upper limit applies.
    table.widths = {std::min(names, kWidestName), 52};
    for (const ChartCruise &cruise : chart.rows.front().cruise) {
        table.headers.push_back(cruise.speed);
        table.widths.push_back(88);
    }
    // The row with the most upshifts decides the number of shift columns; table() leaves the last
    // cells empty for rows with fewer gears.
    std::size_t shifts = 0;
    for (const ChartRow &row : chart.rows)
        shifts = std::max(shifts, row.upshifts.size());
    for (std::size_t k = 1; k <= shifts; ++k) {
        table.headers.push_back(std::to_string(k) + " \u2192 " + std::to_string(k + 1));
        table.widths.push_back(56);
    }
    // The engine speeds the user chose for some upshifts, gear by gear.
    std::string chosen;
    for (std::size_t k = 0; k < chart.shiftRpmText.size(); ++k)
        if (!chart.shiftRpmText[k].empty())
            chosen += ", out of gear " + std::to_string(k + 1) + " at " + chart.shiftRpmText[k];
    // The newline marks where table() may break the title: it prints the halves on two lines, or
    // joins them with a bullet when there is room for one.
    table.title = "Top-gear engine speed at cruising speed (rpm, tyre A / tyre B)\n"
                  "engine speed after each upshift from " +
                  (chart.rpmText.empty() ? std::string("0") : chart.rpmText) + " rpm" + chosen;
    return table;
}

// Labels placed in the plot so far; a new one goes where it overlaps none and
// stays inside the plot.
class LabelPlaces {
public:
    // `area` is the region labels must stay in, and `size` is the font size that both measurements
    // use; it has to be the size label() draws with.
    LabelPlaces(const SceneRect &area, double size) : area_(area), size_(size) {}
    // Reserves a box without testing it against the area or the others, for text whose position is
    // fixed.
    void occupy(const SceneRect &box) { boxes_.push_back(box); }
    // The 2 extra leave a margin of 1 on each side of the text once label() centres it on its
    // patch.
    double width(const std::string &text) const { return SceneTextWidth(text, size_) + 2; }
    double height() const { return lineHeight(size_); }
    // The first candidate box (its top-left corner relative to the anchor)
    // that fits, or nothing.
    std::optional<SceneRect> place(const ScenePoint &anchor, const std::string &text,
                                   const std::vector<ScenePoint> &offsets) {
        // The order of the offsets is the order of preference. A box that is accepted is recorded
        // at once, so earlier labels win and later ones have to avoid them.
        for (const ScenePoint &offset : offsets) {
            const SceneRect box{anchor.x + offset.x, anchor.y + offset.y, width(text), height()};
            if (!area_.contains(box))
                continue;
            if (std::any_of(boxes_.begin(), boxes_.end(),
                            [&](const SceneRect &other) { return other.intersects(box); }))
                continue;
            boxes_.push_back(box);
            return box;
        }
        return std::nullopt;
    }
    const std::vector<SceneRect> &boxes() const { return boxes_; }

private:
    SceneRect area_;
    double size_;
    std::vector<SceneRect> boxes_;
};

// Builds one scene from one chart. It keeps references only, so the chart, the colours and the
// scene must outlive it, and run() is meant to be called once on an empty scene, since items are
// only ever appended.
class Layout {
public:
    Layout(const Chart &chart, const ChartColours &colours, ChartScene &scene)
        : chart_(chart), colours_(colours), scene_(scene) {}

    void run(const std::string &message);

private:
    // Every shape enters the scene through here, which stamps it with the current clipped_ state.
    // Whether an item is clipped thus depends on when it is added, not on its kind.
    template <typename Shape> void add(Shape shape, std::string name = {}) {
        SceneItem &item = scene_.items.emplace_back();
        item.shape.emplace<Shape>(std::move(shape));
        item.clipped = clipped_;
        item.name = std::move(name);
    }
    void line(std::vector<ScenePoint> points, SceneColour colour, double width,
              std::vector<double> dashes = {}, std::string name = {}) {
        add(ScenePolyline{std::move(points), colour, width, std::move(dashes)}, std::move(name));
    }
    void fill(const SceneRect &rect, SceneColour colour) {
        add(SceneBox{rect, true, colour, 0, {}});
    }
    void text(double x, double y, std::string content, SceneColour colour, double size = 11,
              SceneAnchor anchor = SceneAnchor::Start, bool bold = false, double angle = 0) {
        add(SceneText{{x, y}, std::move(content), anchor, size, bold, colour, angle});
    }
    // A label on a patch that keeps it readable over the lines.
    void label(const SceneRect &box, const std::string &content, SceneColour colour, bool bold) {
        // The patch has to be added before the text, because later items are painted over earlier
        // ones.
        fill(box, colours_.labelPatch);
        text(box.x + box.width / 2, centredBaseline(box.y + box.height / 2, 10), content, colour,
             10, SceneAnchor::Middle, bold);
    }
    SceneColour rowColour(std::size_t i) const { return ChartRowColour(chart_, i, colours_); }

    double legend();
    void table(const SceneRect &rect, const TableLayout &layout);
    void message(const std::string &text);

    const Chart &chart_;
    const ChartColours &colours_;
    ChartScene &scene_;
    bool clipped_ = false;
};

void Layout::message(const std::string &content) {
    // Word-wrapped into the picture less a margin of 20, centred.
    const double room = std::max(20.0, scene_.viewWidth - 40);
    std::vector<std::string> lines;
    std::string current;
    std::size_t at = 0;
    // The loop also runs with `at` equal to the size, which handles the word after a trailing
    // separator and gives an empty message one empty line. After the last word `at` is the size
    // plus 1 and the loop ends.
    while (at <= content.size()) {
        const std::size_t end = std::min(content.find_first_of(" \n", at), content.size());
        const std::string word = content.substr(at, end - at);
        const std::string joined = current.empty() ? word : current + " " + word;
        // A word wider than the room is not broken: it gets a line of its own, and the test for an
        // empty `current` avoids putting a blank line before it.
        if (!current.empty() && SceneTextWidth(joined, 13) > room) {
            lines.push_back(current);
            current = word;
        } else {
            current = joined;
        }
        // A newline in the message ends the line whatever room is left, so two in a row give an
        // empty line.
        if (end < content.size() && content[end] == '\n') {
            lines.push_back(current);
            current.clear();
        }
        at = end + 1;
    }
    lines.push_back(current);
    const double step = lineHeight(13);
    // `y` is the middle of the first line, not its top. With three lines it starts one step above
    // the picture's middle, so the second line lies exactly on it.
    double y = scene_.viewHeight / 2 - step * static_cast<double>(lines.size()) / 2 + step / 2;
    for (const std::string &line : lines) {
        text(scene_.viewWidth / 2, centredBaseline(y, 13), line, colours_.text, 13,
             SceneAnchor::Middle);
        y += step;
    }
}

// Lays the title and the legend out in lines that fit the width. Returns the
// bottom of the last line.
double Layout::legend() {
    struct Item {
        SceneColour sample;
        double width = 0;
        std::vector<double> dashes;
        std::string text;
        SceneColour colour;
        bool title = false;
    };
    // Must stay the same condition as in run(), or the title would name a different kind of plot
    // from the one drawn.
    const bool shiftPlot = chart_.shiftPlot && chart_.rpm > 0 && !chart_.rpmAboveTop;
    std::vector<Item> items;
    items.push_back(
        {{},
         0,
         {},
         shiftPlot ? "Engine speed through the gears" : "Engine speed against road speed",
         colours_.strong,
         true});
    for (std::size_t i = 0; i < chart_.rows.size(); ++i)
        items.push_back({rowColour(i), 2.5, {}, trimmed(chart_.rows[i].index), rowColour(i)});
    items.push_back({colours_.strong, 1.5, {}, "tyre A " + chart_.tyreA, colours_.text});
    items.push_back({colours_.strong, 1.5, dashed(1.5), "tyre B " + chart_.tyreB, colours_.text});
    const double left = 10;
    const double right = scene_.viewWidth - 1 - 10;
    double x = left;
    double baseline = 18;
    for (const Item &item : items) {
        const double size = item.title ? 12 : 11;
        // The sample line is 22 long and followed by a gap of 5; the title has no sample.
        const double sample = item.title ? 0 : 27;
        std::string content = item.text;
        double width = sample + SceneTextWidth(content, size, item.title);
        // An item moves to the next line only if something already stands on this one; at the left
        // edge a new line would gain no room.
        if (x > left && x + width > right) {
            x = left;
            baseline += kLegendLine;
        }
        // Reached only at the start of a line, when the item is too wide even alone. Its text is
        // cut to the room left after the sample, with a floor of 10 for very narrow pictures.
        if (x + width > right) {
            content =
                elided(item.text, std::max(10.0, std::floor(right - x - sample)), size, item.title);
            width = sample + SceneTextWidth(content, size, item.title);
        }
        if (!item.title)
            line({{x, baseline - 4}, {x + 22, baseline - 4}}, item.sample, item.width, item.dashes);
        text(x + sample, baseline, content, item.colour, size, SceneAnchor::Start, item.title);
        x += width + (item.title ? 24 : 16);
    }
    // Leaves 6 below the last baseline for descenders. A legend of one line ends at 18 + 6 = 24,
    // one of two lines at 43.
    return baseline + 6;
}

void Layout::table(const SceneRect &rect, const TableLayout &layout) {
    const std::size_t split = layout.title.find('\n');
    const std::string first = layout.title.substr(0, split);
    const std::string second = layout.title.substr(split + 1);
    if (layout.titleLines == 1)
        text(rect.x, centredBaseline(rect.y + 9, 11), first + "   \u2022   " + second,
             colours_.text);
    else
        for (int k = 0; k < 2; ++k)
            text(rect.x, centredBaseline(rect.y + 9 + 14 * k, 11), k == 0 ? first : second,
                 colours_.text);
    // Top of the header row. It must use the same 22 and 14 as TableLayout::height(), or the rows
    // would not fill the space reserved for them.
    double top = rect.y + 22 + 14 * (layout.titleLines - 1);
    double x = rect.x;
    fill({rect.x, top, rect.width, kTableLine}, colours_.tableHeader);
    const double middle = kTableLine / 2;
    for (std::size_t c = 0; c < layout.headers.size(); ++c) {
        const double width = layout.widths[c];
        // Names start at the left of their column, figures end 4 before its right edge so that
        // their digits line up. The cells below follow the same rule.
        if (c == 0)
            text(x + 4, centredBaseline(top + middle, 11), layout.headers[c], colours_.strong, 11,
                 SceneAnchor::Start, true);
        else
            text(x + width - 4, centredBaseline(top + middle, 11), layout.headers[c],
                 colours_.strong, 11, SceneAnchor::End, true);
        x += width;
    }
    for (std::size_t i = 0; i < chart_.rows.size(); ++i) {
        const ChartRow &row = chart_.rows[i];
        top += kTableLine;
        if (i % 2 == 1)
            fill({rect.x, top, rect.width, kTableLine}, colours_.tableStripe);
        x = rect.x;
        // The sample ends at 18, before the name starts at kNameLeft.
        line({{x + 4, top + middle}, {x + 18, top + middle}}, rowColour(i), 2.5);
        std::vector<std::string> cells{trimmed(row.index), row.spreadText};
        // Tyres that give the same whole engine speed share one figure; otherwise the cell reads
        // like "3120 / 3250", tyre A first.
        for (const ChartCruise &cruise : row.cruise)
            cells.push_back(cruise.rpmA == cruise.rpmB ? std::to_string(cruise.rpmA)
                                                       : std::to_string(cruise.rpmA) + " / " +
                                                             std::to_string(cruise.rpmB));
        for (const ChartUpshift &shift : row.upshifts)
            cells.push_back(std::to_string(shift.rpm));
        // Bounded by both lists: a row with fewer upshifts has fewer cells than columns, and a
        // cell beyond the columns would have no width.
        for (std::size_t c = 0; c < cells.size() && c < layout.widths.size(); ++c) {
            const double width = layout.widths[c];
            const double baseline = centredBaseline(top + middle, 11);
            if (c == 0) {
                const SceneRect cell{x + kNameLeft, top, width - kNameLeft - 4, kTableLine};
                const std::string shown = elided(cells[c], cell.width, 11, false);
                // Keeps the full name together with the place of its cell, so that whoever shows
                // the scene can still offer it.
                if (shown != cells[c])
                    scene_.cutNames.push_back({cell, cells[c]});
                text(cell.x, baseline, shown, rowColour(i));
            } else {
                text(x + width - 4, baseline, cells[c], colours_.strong, 11, SceneAnchor::End);
            }
            x += width;
        }
        // Steps over the columns this row leaves empty. The closing line below takes its right end
        // from `x`, which must therefore reach the full table width even when the last row is a
        // short one.
        if (cells.size() < layout.widths.size())
            for (std::size_t c = cells.size(); c < layout.widths.size(); ++c)
                x += layout.widths[c];
    }
    line({{rect.x, top + kTableLine + 0.5}, {x, top + kTableLine + 0.5}}, colours_.frame, 1);
}

// The order here matters: the legend fixes the top of the plot, the table its bottom, and the
// scales need the final area. Only after that can anything be drawn in the plot.
void Layout::run(const std::string &messageText) {
    scene_.background = colours_.background;
    if (chart_.rows.empty()) {
        message(messageText);
        return;
    }
    const Chart &chart = chart_;
    const double width = scene_.viewWidth;
    const double bottom = scene_.viewHeight - 1;
    // Without an engine speed, or with one above the chart, there is no end point for a sawtooth,
    // so the full lines are drawn even if the shift plot was chosen.
    const bool shiftPlot = chart.shiftPlot && chart.rpm > 0 && !chart.rpmAboveTop;

    const double legendBottom = legend();
    scene_.legend = {0, 0, width, legendBottom};

    // The table below when the plot keeps a useful height beside it.
    TableLayout tableLayout_ = tableLayout(chart);
    // The whole title is measured with the separator added, against the picture less a margin of
    // 10 on each side. Its newline is counted as a digit's width, so the estimate errs slightly
    // towards two lines.
    tableLayout_.titleLines =
        SceneTextWidth(tableLayout_.title, 11) + SceneTextWidth("   \u2022   ", 11) > width - 20
            ? 2
            : 1;
    const double tableHeight = tableLayout_.height(chart.rows.size());
    const double plotTop = legendBottom + 12;
    double tableTop = bottom - tableHeight;
    // The 44 below the plot hold the speed figures and the axis title, and the plot must keep a
    // height of 110. With a view 400 high, a one-line legend and a table of 82, the plot gets 317
    // - 36 - 44 = 237 and the table stays.
    scene_.table = tableTop - plotTop - 44 >= 110;
    if (!scene_.table)
        tableTop = bottom;
    // 58 on the left hold the rpm figures and the upright axis title. Width and height are at
    // least 1, because the spacing of the ticks is later used as a divisor.
    scene_.area = {58, plotTop, std::max(1.0, width - 58 - 20),
                   std::max(1.0, tableTop - plotTop - 44)};
    const SceneRect &area = scene_.area;

    // Engine speed at the top edge: the top of the rpm list, or a round
    // figure above the shift speed for the sawtooth.
    scene_.topRpm = chart.topRpm;
    // A chosen shift speed can lie above the `rpm` value, so the highest of all counts; gears
    // without one hold 0 and change nothing. The 12 percent leave room for the gear numbers above
    // the line ends: 6500 gives 7280, rounded up to 8000.
    if (shiftPlot) {
        Num highest = chart.rpm;
        for (const Num shift : chart.shiftRpm)
            highest = std::max(highest, shift);
        scene_.topRpm =
            static_cast<int>(std::ceil(static_cast<double>(highest) * 1.12 / 1000)) * 1000;
    }
    const int topRpm = scene_.topRpm;

    // The road speed at the right edge: a round number of the unit above the
    // fastest line.
    const Num perUnit = TenthsPerUnit(chart.unit);
    std::int64_t fastest = 0;
    for (const ChartRow &row : chart.rows)
        for (std::size_t k = 0; k < row.gears.size(); ++k) {
            // Speeds rise along a gear's line, so its last point is the fastest. `points` must not
            // be empty here, nor where the gear numbers are placed.
            const ChartPoint &end = shiftPlot ? shiftEnd(row, k) : row.gears[k].points.back();
            fastest = std::max({fastest, end.tenthsA, end.tenthsB});
        }
    // At least one unit, so that topTenths is never 0 and px() has a valid divisor. With a fastest
    // speed of 253.4 km/h the step is 50, the right edge 300 km/h and topTenths 3000.
    const double inUnit = std::max(1.0, static_cast<double>(fastest / perUnit));
    const double step = tickStep(inUnit);
    const double topInUnit = std::ceil(inUnit / step) * step;
    scene_.topTenths = static_cast<Num>(topInUnit) * perUnit;
    const Num topTenths = scene_.topTenths;

    // These two map chart values to the picture: tenths of a km/h from the left edge of the area,
    // and rpm upwards from its bottom, since y grows downwards.
    const auto px = [&](Num tenths) {
        return area.x + static_cast<double>(tenths / topTenths) * area.width;
    };
    const auto py = [&](Num rpm) {
        return area.bottom() - static_cast<double>(rpm / topRpm) * area.height;
    };

    // Grid and axes.
    const int rpmStep = topRpm / 1000 > 12 ? 2000 : 1000;
    for (int rpm = 0; rpm <= topRpm; rpm += rpmStep) {
        const double y = std::round(py(rpm)) + 0.5;
        line({{area.x, y}, {area.right(), y}}, colours_.gridLine, 1);
        text(area.x - 6, centredBaseline(y, 11), std::to_string(rpm), colours_.text, 11,
             SceneAnchor::End);
    }
    const double minTick = SceneTextWidth("0000", 11) + 8;
    // Labels only every n-th tick, so that labelled ones are at least four digits and a gap of 8
    // apart, about 32.5. Ticks 20 apart give ceil(32.5 / 20) = 2, every second one.
    const int every =
        std::max(1, static_cast<int>(std::ceil(minTick / (area.width * step / topInUnit))));
    int tick = 0;
    // The half step of slack makes sure the tick at the right edge is drawn, without letting in
    // one beyond it.
    for (double v = 0; v <= topInUnit + step / 2; v += step, ++tick) {
        const double xv = std::round(px(static_cast<Num>(v) * perUnit)) + 0.5;
        line({{xv, area.y}, {xv, area.bottom()}}, colours_.gridLine, 1);
        if (tick % every == 0)
            text(xv, centredBaseline(area.bottom() + 12, 11), numberText(v), colours_.text, 11,
                 SceneAnchor::Middle);
    }
    // Inset by half a unit so that the stroke, centred on the rectangle's edge, stays inside the
    // area.
    add(SceneBox{{area.x + 0.5, area.y + 0.5, area.width - 1, area.height - 1},
                 false,
                 {},
                 1,
                 colours_.frame});
    text(area.x + area.width / 2, centredBaseline(area.bottom() + 29, 11),
         "road speed (" + chart.unitName + ")", colours_.text, 11, SceneAnchor::Middle);
    // Turned by -90 degrees the letters point left of their baseline, so the shift that centres a
    // line vertically is added to x here, and the text is centred on x = 12.
    text(12 + (kAscent - kDescent) / 2 * 11, area.y + area.height / 2, "engine speed (rpm)",
         colours_.text, 11, SceneAnchor::Middle, false, -90);

    // Everything added from here until the flag is cleared is clipped to the plot. The axis
    // figures above and the table below lie outside the area and would vanish if they were added
    // in between.
    clipped_ = true;
    LabelPlaces places({area.x + 1, area.y + 1, area.width - 2, area.height - 2}, 10);
    // The engine speed of the `rpm` box.
    if (chart.rpm > 0 && chart.rpm <= topRpm) {
        line({{area.x, py(chart.rpm)}, {area.right(), py(chart.rpm)}}, colours_.rpmLine, 1,
             dashed(1));
        const std::string content = chart.rpmText + " rpm";
        const double w = SceneTextWidth(content, 11);
        // Reserved before other labels are placed, so that none covers the text. The box ends 2
        // above the line, as does the text's descent.
        places.occupy({area.right() - 6 - w, py(chart.rpm) - 17, w, 15});
        text(area.right() - 6, py(chart.rpm) - 2 - kDescent * 11, content, colours_.text, 11,
             SceneAnchor::End);
    } else if (chart.rpmAboveTop) {
        // At the bottom right, where no line runs.
        const std::string content = chart.rpmText + " rpm lies above the chart";
        const double w = SceneTextWidth(content, 11);
        places.occupy({area.right() - 6 - w, area.bottom() - 19, w, 15});
        text(area.right() - 6, area.bottom() - 4 - kDescent * 11, content, colours_.text, 11,
             SceneAnchor::End);
    }
    // Lines, tyre B first so that tyre A lies on top.
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        const SceneColour colour = rowColour(i);
        const ChartRow &row = chart.rows[i];
        // The order of the passes is the painting order, but it holds within one row only: the
        // lines of a later row lie over both tyres of an earlier one.
        for (const bool tyreB : {true, false}) {
            for (std::size_t k = 0; k < row.gears.size(); ++k) {
                const ChartGear &gear = row.gears[k];
                std::vector<ScenePoint> points;
                // For a shift at 6000 rpm that drops to 4000, first gear runs from the origin to
                // the shift's road speed at 6000, and second gear starts at that same road speed
                // at 4000. The reads at k - 1 need an upshift for each gear but the last.
                if (shiftPlot) {
                    // From the road speed of the upshift into this gear at
                    // the engine speed after it,
                    const ChartPoint *from = k == 0 ? nullptr : &row.upshifts[k - 1].at;
                    const Num start =
                        from ? static_cast<Num>(tyreB ? from->tenthsB : from->tenthsA) : 0;
                    const Num startRpm = k == 0 ? 0 : static_cast<Num>(row.upshifts[k - 1].rpm);
                    // up to its own upshift (or the `rpm` value in the top gear).
                    const ChartPoint &end = shiftEnd(row, k);
                    points = {
                        {px(start), py(startRpm)},
                        {px(static_cast<Num>(tyreB ? end.tenthsB : end.tenthsA)), py(end.rpm)}};
                } else {
                    for (const ChartPoint &p : gear.points)
                        points.push_back(
                            {px(static_cast<Num>(tyreB ? p.tenthsB : p.tenthsA)), py(p.rpm)});
                }
                if (tyreB)
                    line(points, colour, 1.5, dashed(1.5), "gear-line tyre-b");
                else
                    line(points, colour, 2.2, {}, "gear-line tyre-a");
                // The points are moved only after line() has taken its copy. The record ties them
                // to the row, gear and tyre, which the drawn item does not carry.
                scene_.lines.push_back({i, gear.gear, tyreB, std::move(points)});
            }
        }
    }
    // The gear numbers: above the end of each tyre A line.
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        const ChartRow &row = chart.rows[i];
        for (std::size_t k = 0; k < row.gears.size(); ++k) {
            const ChartGear &gear = row.gears[k];
            ScenePoint end;
            if (shiftPlot) {
                const ChartPoint &at = shiftEnd(row, k);
                end = {px(static_cast<Num>(at.tenthsA)), py(at.rpm)};
            } else {
                const ChartPoint &last = gear.points.back();
                // Road speed is proportional to engine speed, so scaling the last point by topRpm
                // / rpm gives the place where the line meets the top edge. The last point must not
                // be at 0 rpm.
                end = {px(static_cast<Num>(last.tenthsA) * topRpm / last.rpm), area.y};
            }
            const std::string content = std::to_string(gear.gear);
            const double w = places.width(content);
            const double h = places.height();
            std::vector<ScenePoint> offsets;
            // Ten levels, right of the anchor before left of it. In the shift plot they climb from
            // the end of the line; otherwise they go down from the top edge, where a box above the
            // anchor would leave the area.
            for (int up = 0; up < 10; ++up) {
                const double y = shiftPlot ? -h - 2 - up * h : 2 + up * h;
                offsets.push_back({2, y});
                offsets.push_back({-w - 2, y});
            }
            // A label that finds no free place is not drawn over others but kept in `hidden` with
            // its anchor and colour, so that its figure is not lost. The drop labels below do the
            // same.
            if (const auto box = places.place(end, content, offsets))
                label(*box, content, rowColour(i), true);
            else
                scene_.hidden.push_back({end, content, rowColour(i)});
        }
    }
    // The drops at each upshift, labelled with the engine speed after it.
    if (chart.rpm > 0 && chart.rpm <= topRpm) {
        for (std::size_t i = 0; i < chart.rows.size(); ++i) {
            const SceneColour colour = rowColour(i);
            for (const ChartUpshift &shift : chart.rows[i].upshifts) {
                // The drop is vertical because an upshift changes the engine speed but not the
                // road speed. It is drawn for tyre A only.
                const double xs = px(static_cast<Num>(shift.at.tenthsA));
                line({{xs, py(shift.at.rpm)}, {xs, py(static_cast<Num>(shift.rpm))}}, colour, 1.6,
                     dotted(1.6), "drop");
                add(SceneDot{{xs, py(static_cast<Num>(shift.rpm))}, 2.5, colour});
            }
        }
        // A second pass over the rows, so that the label patches lie over the drops and dots of
        // all rows and not just of their own.
        for (std::size_t i = 0; i < chart.rows.size(); ++i) {
            for (const ChartUpshift &shift : chart.rows[i].upshifts) {
                const ScenePoint to{px(static_cast<Num>(shift.at.tenthsA)),
                                    py(static_cast<Num>(shift.rpm))};
                const std::string content = std::to_string(shift.rpm);
                const double w = places.width(content);
                const double h = places.height();
                std::vector<ScenePoint> offsets;
                // Four rounds, each farther from the dot: below it, below to the right and left,
                // then level with it on either side. Nothing is tried above, where the dotted drop
                // runs.
                for (int away = 0; away < 4; ++away) {
                    const double gap = 4 + away * h;
                    offsets.push_back({-w / 2, gap});
                    offsets.push_back({4, gap - 2});
                    offsets.push_back({-w - 4, gap - 2});
                    offsets.push_back({4.0 + away * 6, -h / 2});
                    offsets.push_back({-w - 4 - away * 6, -h / 2});
                }
                if (const auto box = places.place(to, content, offsets))
                    label(*box, content, rowColour(i), false);
                else
                    scene_.hidden.push_back({to, content, rowColour(i)});
            }
        }
    }
    // Holds every reserved box, including that of the `rpm` text and not just those of the placed
    // labels.
    scene_.labels = places.boxes();
    clipped_ = false;

    if (scene_.table)
        table({10, tableTop, width - 20, tableHeight}, tableLayout_);
}

// Appends to `out` a text fit for both element content and quoted attributes, which is why both
// kinds of quotes are escaped. Valid characters are copied as their original bytes.
void escapeXml(std::string &out, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const char32_t c = nextCodePoint(text, at);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Characters XML does not allow, and bytes that are no UTF-8,
            // become the replacement character.
            if (c == kReplacement || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
                c == 0xFFFE || c == 0xFFFF)
                out += "\uFFFD";
            else
                out.append(text.substr(start, at - start));
        }
    }
}

std::string num(double v) {
    // Two decimals are finer than any screen's pixel; no "-0".
    double rounded = std::round(v * 100) / 100;
    // Negative zero compares equal to zero, so this assignment replaces it by a plain 0 and the
    // text has no minus sign.
    if (rounded == 0)
        rounded = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string s = text;
    // The two fixed decimals guarantee a point that stops the search for zeros: "12.50" becomes
    // "12.5", and "100.00" becomes "100." and then "100", never "1".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Seven characters and the terminator fill the buffer exactly. The opacity is left out here, since
// paint() writes it as an attribute of its own.
std::string colourText(const SceneColour &c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The paint attribute and, for a colour that is not opaque, its opacity.
std::string paint(const char *name, const SceneColour &c) {
    // The result starts with a space so that it can follow any other attribute. An alpha of 128
    // under the name "fill" adds fill-opacity="0.5".
    std::string out = std::string(" ") + name + "=\"" + colourText(c) + "\"";
    if (c.a != 255)
        out += std::string(" ") + name + "-opacity=\"" + num(c.a / 255.0) + "\"";
    return out;
}

// Writes one item as one SVG element, choosing by the shape it holds. All numbers go through
// num(), and all free text through escapeXml().
void writeItem(std::string &out, const SceneItem &item) {
    if (const auto *line = std::get_if<ScenePolyline>(&item.shape)) {
        out += "<polyline";
        if (!item.name.empty()) {
            out += " class=\"";
            escapeXml(out, item.name);
            out += "\"";
        }
        out += " points=\"";
        for (std::size_t k = 0; k < line->points.size(); ++k)
            out += (k ? " " : "") + num(line->points[k].x) + "," + num(line->points[k].y);
        out += "\" fill=\"none\"" + paint("stroke", line->colour) + " stroke-width=\"" +
               num(line->width) + "\" stroke-linejoin=\"round\"";
        if (!line->dashes.empty()) {
            out += " stroke-dasharray=\"";
            for (std::size_t k = 0; k < line->dashes.size(); ++k)
                out += (k ? " " : "") + num(line->dashes[k]);
            out += "\"";
        }
        out += "/>\n";
    } else if (const auto *box = std::get_if<SceneBox>(&item.shape)) {
        out += "<rect x=\"" + num(box->rect.x) + "\" y=\"" + num(box->rect.y) + "\" width=\"" +
               num(box->rect.width) + "\" height=\"" + num(box->rect.height) + "\"";
        out += box->filled ? paint("fill", box->fill) : std::string(" fill=\"none\"");
        // A width of 0 means no outline, which is how fill() makes its plain boxes.
        if (box->strokeWidth > 0)
            out += paint("stroke", box->stroke) + " stroke-width=\"" + num(box->strokeWidth) + "\"";
        out += "/>\n";
    } else if (const auto *dot = std::get_if<SceneDot>(&item.shape)) {
        out += "<circle cx=\"" + num(dot->centre.x) + "\" cy=\"" + num(dot->centre.y) + "\" r=\"" +
               num(dot->radius) + "\"" + paint("fill", dot->colour) + "/>\n";
    } else if (const auto *text = std::get_if<SceneText>(&item.shape)) {
        out += "<text x=\"" + num(text->at.x) + "\" y=\"" + num(text->at.y) + "\" font-size=\"" +
               num(text->size) + "\"" + paint("fill", text->colour);
        // Start is the default of SVG and is left out to keep the file small; the weight and the
        // rotation are likewise written only when they differ from the default.
        if (text->anchor != SceneAnchor::Start)
            out += text->anchor == SceneAnchor::Middle ? " text-anchor=\"middle\""
                                                       : " text-anchor=\"end\"";
        if (text->bold)
            out += " font-weight=\"bold\"";
        // The rotation is about the text's own anchor point, so the anchor keeps its place
        // whatever the angle.
        if (text->angle != 0)
            out += " transform=\"rotate(" + num(text->angle) + " " + num(text->at.x) + " " +
                   num(text->at.y) + ")\"";
        out += ">";
        escapeXml(out, text->text);
        out += "</text>\n";
    }
}

} // namespace

bool SceneRect::contains(const SceneRect &other) const {
    // Shared edges count as inside, so a box may touch the border of the area.
    return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
}

bool SceneRect::intersects(const SceneRect &other) const {
    // Boxes that only touch do not intersect, which lets labels sit directly against each other.
    return other.x < right() && x < other.right() && other.y < bottom() && y < other.bottom();
}

// Adds the advances as whole units and scales once at the end, so no rounding builds up. There is
// no kerning. "0000" at size 11 is 4 * 1139 = 4556 units, about 24.5 wide.
double SceneTextWidth(std::string_view text, double size, bool bold) {
    long units = 0;
    std::size_t at = 0;
    while (at < text.size())
        units += advance(nextCodePoint(text, at), bold);
    return static_cast<double>(units) * size / 2048;
}

SceneColour ChartRowColour(const Chart &chart, std::size_t i, const ChartColours &colours) {
    // A row's own palette place wins over its position, so it keeps its colour when rows before it
    // come or go. Places beyond the palette start again from its beginning, and the palette must
    // not be empty.
    const int own = i < chart.rows.size() ? chart.rows[i].colour : -1;
    return colours.rows[(own >= 0 ? static_cast<std::size_t>(own) : i) % colours.rows.size()];
}

ChartScene LayOutChart(const Chart &chart, double width, double height, const std::string &message,
                       const ChartColours &colours) {
    // Lays the chart out afresh in a view of the given width, with a height that keeps the
    // proportions of the picture. Only the view grows; the picture's own size is stored unchanged.
    const auto at = [&](double viewWidth) {
        ChartScene scene;
        scene.width = width;
        scene.height = height;
        scene.viewWidth = viewWidth;
        scene.viewHeight = height * viewWidth / width;
        Layout(chart, colours, scene).run(message);
        return scene;
    };
    // The lambda captures these by reference and divides by the width, so they have to be raised
    // to 1 before its first call.
    width = std::max(width, 1.0);
    height = std::max(height, 1.0);
    ChartScene scene = at(width);
    // A table wider than the picture: the whole chart is laid out wider, of
    // the same shape, to be scaled down.
    if (scene.table) {
        // tableLayout() needs a row, and run() turns the table on only after it has found one. The
        // 20 are the margins beside the table. For a picture of 600 by 400 and a need of 750 the
        // view becomes 750 by 500, shown at 0.8 of its size.
        const double need = tableLayout(chart).width() + 20;
        if (need > width)
            scene = at(std::ceil(need));
    }
    return scene;
}

std::string ChartSvg(const ChartScene &scene, const std::string &title) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The size comes from the picture and the viewBox from the view, so a chart laid out wider is
    // scaled down by the viewer. xml:space keeps the runs of spaces around the bullet in the
    // table's title.
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(scene.width) +
           "\" height=\"" + num(scene.height) + "\" viewBox=\"0 0 " + num(scene.viewWidth) + " " +
           num(scene.viewHeight) +
           "\" font-family=\"'Liberation Sans', Arial, Helvetica, sans-serif\" "
           "xml:space=\"preserve\" role=\"img\" "
           "aria-label=\"";
    escapeXml(out, title);
    out += "\">\n<title>";
    escapeXml(out, title);
    out += "</title>\n";
    out += "<defs><clipPath id=\"drivolan-chart-plot\"><rect x=\"" + num(scene.area.x) + "\" y=\"" +
           num(scene.area.y) + "\" width=\"" + num(scene.area.width) + "\" height=\"" +
           num(scene.area.height) + "\"/></clipPath></defs>\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + num(scene.viewWidth) + "\" height=\"" +
           num(scene.viewHeight) + "\"" + paint("fill", scene.background) + "/>\n";
    bool clipped = false;
    // Neighbouring items with the same flag share one group, so the painting order is kept and the
    // clip is not repeated for each item.
    for (const SceneItem &item : scene.items) {
        if (item.clipped != clipped) {
            out += item.clipped ? "<g clip-path=\"url(#drivolan-chart-plot)\">\n" : "</g>\n";
            clipped = item.clipped;
        }
        writeItem(out, item);
    }
    // Closes the group when the last item was a clipped one, as no later change of the flag does
    // it then.
    if (clipped)
        out += "</g>\n";
    out += "</svg>\n";
    return out;
}

} // namespace drivolan
