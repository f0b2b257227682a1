/*
 * Reads the help addresses and names from the settings file in the working folder into a plain
 * struct.
 */
#include "HelpSettings.h"

#include "Settings.h"

#include "common/IniFile.h"

#include <QDir>

HelpSettings HelpSettings::load(const QString& workingFolder) {
    IniFile ini(QDir(workingFolder).filePath(QLatin1String(Settings::kFileName)));
    ini.load();
    const QString s = QLatin1String(Settings::kSection);
    // Trimming makes a value of spaces alone count as empty, which keeps its menu item disabled.
    auto read = [&](const char* key) { return ini.readString(s, QLatin1String(key), QString()).trimmed(); };
    HelpSettings h;
    h.versionUrl = read("VersionUrl");
    h.updateUrl = read("UpdateUrl");
    h.supplierUrl = read("SupplierUrl");
    h.channelUrl = read("ChannelUrl");
    h.developerName = read("DeveloperName");
    h.developerMail = read("DeveloperMail");
    return h;
}
