#include "Cli.h"

#include "common/DataFolder.h"
#include "common/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

// `report` paints pages and needs the fonts of a GUI application; the other commands stay console-only.
bool paintsPages(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--workdir") {
            ++i;
        } else if (!a.startsWith('-')) {
            return a == "report";
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (paintsPages(argc, argv)) {
#ifndef Q_OS_WIN
        // A scheduler or a server has no display: paint without one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("ravikpro-cli"));
    QtTranslations::install(*app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Cli::run(QCoreApplication::arguments().mid(1), out, err,
                    DataFolder::defaultWorkingFolder(QCoreApplication::applicationDirPath(), QDir::currentPath()));
}
