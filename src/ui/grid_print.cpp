/*
 * Lays the result grid out for paper and paints it with one QPainter: it picks a scale at which
 * the columns fit the page, works out which row starts each page, then draws. Sizes are in screen
 * pixels at 96 to the inch, the unit of the grid's column widths, and the painter's scale turns
 * them into device dots. The counting pass and the drawing pass must add up the same heights, or
 * rows would run into the footer line.
 */
#include "ui/grid_print.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

#include "script/grid_csv.h"

namespace drivolan::ui {
namespace {

QString qtext(const std::string &text) {
    return QString::fromStdString(text);
}

// The caption of a radio group's chosen item, as its caption panel reads.
QString chosenCaption(const TForm_Main &form, Radio radio) {
    const int item = form.radios[static_cast<std::size_t>(radio)].ItemIndex;
    for (const CaptionPanel &panel : kCaptionPanels)
        if (panel.group == radio && panel.item == item)
            return QString::fromUtf8(panel.caption.data(), qsizetype(panel.caption.size()));
    return {};
}

// Width 205, profile 55 and wheel 16 give "205/55 R16"; the texts are used as they stand in the
// combos.
QString tyre(const TForm_Main &form, Combo width, Combo profile, Combo wheel) {
    return QStringLiteral("%1/%2 R%3")
        .arg(qtext(form.combo(width).Text), qtext(form.combo(profile).Text),
             qtext(form.combo(wheel).Text));
}

} // namespace

QStringList PrintHeading(const TForm_Main &form) {
    return {qtext(form.combo(Combo::Models).Text), qtext(form.Label_Gearbox_Model),
            QStringLiteral("Tyre A %1,  Tyre B %2,  %3 rpm")
                .arg(tyre(form, Combo::Width, Combo::Profile, Combo::Wheel),
                     tyre(form, Combo::Width_2, Combo::Profile_2, Combo::Wheel_2),
                     qtext(form.combo(Combo::rpm).Text)),
            QStringLiteral("Speeds in %1,  %2")
                .arg(chosenCaption(form, Radio::km_h_m_s),
                     chosenCaption(form, Radio::GearRatio_GearRatioNumber))};
}

void PrintGrid(QPagedPaintDevice &device, const TForm_Main &form, const QFont &font) {
    const Grid &grid = form.G;
    // drawRow pairs cells[i] with columns[i], so both lists must leave out the same columns and
    // keep the same order.
    const std::vector<int> columns = VisibleColumns(grid);
    const std::vector<std::vector<std::string>> rows = VisibleGridRows(grid);
    int tableWidth = 0;
    for (const int c : columns)
        tableWidth += grid.ColWidths[c];

    QPainter painter(&device);
    // Screen pixels as the unit, scaled down when the table is wider than
    // the page.
    const double dotsPerPixel = device.logicalDpiX() / 96.0;
    // At 1200 dpi a pixel is 12.5 dots. On a page 9600 dots wide, a table of 1000 pixels gets
    // min(12.5, 9.6) = 9.6 and one of 500 keeps 12.5. The max avoids dividing by zero when no
    // column is visible.
    const double scale = std::min(dotsPerPixel, device.width() / double(std::max(tableWidth, 1)));
    painter.scale(scale, scale);
    const int pageWidth = int(device.width() / scale);
    const int pageHeight = int(device.height() / scale);
    QFont pixelFont = font;
    // Sizes in pixels grow with the painter's scale as the cells do; point sizes would take in the
    // device's resolution a second time.
    pixelFont.setPixelSize(11);
    QFont headingFont = font;
    headingFont.setPixelSize(13);
    headingFont.setBold(true);
    const int rowHeight = Grid::kDefaultRowHeight;

    const auto drawRow = [&](const std::vector<std::string> &cells, int top, bool header) {
        int left = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QRect cell(left, top, grid.ColWidths[columns[i]], rowHeight);
            if (header || i == 0)
                painter.fillRect(cell, QColor(0xE8, 0xE8, 0xE8));
            painter.setPen(QColor(0xA0, 0xA0, 0xA0));
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell.adjusted(2, 0, -1, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             qtext(cells[i]));
            left += cell.width();
        }
    };

    // Each page ends with its number and the entry, on a line kept free.
    const int footerHeight = 18;
    const int bodyHeight = pageHeight - footerHeight;
    const QStringList heading = PrintHeading(form);
    // Four lines of 18 and a gap of 6 make 78, the same steps as the drawing loop takes.
    const int headingHeight = int(heading.size()) * 18 + 6;
    // A grid with fewer than two rows still prints one page, with the heading and whatever rows
    // there are.
    const std::size_t headerRows = std::min<std::size_t>(2, rows.size());
    const int headerHeight = int(headerRows) * rowHeight;
    // The first data row of each page: the pages are counted before any is
    // drawn, so that each can say how many there are.
    std::vector<std::size_t> pageStarts = {headerRows};
    int top = headingHeight + headerHeight;
    for (std::size_t r = headerRows; r < rows.size(); ++r) {
        // The second test keeps the first data row on page one even when it does not fit;
        // otherwise that page would be left without data.
        if (top + rowHeight > bodyHeight && r != pageStarts.back()) {
            pageStarts.push_back(r);
            // Later pages carry the header rows but no heading.
            top = headerHeight;
        }
        top += rowHeight;
    }

    const QString entry = qtext(form.combo(Combo::Models).Text);
    for (std::size_t page = 0; page < pageStarts.size(); ++page) {
        if (page > 0)
            device.newPage();
        top = 0;
        if (page == 0) {
            painter.setFont(headingFont);
            for (const QString &line : heading) {
                painter.drawText(QRect(0, top, pageWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                                 line);
                top += 18;
                // Only the first line is in the heading font; the lines after it use the plain
                // one.
                painter.setFont(pixelFont);
            }
            top += 6;
        }
        painter.setFont(pixelFont);
        for (std::size_t r = 0; r < headerRows; ++r, top += rowHeight)
            drawRow(rows[r], top, true);
        const std::size_t end = page + 1 < pageStarts.size() ? pageStarts[page + 1] : rows.size();
        for (std::size_t r = pageStarts[page]; r < end; ++r, top += rowHeight)
            drawRow(rows[r], top, false);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, bodyHeight, pageWidth, footerHeight),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("%1  \u2013  page %2 of %3")
                             .arg(entry)
                             .arg(page + 1)
                             .arg(pageStarts.size()));
    }
}

} // namespace drivolan::ui
