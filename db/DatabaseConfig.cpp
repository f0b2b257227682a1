/*
 * Chooses between SQLite and PostgreSQL from the settings file and fills in the fields of the
 * chosen engine. fromWorkingFolder() reads and checks the values, then hands them to sqlite() or
 * postgres(). A bad setting does not stop it: the reason travels in `error`, which
 * Database::openConnection() tests before it touches any database.
 */
#include "DatabaseConfig.h"

#include "common/FileMessages.h"

#include "common/IniFile.h"

#include <QDir>

DatabaseConfig DatabaseConfig::fromWorkingFolder(const QString& workingFolder) {
    const QDir dir(workingFolder);
    IniFile ini(dir.filePath(QStringLiteral("XM.lic")));
    ini.load();
    const QString s = QLatin1String(kSection);
    // The SQLite path is filled in even here, but the non-empty `error` keeps Database from
    // opening it.
    if (!ini.error().isEmpty()) {
        DatabaseConfig c = sqlite(QDir::cleanPath(dir.absoluteFilePath(QLatin1String(kSqliteFile))));
        c.error = ini.error();
        return c;
    }
    const QString engine = ini.readString(s, QStringLiteral("Engine"), {}).trimmed();
    const QString host = ini.readString(s, QStringLiteral("Host"), {}).trimmed();

    // A named engine wins over Host: Engine=SQLite with a Host set stays SQLite.
    const bool pg = engine.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ||
                    engine.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0 ||
                    (engine.isEmpty() && !host.isEmpty());
    if (!pg) {
        return sqlite(QDir::cleanPath(dir.absoluteFilePath(QLatin1String(kSqliteFile))));
    }
    int port = 5432;
    QString portError;
    if (const QString text = ini.readString(s, QStringLiteral("Port"), {}).trimmed(); !text.isEmpty()) {
        bool ok = false;
        // toInt() accepts 70000 without complaint, so the range needs its own test. The
        // configuration is still returned, with the reason in `error`.
        port = text.toInt(&ok);
        if (!ok || port <= 0 || port > 65535) {
            portError = FileMessages::settingOutOfRange(ini.path(), QLatin1String(kSection), QStringLiteral("Port"),
                                                        text, QStringLiteral("1..65535"));
        }
    }
    QString name = ini.readString(s, QStringLiteral("Name"), {}).trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("ravik");
    }
    DatabaseConfig c = postgres(host.isEmpty() ? QStringLiteral("localhost") : host, port,
                                ini.readString(s, QStringLiteral("User"), {}).trimmed(), name);
    c.error = portError;
    return c;
}

DatabaseConfig DatabaseConfig::sqlite(const QString& path) {
    DatabaseConfig c;
    c.engine = Schema::Engine::SQLite;
    c.sqlitePath = path;
    return c;
}

DatabaseConfig DatabaseConfig::postgres(const QString& host, int port, const QString& user, const QString& name) {
    DatabaseConfig c;
    c.engine = Schema::Engine::PostgreSQL;
    c.host = host;
    c.port = port;
    c.user = user;
    c.name = name;
    return c;
}

QString DatabaseConfig::describe() const {
    if (engine == Schema::Engine::SQLite) {
        return QStringLiteral("SQLite %1").arg(QDir::toNativeSeparators(sqlitePath));
    }
    // With no user the "@" goes too: "PostgreSQL localhost:5432/ravik".
    return QStringLiteral("PostgreSQL %1%2:%3/%4")
        .arg(user.isEmpty() ? QString() : user + u'@', host)
        .arg(port)
        .arg(name);
}
