/*
 * Fits a window into the screen area left inside its frame, then centres it there.
 */
#include "ui/placement.h"

#include <algorithm>

namespace drivolan::ui {

QRect FirstWindowGeometry(QSize size, const QRect &available, const QMargins &frame) {
    const QRect inside = available.marginsRemoved(frame);
    // An area smaller than the frame has a negative size; the window still gets 1 x 1.
    size = size.boundedTo(inside.size()).expandedTo(QSize(1, 1));
    QRect placed(QPoint(), size);
    placed.moveCenter(inside.center());
    placed.moveLeft(std::max(placed.left(), inside.left()));
    placed.moveTop(std::max(placed.top(), inside.top()));
    return placed;
}

} // namespace drivolan::ui
