#include "BackupDatabase.h"

#include "BackupConfig.h"
#include "DbArchive.h"
#include "SqliteFile.h"

#include "common/Formats.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace {
// Another program writing a document holds the database for a moment; a longer lock is reported.
constexpr int kBusyTimeoutMs = 3000;
} // namespace

BackupDatabase::BackupDatabase(QString workingFolder, QDateTime start)
    : m_workingFolder(std::move(workingFolder)), m_start(std::move(start)),
      m_config(DatabaseConfig::fromWorkingFolder(m_workingFolder)),
      m_archivePath(archivePath(m_workingFolder, m_start)) {}

BackupDatabase::~BackupDatabase() = default;

QString BackupDatabase::archiveFolder(const QString& workingFolder) {
    return QDir(workingFolder).filePath(QStringLiteral("Arch"));
}

QString BackupDatabase::archivePath(const QString& workingFolder, const QDateTime& start) {
    return QDir(archiveFolder(workingFolder))
        .filePath(Formats::dateText(start.date()) + u'/' + Formats::compactTimeText(start.time(), u' ') +
                  QStringLiteral(".zip"));
}

BackupDatabase::Result BackupDatabase::failed(const QString& reason) const {
    return {Outcome::Failed, m_archivePath, QStringLiteral("Резервная копия базы данных не создана: %1").arg(reason)};
}

BackupDatabase::Result BackupDatabase::prepare() {
    if (!m_config.error.isEmpty()) {
        return failed(m_config.error);
    }
    if (m_config.engine != Schema::Engine::SQLite) {
        return {Outcome::ServerDatabase,
                {},
                QStringLiteral("База данных на сервере PostgreSQL (%1): резервные копии делает сервер, "
                               "архив не создаётся")
                    .arg(m_config.describe())};
    }
    const QString db = m_config.sqlitePath;
    if (!QFileInfo::exists(db)) {
        return {Outcome::NothingToBackUp,
                {},
                QStringLiteral("Файла базы данных %1 ещё нет: копировать нечего").arg(QDir::toNativeSeparators(db))};
    }
    const QString notADatabase =
        QStringLiteral("%1 не файл базы данных SQLite: копировать нечего").arg(QDir::toNativeSeparators(db));
    if (!QFileInfo(db).isFile()) {
        return {Outcome::NotADatabase, {}, notADatabase};
    }
    m_source = std::make_unique<SqliteFile>();
    QString e = m_source->open(db, kBusyTimeoutMs);
    // The program runs its database in WAL mode (its own open sets it): there a reader never holds up writers,
    // so the copy may take its time while the window already works. Another program's file is copied as it
    // stands: its header is not ours to change.
    QStringList ours;
    if (e.isEmpty()) {
        e = m_source->column("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'tb_zn'", &ours);
    }
    if (e.isEmpty() && !ours.isEmpty()) {
        e = m_source->exec("PRAGMA journal_mode=WAL");
    }
    // The read transaction fixes the state that write() copies, whatever is written after it.
    if (e.isEmpty()) {
        e = m_source->exec("BEGIN; SELECT count(*) FROM sqlite_master;");
    }
    if (!e.isEmpty()) {
        const bool foreign = m_source->lastCode() == SQLITE_NOTADB;
        m_source.reset();
        if (foreign) {
            return {Outcome::NotADatabase, {}, notADatabase};
        }
        return failed(QStringLiteral("%1 (%2)").arg(e, QDir::toNativeSeparators(db)));
    }
    const QString folder = QFileInfo(m_archivePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_source.reset();
        return failed(QStringLiteral("папка %1 не создана").arg(QDir::toNativeSeparators(folder)));
    }
    return {Outcome::Pending, m_archivePath, {}};
}

BackupDatabase::Result BackupDatabase::write() {
    if (!m_source) {
        return failed(QStringLiteral("копия не подготовлена"));
    }
    const QString folder = QFileInfo(m_archivePath).absolutePath();
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral(".bazess-XXXXXX.db")));
    if (!copy.open()) {
        m_source.reset();
        return failed(QStringLiteral("нет доступа на запись в папку %1").arg(QDir::toNativeSeparators(folder)));
    }
    copy.close();
    QString e;
    {
        SqliteFile target;
        e = target.create(copy.fileName());
        if (e.isEmpty()) {
            // A scratch file: no journal, no waiting for the disk.
            e = target.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        }
        if (e.isEmpty()) {
            e = m_source->copyTo(target);
        }
    }
    m_source.reset(); // ends the read transaction
    if (e.isEmpty()) {
        e = DbArchive::write(m_archivePath, QFileInfo(m_config.sqlitePath).fileName(), copy.fileName(),
                             BackupConfig::password(m_workingFolder));
    }
    if (!e.isEmpty()) {
        return failed(e);
    }
    return {Outcome::Written, m_archivePath, {}};
}

BackupDatabase::Result BackupDatabase::run() {
    const Result r = prepare();
    return r.outcome == Outcome::Pending ? write() : r;
}
