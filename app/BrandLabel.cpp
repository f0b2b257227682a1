/*
 * Chooses the colour of the label Label3 from the connection state and turns that colour into a
 * style sheet. Nothing is stored here, so the caller passes in the current colour.
 */
#include "BrandLabel.h"

namespace BrandLabel {

BrandColor color(ConnectionState state, BrandColor current) {
    switch (state) {
    case ConnectionState::Initial:
        return BrandColor::Initial;
    case ConnectionState::Connecting:
        return BrandColor::Grey;
    case ConnectionState::Connected:
        return BrandColor::Green;
    case ConnectionState::NotConnected:
        return BrandColor::Red;
    case ConnectionState::LinkFailed:
        // A failed link leaves the colour as it was: a green label stays green.
        break;
    }
    return current;
}

QString styleSheet(BrandColor color, bool darkTheme) {
    // On a dark theme the same colours in lighter shades, so the label stays readable.
    const char* rgb = "#008000";
    switch (color) {
    // Initial looks the same as Green but remains a separate value.
    case BrandColor::Initial:
    case BrandColor::Green:
        rgb = darkTheme ? "#5cd65c" : "#008000";
        break;
    case BrandColor::Grey:
        rgb = darkTheme ? "#a8a8a8" : "#808080";
        break;
    case BrandColor::Red:
        rgb = darkTheme ? "#ff6b6b" : "#ff0000";
        break;
    }
    return QStringLiteral("QLabel#Label3 { color: %1; }").arg(QLatin1String(rgb));
}

} // namespace BrandLabel
