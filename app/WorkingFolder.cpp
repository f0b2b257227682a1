/*
 * Makes a folder the current directory and checks that it can be written, returning an empty text
 * on success or a message for the first step that fails.
 */
#include "WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

QString WorkingFolder::prepare(const QString& path) {
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path)) {
        return QStringLiteral("Рабочая папка не создана: %1").arg(QDir::toNativeSeparators(path));
    }
    if (!QDir::setCurrent(path)) {
        return QStringLiteral("Рабочая папка недоступна: %1").arg(QDir::toNativeSeparators(path));
    }
    // Creating a real file tests write access; QTemporaryFile removes it on return.
    QTemporaryFile probe(dir.filePath(QStringLiteral("probe-XXXXXX")));
    if (!probe.open() || !dir.mkpath(QStringLiteral("Arch")) || !dir.mkpath(QStringLiteral("bazes"))) {
        return QStringLiteral("Нет доступа на запись в рабочую папку %1.\n"
                              "Настройки, архивы и база данных не будут сохранены.")
            .arg(QDir::toNativeSeparators(path));
    }
    return {};
}
