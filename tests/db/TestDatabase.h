#pragma once

#include "db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// A fresh, empty database of the given engine for one test: an SQLite file in a temp folder, or a new
// database on the throwaway PostgreSQL server named by RAVIK_TEST_PG ("host port user database").
class TestDatabase {
public:
    // Null when the engine is not available (PostgreSQL without RAVIK_TEST_PG); `skipReason` says why.
    static std::unique_ptr<TestDatabase> create(Schema::Engine engine, QString* skipReason);
    ~TestDatabase();

    Database& db() { return *m_db; }
    const DatabaseConfig& config() const { return m_config; }
    QString folder() const { return m_dir.path(); }
    // Runs SQL text written by the test itself (triggers, checks); false on error.
    bool exec(const QString& sql);

private:
    TestDatabase() = default;
    QTemporaryDir m_dir;
    DatabaseConfig m_config;
    std::unique_ptr<Database> m_db;
    QString m_adminName; // PostgreSQL: the database the fresh one was created from
    QString m_pgName;
};

inline std::string engineName(const testing::TestParamInfo<Schema::Engine>& info) {
    return info.param == Schema::Engine::SQLite ? "SQLite" : "PostgreSQL";
}
