#include "RestoreDatabase.h"

#include "BackupConfig.h"
#include "Schema.h"
#include "SqliteFile.h"

#include "common/Formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

#include <array>

namespace {

// A database of ours has at least these; tables added later are created at the next open.
constexpr std::array kRequiredTables{"tb_zn", "tb_z", "tb_ch", "tb_pr"};
// SQLite's companion files travel with their database.
const std::array kCompanions{QStringLiteral("-wal"), QStringLiteral("-shm")};
// A window or a ravikpro-cli that has the database open holds it; we do not wait long for it.
constexpr int kBusyTimeoutMs = 2000;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

void removeWithCompanions(const QString& path) {
    QFile::remove(path);
    for (const QString& suffix : kCompanions) {
        QFile::remove(path + suffix);
    }
}

// Renames a database file and its companions; on any failure the ones already moved go back.
QString moveWithCompanions(const QString& from, const QString& to) {
    QStringList moved;
    auto undo = [&] {
        for (const QString& suffix : moved) {
            QFile::rename(to + suffix, from + suffix);
        }
    };
    for (const QString& suffix : {QString(), kCompanions[0], kCompanions[1]}) {
        if (!suffix.isEmpty() && !QFileInfo::exists(from + suffix)) {
            continue;
        }
        if (QFileInfo::exists(to + suffix) || !QFile::rename(from + suffix, to + suffix)) {
            undo();
            return QStringLiteral("файл %1 не переименован в %2").arg(native(from + suffix), native(to + suffix));
        }
        moved << suffix;
    }
    return {};
}

} // namespace

RestoreDatabase::RestoreDatabase(QString workingFolder)
    : m_workingFolder(std::move(workingFolder)), m_config(DatabaseConfig::fromWorkingFolder(m_workingFolder)) {}

RestoreDatabase::~RestoreDatabase() {
    if (!m_copyPath.isEmpty()) {
        removeWithCompanions(m_copyPath);
    }
}

QString RestoreDatabase::serverDatabaseText() {
    return QStringLiteral("База данных находится на сервере PostgreSQL: восстановите её из резервных копий сервера.");
}

QString RestoreDatabase::doneText() const {
    QString text = QStringLiteral("База данных восстановлена из архива %1.").arg(native(m_archivePath));
    if (!m_keptPath.isEmpty()) {
        text += QStringLiteral("\nПрежняя база данных сохранена как %1.").arg(native(m_keptPath));
    }
    return text;
}

DbStatus RestoreDatabase::refused(const QString& reason) const {
    return DbStatus::failure(
        QStringLiteral("База данных не восстановлена: %1.\nТекущая база данных не изменена.").arg(reason));
}

DbStatus RestoreDatabase::check(const QString& archivePath, const DbArchive::Progress& progress,
                                const CancelToken& cancel) {
    if (isServerDatabase()) {
        return DbStatus::failure(serverDatabaseText());
    }
    if (!m_copyPath.isEmpty()) {
        removeWithCompanions(m_copyPath);
        m_copyPath.clear();
    }
    const QString folder = QFileInfo(m_config.sqlitePath).absolutePath();
    QDir().mkpath(folder);
    {
        QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("bazess.restore-XXXXXX.db")));
        copy.setAutoRemove(false);
        if (!copy.open()) {
            return refused(QStringLiteral("нет доступа на запись в папку %1").arg(native(folder)));
        }
        m_copyPath = copy.fileName();
    }
    QString e = DbArchive::extractOnly(archivePath, QFileInfo(m_config.sqlitePath).fileName(),
                                       BackupConfig::password(m_workingFolder), m_copyPath, progress, cancel);
    if (e.isEmpty()) {
        e = verifyCopy();
    }
    if (!e.isEmpty()) {
        removeWithCompanions(m_copyPath);
        m_copyPath.clear();
        return refused(QStringLiteral("%1: %2").arg(native(archivePath), e));
    }
    m_archivePath = archivePath;
    return {};
}

QString RestoreDatabase::verifyCopy() const {
    SqliteFile copy;
    QString e = copy.open(m_copyPath, 0);
    QStringList result;
    if (e.isEmpty()) {
        e = copy.column("PRAGMA integrity_check(1)", &result);
    }
    if (!e.isEmpty()) {
        return QStringLiteral("в архиве не база данных (%1)").arg(e);
    }
    if (result != QStringList{QStringLiteral("ok")}) {
        return QStringLiteral("база данных в архиве повреждена");
    }
    QStringList tableColumns;
    e = copy.column("SELECT m.name || char(9) || p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                    "WHERE m.type = 'table'",
                    &tableColumns);
    if (!e.isEmpty()) {
        return QStringLiteral("в архиве не база данных (%1)").arg(e);
    }
    QMap<QString, QStringList> layout;
    for (const QString& pair : tableColumns) {
        layout[pair.section(u'\t', 0, 0)] << pair.section(u'\t', 1);
    }
    const QStringList tables = layout.keys();
    for (const char* t : kRequiredTables) {
        if (!tables.contains(QLatin1String(t), Qt::CaseInsensitive)) {
            return QStringLiteral("в архиве не база данных программы (нет таблицы %1)").arg(QLatin1String(t));
        }
    }
    // The same judgement as when the database is opened: a copy that would be refused then is refused now,
    // before anything is replaced.
    if (const QString problem = Schema::layoutProblem(layout, false); !problem.isEmpty()) {
        return QStringLiteral("в архиве не база данных программы (%1)").arg(problem);
    }
    if (const QString problem = foreignObject(copy); !problem.isEmpty()) {
        return QStringLiteral("в архиве не база данных программы (%1)").arg(problem);
    }
    return {};
}

QString RestoreDatabase::foreignObject(SqliteFile& copy) {
    // Only what our schema creates may come back: tables of ours and indexes on them. A trigger or a view would
    // run inside the program's own statements (a trigger on tb_pr can delete every line a journal read stores).
    QStringList objects;
    const QString e = copy.column("SELECT type || char(9) || name || char(9) || tbl_name FROM sqlite_master", &objects);
    if (!e.isEmpty()) {
        return e;
    }
    for (const QString& object : objects) {
        const QString type = object.section(u'\t', 0, 0);
        const QString name = object.section(u'\t', 1, 1);
        const QString table = object.section(u'\t', 2, 2);
        const bool oursOrSqlites = Schema::table(table) != nullptr || table.startsWith(QLatin1String("sqlite_"));
        if (type == QLatin1String("trigger")) {
            return QStringLiteral("в базе триггер %1").arg(name);
        }
        if (type == QLatin1String("view")) {
            return QStringLiteral("в базе представление %1").arg(name);
        }
        if ((type != QLatin1String("table") && type != QLatin1String("index")) || !oursOrSqlites) {
            return QStringLiteral("в базе чужой объект %1").arg(name);
        }
    }
    return {};
}

QString RestoreDatabase::lockCurrent() const {
    SqliteFile current;
    if (!current.open(m_config.sqlitePath, kBusyTimeoutMs).isEmpty()) {
        return {}; // not even a database: it is kept as it is
    }
    // An exclusive lock is had only when no other program has the database open, WAL readers included.
    current.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
    if (current.lastFailureWasLock()) {
        return QStringLiteral("база данных открыта другой программой (другое окно Korvalt Ravik_PRO или "
                              "ravikpro-cli); закройте её и повторите");
    }
    // Whatever the log holds goes into the file, so the kept copy is one file; a damaged one is kept as it is.
    current.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return {};
}

QString RestoreDatabase::moveOlderCopyAside(const QDateTime& now) const {
    const QDir dir = QFileInfo(m_config.sqlitePath).absoluteDir();
    const QString base = QFileInfo(m_config.sqlitePath).completeBaseName();
    const QString kept = dir.filePath(base + QStringLiteral("_2.db"));
    if (!QFileInfo::exists(kept)) {
        return {};
    }
    const QString stamp = Formats::dateText(now.date()) + u' ' + Formats::compactTimeText(now.time(), u' ');
    QString aside = dir.filePath(QStringLiteral("%1_2 %2.db").arg(base, stamp));
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = dir.filePath(QStringLiteral("%1_2 %2 (%3).db").arg(base, stamp).arg(n));
    }
    return moveWithCompanions(kept, aside);
}

DbStatus RestoreDatabase::replace(const QDateTime& now) {
    if (m_copyPath.isEmpty()) {
        return refused(QStringLiteral("архив не проверен"));
    }
    const QString db = m_config.sqlitePath;
    const QString kept =
        QFileInfo(db).absoluteDir().filePath(QFileInfo(db).completeBaseName() + QStringLiteral("_2.db"));
    m_keptPath.clear();
    if (QFileInfo::exists(db)) {
        QString e = lockCurrent();
        if (e.isEmpty()) {
            e = moveOlderCopyAside(now);
        }
        if (e.isEmpty()) {
            e = moveWithCompanions(db, kept);
        }
        if (!e.isEmpty()) {
            return refused(e);
        }
        m_keptPath = kept;
    }
    // Companions left without their database would be taken for the new one's.
    for (const QString& suffix : kCompanions) {
        QFile::remove(db + suffix);
    }
    // The restored file is the one the user had: a file shared through the group stays shared (the copy was made
    // 0600 as a temporary file).
    if (!m_keptPath.isEmpty()) {
        QFile::setPermissions(m_copyPath, QFile::permissions(m_keptPath));
    }
    if (!QFile::rename(m_copyPath, db)) {
        const QString e = QStringLiteral("файл %1 не переименован в %2").arg(native(m_copyPath), native(db));
        if (!m_keptPath.isEmpty()) {
            moveWithCompanions(m_keptPath, db);
            m_keptPath.clear();
        }
        return refused(e);
    }
    m_copyPath.clear();
    return {};
}
