// One journal read per register: a second taker (another process's database object) is told who holds it and
// since when, other registers stay free, a release frees it, and a lock left by a process that is gone is free.
#include "TestDatabase.h"

#include "db/JournalStore.h"
#include "db/RegisterReadLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

class RegisterReadLockTest : public testing::TestWithParam<Schema::Engine> {
protected:
    void SetUp() override {
        QString skip;
        m_t = TestDatabase::create(GetParam(), &skip);
        if (!m_t) {
            if (skip.isEmpty()) {
                FAIL() << "the test database could not be made";
            }
            GTEST_SKIP() << skip.toStdString();
        }
        ASSERT_TRUE(m_t->db().open().ok());
        // A second database object on the same database: what another process (or PC) holds.
        m_other = std::make_unique<Database>(m_t->config());
        ASSERT_TRUE(m_other->open().ok());
    }
    void TearDown() override { m_other.reset(); }

    std::unique_ptr<TestDatabase> m_t;
    std::unique_ptr<Database> m_other;
};

TEST_P(RegisterReadLockTest, SecondTakerIsToldWhoReadsAndSinceWhen) {
    RegisterReadLock first(m_t->db(), QStringLiteral("КР00012345"));
    ASSERT_TRUE(first.acquire()) << first.error().toStdString();

    RegisterReadLock second(*m_other, QStringLiteral("КР00012345"));
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.error().isEmpty()) << second.error().toStdString();
    EXPECT_TRUE(second.holder().contains(QString::number(QCoreApplication::applicationPid())))
        << second.holder().toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(second.since()).hasMatch())
        << second.since().toStdString();

    RegisterReadLock otherRegister(*m_other, QStringLiteral("КР00099999"));
    EXPECT_TRUE(otherRegister.acquire()) << "another register is read at the same time";

    first.release();
    EXPECT_TRUE(second.acquire()) << "free once the first read ends";
    second.release();
    EXPECT_TRUE(first.acquire());
}

// The database keeps working for the holder and the others while a read holds its register.
TEST_P(RegisterReadLockTest, DatabaseStaysUsableWhileHeld) {
    RegisterReadLock lock(m_t->db(), QStringLiteral("A"));
    ASSERT_TRUE(lock.acquire());
    ZReportRow z;
    z.zn = QStringLiteral("A");
    z.z = 1;
    EXPECT_TRUE(JournalStore(m_t->db()).insertZReport(z).ok());
    const DbStatus twice = JournalStore(*m_other).insertZReport(z);
    EXPECT_TRUE(twice.isDuplicate()) << "a Z report is stored once";
    EXPECT_EQ(JournalStore(*m_other).zReports(QStringLiteral("A"))->size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterReadLockTest,
                         testing::Values(Schema::Engine::SQLite, Schema::Engine::PostgreSQL), engineName);

// A process killed in the middle of a read leaves its lock file; a pid that is gone does not hold the register.
TEST(RegisterReadLockFile, LeftByAProcessThatIsGoneIsFree) {
    QString skip;
    auto t = TestDatabase::create(Schema::Engine::SQLite, &skip);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->db().open().ok());
    const QString folder = QFileInfo(t->config().sqlitePath).absoluteDir().filePath("locks");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stale(QDir(folder).filePath(QStringLiteral("КР1.lock")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // QLockFile's own layout: pid, application name, host name.
    stale.write(QStringLiteral("999999\nravikpro-cli\n%1\n").arg(QSysInfo::machineHostName()).toUtf8());
    stale.close();
    RegisterReadLock lock(t->db(), QStringLiteral("КР1"));
    EXPECT_TRUE(lock.acquire()) << lock.holder().toStdString();
}

} // namespace
