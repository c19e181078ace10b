// Where the window first opens.
#pragma once

#include <QMargins>
#include <QRect>

namespace drivolan::ui {

// A window frame's usual title bar and borders, for placing a window before
// the window manager has framed it.
inline constexpr QMargins kTypicalFrame{4, 30, 4, 4};

// The first geometry of a window of `size` (its inside, without the frame):
// centred in the screen's available area, and kept within it with its frame;
// on a screen too small for it, the window shrinks to what fits.
QRect FirstWindowGeometry(QSize size, const QRect &available,
                          const QMargins &frame = kTypicalFrame);

} // namespace drivolan::ui
