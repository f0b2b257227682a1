#include "ArticleFileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ArticleFileAccess {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString writeProblem(const QString& path) {
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isFile()) {
        return QStringLiteral("%1 — не обычный файл (папка, канал или устройство).").arg(shown(path));
    }
    if (fi.exists() && !fi.isWritable()) {
        return QStringLiteral("Файл %1 защищён от записи.").arg(shown(path));
    }
    const QDir folder = fi.absoluteDir();
    if (!folder.exists()) {
        return QStringLiteral("Папка %1 не существует.").arg(shown(folder.path()));
    }
    // The file is written beside its final name and then renamed: the folder itself must take a new file.
    QTemporaryFile probe(folder.filePath(QStringLiteral(".ravik-probe-XXXXXX")));
    if (!probe.open()) {
        return QStringLiteral("Нет доступа на запись в папку %1.").arg(shown(folder.path()));
    }
    return {};
}

} // namespace ArticleFileAccess
