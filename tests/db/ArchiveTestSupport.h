#pragma once

#include "db/Database.h"
#include "db/JournalStore.h"
#include "db/RegisterStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>
#include <zip.h>

// Working folders with a database, archives made by hand, and small file-system tricks for the backup tests.
namespace ArchiveTest {

inline QString databasePath(const QString& workingFolder) {
    return QDir(workingFolder).filePath(QStringLiteral("bazes/bazess.db"));
}

// Registers (and a Z report of each) stored through the program's own database layer.
inline void addRegisters(const QString& workingFolder, const QStringList& zns, const QString& inf = {}) {
    Database db(DatabaseConfig::fromWorkingFolder(workingFolder));
    ASSERT_TRUE(db.open().ok());
    for (const QString& zn : zns) {
        ASSERT_TRUE(RegisterStore(db).add({0, zn, QStringLiteral("127.0.0.1"), QStringLiteral("LAN"), inf}).ok());
        ZReportRow z;
        z.zn = zn;
        z.z = 1;
        z.dataZ = QDateTime(QDate(2025, 3, 5), QTime(21, 0));
        ASSERT_TRUE(JournalStore(db).insertZReport(z).ok());
    }
}

// A database of a few hundred kilobytes: more than the small disks of the tests hold.
inline void addManyRegisters(const QString& workingFolder) {
    QStringList zns;
    for (int i = 0; i < 300; ++i) {
        zns << QStringLiteral("КР%1").arg(i, 8, 10, QChar(u'0'));
    }
    addRegisters(workingFolder, zns, QString(200, u'Ш'));
}

// Every row of every table as text: equal dumps, equal content.
inline QStringList dump(const QString& path) {
    QStringList rows;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!QFile::exists(path) || !db.open()) {
            rows << QStringLiteral("<no database>");
        } else {
            for (const QString& table : db.tables()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
                while (q.next()) {
                    QStringList cells{table};
                    for (int i = 0; i < q.record().count(); ++i) {
                        cells << q.value(i).toString();
                    }
                    rows << cells.join(u'|');
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every file under a folder (relative paths), to see that nothing was left behind or added.
inline QStringList filesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        out << QDir(folder).relativeFilePath(it.next());
    }
    out.sort();
    return out;
}

struct Entry {
    QByteArray name;
    QByteArray bytes;
    bool symlink = false;
};

// An archive written by hand: any names, any content, the given encryption.
inline void writeZip(const QString& path, const QList<Entry>& entries, const QByteArray& password,
                     zip_uint16_t encryption = ZIP_EM_AES_256) {
    int error = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.bytes.constData(), e.bytes.size(), 0);
        const zip_int64_t i = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << zip_strerror(z);
        if (encryption != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(z, i, encryption, password.constData()), 0) << zip_strerror(z);
        }
        if (e.symlink) {
            zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
        }
    }
    ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

// Runs a ZIP tool; its output for the failure message.
inline int runTool(const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // passwords beyond ASCII reach the tool as UTF-8
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A small file system mounted over a folder for one test (a full disk, a read-only folder); only root may mount.
class Mount {
public:
    Mount(const QString& folder, const QByteArray& options, unsigned long flags = 0) : m_folder(folder) {
        QDir().mkpath(folder);
        m_ok =
            geteuid() == 0 && ::mount("tmpfs", folder.toUtf8().constData(), "tmpfs", flags, options.constData()) == 0;
    }
    ~Mount() {
        if (m_ok) {
            ::umount2(m_folder.toUtf8().constData(), MNT_DETACH);
        }
    }
    bool ok() const { return m_ok; }

private:
    QString m_folder;
    bool m_ok = false;
};

} // namespace ArchiveTest
