#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the receipt grid's context menu opens: the main window's client origin, plus the grid's top-left corner on
// its tab, plus the pointer's position on the grid, plus 20 across and 80 down; then moved as little as needed to
// lie wholly on the screen.
namespace PopupPlacement {

QPoint receiptMenuPoint(const QPoint& clientOrigin, const QPoint& gridTopLeft, const QPoint& pointer);

// `point` moved so that a popup of `size` lies inside `screen` (its top-left corner kept on the screen first when the
// popup is larger than the screen).
QPoint keptOnScreen(const QPoint& point, const QSize& size, const QRect& screen);

} // namespace PopupPlacement
