/*
 * Tells an installed program from one run elsewhere by the Report folder under the shared data,
 * and picks the working folder accordingly.
 */
#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {

QString installedShare(const QString& applicationDir) {
    // cleanPath resolves the "..": /usr/bin gives /usr/share/ravikpro.
    const QString share = QDir::cleanPath(QDir(applicationDir).filePath(QStringLiteral("../share/ravikpro")));
    return QFileInfo(QDir(share).filePath(QStringLiteral("Report"))).isDir() ? share : QString();
}

QString userDataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("ravikpro"));
}

QString defaultWorkingFolder(const QString& applicationDir, const QString& currentFolder) {
    return installedShare(applicationDir).isEmpty() ? currentFolder : userDataFolder();
}

} // namespace DataFolder
