#pragma once

#include <QString>
#include <QStringList>

class QApplication;

// Visual styles: the platform's Qt styles ("Windows" the default) and our own themes,
// which are the "Fusion" style dressed with a style sheet from the resources.
class StyleManager {
public:
    // Names in menu order: the platform's styles first, then our themes.
    static QStringList available();
    // False (and nothing changed) when no style bears the name.
    static bool apply(const QString& name);
    static QString current();
    // Whether the current style paints light text on dark ground (coloured labels then take lighter shades).
    static bool isDark();
};
