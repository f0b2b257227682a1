/*
 * Works out in plain coordinates where a popup opens, with no widget involved.
 */
#include "PopupPlacement.h"

#include <algorithm>

namespace PopupPlacement {

QPoint receiptMenuPoint(const QPoint& clientOrigin, const QPoint& gridTopLeft, const QPoint& pointer) {
    return clientOrigin + gridTopLeft + pointer + QPoint(20, 80);
}

QPoint keptOnScreen(const QPoint& point, const QSize& size, const QRect& screen) {
    // On a screen 1920 wide starting at 0, a popup 200 wide asked for at 1800 moves to 1720.
    const int x = std::max(screen.left(), std::min(point.x(), screen.left() + screen.width() - size.width()));
    const int y = std::max(screen.top(), std::min(point.y(), screen.top() + screen.height() - size.height()));
    return {x, y};
}

} // namespace PopupPlacement
