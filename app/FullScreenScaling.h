#pragma once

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
