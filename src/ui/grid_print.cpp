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
    const std::vector<int> columns = VisibleColumns(grid);
    const std::vector<std::vector<std::string>> rows = VisibleGridRows(grid);
    int tableWidth = 0;
    for (const int c : columns)
        tableWidth += grid.ColWidths[c];

    QPainter painter(&device);
    // Screen pixels as the unit, scaled down when the table is wider than
    // the page.
    const double dotsPerPixel = device.logicalDpiX() / 96.0;
    const double scale = std::min(dotsPerPixel, device.width() / double(std::max(tableWidth, 1)));
    painter.scale(scale, scale);
    const int pageWidth = int(device.width() / scale);
    const int pageHeight = int(device.height() / scale);
    QFont pixelFont = font;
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

    const QStringList heading = PrintHeading(form);
    int top = 0;
    painter.setFont(headingFont);
    for (const QString &line : heading) {
        painter.drawText(QRect(0, top, pageWidth, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += 18;
        painter.setFont(pixelFont);
    }
    top += 6;
    const std::size_t headerRows = std::min<std::size_t>(2, rows.size());
    const auto drawHeader = [&] {
        for (std::size_t r = 0; r < headerRows; ++r, top += rowHeight)
            drawRow(rows[r], top, true);
    };
    drawHeader();
    for (std::size_t r = headerRows; r < rows.size(); ++r) {
        if (top + rowHeight > pageHeight) {
            device.newPage();
            top = 0;
            drawHeader();
        }
        drawRow(rows[r], top, false);
        top += rowHeight;
    }
}

} // namespace drivolan::ui
