#pragma once

#include "link/ConnectionState.h"

#include <QString>

// The brand label Label3: its caption and colour carry the connection state.
enum class BrandColor {
    Initial, // "Korvalt" in its design green
    Grey,    // "Подключение..." RGB 80 80 80
    Green,   // identity number, RGB 00 80 00
    Red,     // "Нет подключения", RGB FF 00 00
};

namespace BrandLabel {

// The colour for a state; a failed open keeps the colour the label had (grey after "Подключение...").
BrandColor color(ConnectionState state, BrandColor current);
// The label's own style sheet, so that it keeps its colour under every style.
QString styleSheet(BrandColor color, bool darkTheme = false);

} // namespace BrandLabel
