#pragma once

#include <QSize>

#include <algorithm>
#include <cmath>

// "На весь Экран": on a screen wider than 1024 pixels the window grows by
// 100 + round((width - 1024) / 1024 * 100) percent, rounding half to even (1920 gives 188).
inline int fullScreenScalePercent(int screenWidth) {
    if (screenWidth <= 1024) {
        return 100;
    }
    const double extra = (screenWidth - 1024) / 1024.0 * 100.0;
    return 100 + static_cast<int>(std::nearbyint(extra)); // the default rounding mode is half to even
}

// The percent as far as the grown window, its frame included, still fits the screen's available area (1920 x 1080
// would otherwise give a window of 1983 pixels). `design` is the window's own size at 100 percent, `frame` what the
// window system adds around it. Never below 100: the window only grows.
inline int fittedScalePercent(int percent, QSize design, QSize frame, QSize available) {
    if (percent <= 100 || design.isEmpty()) {
        return std::max(percent, 100);
    }
    const int byWidth = int(qint64(available.width() - frame.width()) * 100 / design.width());
    const int byHeight = int(qint64(available.height() - frame.height()) * 100 / design.height());
    return std::max(100, std::min({percent, byWidth, byHeight}));
}
