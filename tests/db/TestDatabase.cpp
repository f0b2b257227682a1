/*
 * Gives each test a database of its own and takes it away afterwards. For SQLite it is a file path
 * in a temporary folder; for PostgreSQL, create() issues CREATE DATABASE over a short-lived admin
 * connection and the destructor issues the matching DROP. The Database object is only constructed
 * here, and the caller opens it.
 */
#include "TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QSqlDatabase adminConnection(const QStringList& p, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(p[0]);
    db.setPort(p[1].toInt());
    db.setUserName(p[2]);
    db.setDatabaseName(p[3]);
    db.open();
    return db;
}

// Each call uses a new connection name, so calls never replace each other's connection. A failure
// is reported to the running test as well as returned.
bool adminExec(const QStringList& p, const QString& sql) {
    static QAtomicInt counter;
    const QString name = QStringLiteral("ravik-test-admin-%1").arg(counter.fetchAndAddOrdered(1));
    bool ok = false;
    {
        // Both objects must be gone before removeDatabase below, because Qt expects no open query
        // or copy of the connection by then; hence the inner block.
        QSqlDatabase db = adminConnection(p, name);
        QSqlQuery q(db);
        ok = db.isOpen() && q.exec(sql);
        if (!ok) {
            ADD_FAILURE() << "admin SQL failed: " << sql.toStdString() << ": "
                          << (db.isOpen() ? q.lastError().text() : db.lastError().text()).toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

std::unique_ptr<TestDatabase> TestDatabase::create(Schema::Engine engine, QString* skipReason) {
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    if (engine == Schema::Engine::SQLite) {
        t->m_config = DatabaseConfig::sqlite(QDir(t->m_dir.path()).filePath(QStringLiteral("bazes/bazess.db")));
    } else {
        const QStringList p = qEnvironmentVariable("RAVIK_TEST_PG").split(u' ', Qt::SkipEmptyParts);
        if (p.size() != 4) {
            *skipReason = QStringLiteral("RAVIK_TEST_PG not set: no PostgreSQL server for this test");
            return nullptr;
        }
        // The process id and 24 random bits keep test programs running at the same time on one
        // server apart.
        t->m_pgName = QStringLiteral("ravik_t_%1_%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->generate() & 0xffffff);
        if (!adminExec(p, QStringLiteral("CREATE DATABASE %1").arg(t->m_pgName))) {
            return nullptr;
        }
        t->m_adminName = p.join(u' ');
        t->m_config = DatabaseConfig::postgres(p[0], p[1].toInt(), p[2], t->m_pgName);
    }
    t->m_db = std::make_unique<Database>(t->m_config);
    return t;
}

TestDatabase::~TestDatabase() {
    // The Database goes first, so the test's own object is not left using a database that is being
    // dropped.
    m_db.reset();
    if (!m_pgName.isEmpty()) {
        adminExec(m_adminName.split(u' '), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
    }
}

bool TestDatabase::exec(const QString& sql) {
    QString error;
    QSqlQuery q(m_db->connection(&error));
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString() << error.toStdString();
        return false;
    }
    return true;
}
