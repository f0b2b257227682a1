/*
 * Looks up the backup archive password; load()'s result goes unchecked because a missing file
 * simply reads as empty.
 */
#include "BackupConfig.h"

#include "common/IniFile.h"

#include <QDir>

QString BackupConfig::password(const QString& workingFolder) {
    IniFile ini(QDir(workingFolder).filePath(QStringLiteral("XM.lic")));
    ini.load();
    const QString value = ini.readString(QLatin1String(kSection), QLatin1String(kPasswordKey), {});
    return value.isEmpty() ? QLatin1String(kDefaultPassword) : value;
}
