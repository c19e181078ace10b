// The grid on paper: the visible columns with the two header rows, under a
// heading of the entry, the tyres, the engine speed and the units; paged with
// the header rows repeated on every page.
#pragma once

#include <QFont>
#include <QStringList>

#include "core/form.h"

class QPagedPaintDevice;

namespace drivolan::ui {

// The heading's lines for the state on show.
QStringList PrintHeading(const TForm_Main &form);

// Prints the grid of `form` on `device` (a printer or a PDF writer) in `font`.
void PrintGrid(QPagedPaintDevice &device, const TForm_Main &form, const QFont &font);

} // namespace drivolan::ui
