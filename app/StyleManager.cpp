/*
 * Switches the look of the whole application by style name and remembers what is in force. apply()
 * looks among the built-in themes first, then among the styles Qt's factory offers. The name and
 * the dark flag live in file-level variables shared by all callers, and apply() sets them only
 * after the style is in place, so a refused name leaves both as they were.
 */
#include "StyleManager.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

// The themes live in a static library: its resources must be registered by hand (outside any namespace).
static void registerThemes() {
    // The static's initialiser runs on the first call only, so repeated calls cost nothing more.
    static const bool done = [] {
        Q_INIT_RESOURCE(themes);
        return true;
    }();
    (void)done;
}

namespace {

struct Theme {
    const char16_t* name;   // shown in the menu and stored in the settings
    const char* formerName; // what settings files of earlier builds hold
    const char* resource;
    bool dark;
};

constexpr Theme kThemes[] = {
    {u"Мята", "Mint", ":/themes/mint.qss", false},
    {u"Песок", "Sand", ":/themes/sand.qss", false},
    {u"Небо", "Sky", ":/themes/sky.qss", false},
    {u"Графит", "Graphite", ":/themes/graphite.qss", true},
};

QString g_current = QStringLiteral("Windows");
bool g_dark = false;

// Either name matches in any letter case: "mint" and "Мята" find the same entry. The pointer leads
// into a static array and stays valid.
const Theme* findTheme(const QString& name) {
    for (const Theme& t : kThemes) {
        if (name.compare(QStringView(t.name), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String(t.formerName), Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

// The platform styles paint disabled text light grey on light grey and white on a light blue selection: both are
// darkened until they read (contrast 4.5 : 1 and more).
QPalette readable(QPalette p) {
    const QColor disabledText(0x68, 0x68, 0x68);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, QColor(0x2a, 0x6f, 0xa8));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

QString platformStyle(const QString& name) {
    for (const QString& key : QStyleFactory::keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            // Hands back the factory's spelling, so "fusion" is remembered as "Fusion".
            return key;
        }
    }
    return {};
}

} // namespace

QStringList StyleManager::available() {
    registerThemes();
    QStringList names = QStyleFactory::keys();
    for (const Theme& t : kThemes) {
        names << QString::fromUtf16(t.name);
    }
    return names;
}

bool StyleManager::apply(const QString& name) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        return false;
    }
    registerThemes();
    if (const Theme* theme = findTheme(name)) {
        // Opened before the look is touched, so a theme that cannot be read leaves the old one
        // whole.
        QFile file(QLatin1String(theme->resource));
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // Replaces the colours readable() may have left from a platform style before the sheet
        // goes on.
        QApplication::setPalette(QApplication::style()->standardPalette());
        app->setStyleSheet(QString::fromUtf8(file.readAll()));
        g_current = QString::fromUtf16(theme->name);
        g_dark = theme->dark;
        return true;
    }
    const QString key = platformStyle(name);
    if (key.isEmpty()) {
        return false;
    }
    QApplication::setStyle(QStyleFactory::create(key));
    QApplication::setPalette(readable(QApplication::style()->standardPalette()));
    // Without this the sheet of an earlier theme would stay on top of the platform style.
    app->setStyleSheet(QString());
    g_current = key;
    g_dark = false;
    return true;
}

QString StyleManager::current() {
    return g_current;
}

bool StyleManager::isDark() {
    return g_dark;
}
