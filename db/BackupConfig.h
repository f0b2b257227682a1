#pragma once

#include <QString>

// The archive password of the database backups, from the settings file XM.lic:
//
//   [Backup]
//   Password=9683
//
// A missing file, section or key, or an empty value, gives the default. The password is never logged or shown.
struct BackupConfig {
    static constexpr const char* kSection = "Backup";
    static constexpr const char* kPasswordKey = "Password";
    static constexpr const char* kDefaultPassword = "9683";

    static QString password(const QString& workingFolder);
};
