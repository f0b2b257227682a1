#include "StyleManager.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

// The themes live in a static library: its resources must be registered by hand (outside any namespace).
static void registerThemes() {
    static const bool done = [] {
        Q_INIT_RESOURCE(themes);
        return true;
    }();
    (void)done;
}

namespace {

struct Theme {
    const char* name;
    const char* resource;
};

constexpr Theme kThemes[] = {
    {"Mint", ":/themes/mint.qss"},
    {"Sand", ":/themes/sand.qss"},
    {"Sky", ":/themes/sky.qss"},
    {"Graphite", ":/themes/graphite.qss"},
};

QString g_current = QStringLiteral("Windows");

const Theme* findTheme(const QString& name) {
    for (const Theme& t : kThemes) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

QString platformStyle(const QString& name) {
    for (const QString& key : QStyleFactory::keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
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
        names << QLatin1String(t.name);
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
        QFile file(QLatin1String(theme->resource));
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setStyleSheet(QString::fromUtf8(file.readAll()));
        g_current = QLatin1String(theme->name);
        return true;
    }
    const QString key = platformStyle(name);
    if (key.isEmpty()) {
        return false;
    }
    QApplication::setStyle(QStyleFactory::create(key));
    app->setStyleSheet(QString());
    g_current = key;
    return true;
}

QString StyleManager::current() {
    return g_current;
}
