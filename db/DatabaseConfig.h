#pragma once

#include "Schema.h"

#include <QString>

// Which database the program uses, from the section "Database" of the settings file XM.lic:
//
//   [Database]
//   Engine=PostgreSQL   ; or SQLite (the default); a Host alone also means PostgreSQL
//   Host=db.shop.lan
//   Port=5432
//   Name=ravik
//   User=kassa
//
// The password is never kept in the settings file: the PostgreSQL client library takes it from the
// environment (PGPASSWORD) or from the user's password file (~/.pgpass, %APPDATA%\postgresql\pgpass.conf).
struct DatabaseConfig {
    static constexpr const char* kSection = "Database";
    static constexpr const char* kSqliteFile = "bazes/bazess.db";

    Schema::Engine engine = Schema::Engine::SQLite;
    QString sqlitePath; // SQLite: the database file
    QString host;       // PostgreSQL
    int port = 5432;
    QString name;
    QString user;
    // Why the settings cannot be used (the file unreadable, a value out of range, naming its key); the database
    // is then not opened at all rather than opened with a guess.
    QString error;

    // The database of a working folder: its XM.lic decides; SQLite bazes/bazess.db by default.
    static DatabaseConfig fromWorkingFolder(const QString& workingFolder);
    static DatabaseConfig sqlite(const QString& path);
    static DatabaseConfig postgres(const QString& host, int port, const QString& user, const QString& name);

    // "SQLite /path/bazess.db" or "PostgreSQL kassa@db.shop.lan:5432/ravik" (never a password).
    QString describe() const;
};
