/*
 * Checks the backup made at each program start and the restore from the menu, on real files in a
 * temporary working folder. A start is given a fixed time, which decides the archive's folder and
 * name, and the test waits for the backup before it looks at files or messages. Restores run with
 * prepared answers for the file dialog and the question, and databases are compared by dumps taken
 * before and after. The restart is replaced by a counter, so the state between the restore and the
 * next start can be examined.
 */
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/DatabaseBackupCommands.h"
#include "app/FileDialog.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/JournalCascade.h"
#include "app/MainMenu.h"
#include "app/OperationRunner.h"
#include "app/RegisterList.h"
#include "app/RegisterModel.h"
#include "db/ArchiveTestSupport.h"
#include "db/BackupDatabase.h"
#include "db/RestoreDatabase.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace ArchiveTest;

namespace {

// A moment in March 2025. at(5, 9, 41, 7) leads to the folder 05-03-25 and the archive "09 41
// 07.zip", so tests can name the file they expect.
QDateTime at(int day, int h, int m, int s) {
    return QDateTime(QDate(2025, 3, day), QTime(h, m, s));
}

void startAndBackUp(AppFixture& f, const QDateTime& start) {
    f.start(start);
    // The backup may still be running when start() returns. Without this wait the outcome, the
    // archive and a possible error message would be read too early.
    f.app->backupCommands()->waitForBackup();
}

void restoreDb(AppFixture& f) {
    Parts::mainMenu(f.app->mainWindow())->restoreDb->trigger();
}

// Answers file dialogs with a fixed path and records what was asked. The handler is shared by the
// whole program and points at this object, so only one should exist at a time and it must not be
// copied; the destructor removes the handler.
struct Dialogs {
    QList<FileDialog::Request> asked;
    explicit Dialogs(const QString& answer) {
        FileDialog::setHandler([this, answer](const FileDialog::Request& r) {
            asked << r;
            return answer;
        });
    }
    ~Dialogs() { FileDialog::setHandler({}); }
};

TEST(DatabaseBackup, EveryStartLeavesAnArchiveInTheFolderOfItsDay) {
    AppFixture f;
    startAndBackUp(f, at(5, 8, 0, 0)); // the first start creates the database: nothing to back up
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Arch/05-03-25")));
    EXPECT_EQ(f.app->backupCommands()->lastBackup().outcome, BackupDatabase::Outcome::NothingToBackUp);
    // Three starts on one day share a folder and the fourth, a day later, opens a new one. An
    // earlier archive is not replaced, as the times in the names differ.
    for (const QDateTime& start : {at(5, 9, 41, 7), at(5, 12, 0, 59), at(5, 17, 30, 2), at(6, 9, 0, 0)}) {
        startAndBackUp(f, start);
        EXPECT_EQ(f.app->backupCommands()->lastBackup().outcome, BackupDatabase::Outcome::Written);
    }
    EXPECT_EQ(filesUnder(f.dir.filePath("Arch")), QStringList({"05-03-25/09 41 07.zip", "05-03-25/12 00 59.zip",
                                                               "05-03-25/17 30 02.zip", "06-03-25/09 00 00.zip"}));
    EXPECT_TRUE(f.boxes.isEmpty());
}

// Before the window shows, or later from the background: the message comes, and the program works on.
TEST(DatabaseBackup, AFailedBackupIsShownAndTheProgramStartsAllTheSame) {
    // Blocks the archive in two places: a file where the day folder should be, or a folder under
    // the archive's own name. Both have to end in one message and a usable program with its
    // register loaded.
    for (const bool whileWriting : {false, true}) {
        AppFixture f;
        addRegisters(f.dir.path(), {"КР00000001"});
        const QString archive = BackupDatabase::archivePath(f.dir.path(), at(5, 9, 41, 7));
        if (whileWriting) {
            QDir().mkpath(archive); // the archive's name is taken by a folder
        } else {
            writeFile(f.dir.filePath("Arch/05-03-25"), "a file where the day folder goes");
        }
        startAndBackUp(f, at(5, 9, 41, 7));
        ASSERT_EQ(f.boxes.size(), 1);
        EXPECT_EQ(f.boxes[0].caption, "Ошибка");
        EXPECT_TRUE(f.boxes[0].text.startsWith("Резервная копия базы данных не создана")) << whileWriting;
        EXPECT_TRUE(f.app->mainWindow()->isVisible());
        EXPECT_TRUE(f.app->dataForm()->isOpen());
        EXPECT_EQ(f.app->dataForm()->registers()->model()->rowCount(), 1);
    }
}

TEST(DatabaseBackup, RestoreWithOpenGridsReplacesTheDatabaseAndRestarts) {
    AppFixture f;
    addRegisters(f.dir.path(), {"КР00000001"});
    const QString db = databasePath(f.dir.path());
    // Taken before the first start, so it is the state the archive has to bring back in the end.
    const QStringList backedUp = dump(db);
    startAndBackUp(f, at(5, 9, 41, 7));
    const QString archive = BackupDatabase::archivePath(f.dir.path(), at(5, 9, 41, 7));
    ASSERT_TRUE(QFile::exists(archive));

    // Since then the window has stored another register; its grids are open.
    addRegisters(f.dir.path(), {"КР00000002"});
    Form2* data = f.app->dataForm();
    // The second register was stored past the window, so its grid has to be read again before it
    // can show two rows.
    data->registers()->refresh();
    ASSERT_EQ(data->registers()->model()->rowCount(), 2);
    ASSERT_EQ(data->journal()->zReportModel()->rowCount(), 1);
    const QStringList current = dump(db);

    int restarts = 0;
    // Only counts, so the application of this test stays alive after the restore and can be
    // inspected.
    f.app->backupCommands()->setRestartHandler([&] { ++restarts; });
    Dialogs dialogs(archive);
    const QString question = QStringLiteral("Заменить текущую базу данных базой из архива %1? Текущая будет "
                                            "сохранена как bazess_2.db")
                                 .arg(QDir::toNativeSeparators(archive));
    // "No" (the default) leaves everything as it is.
    MessageBox::setNextAnswer(false);
    restoreDb(f);
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, question);
    EXPECT_EQ(MessageBox::lastQuestionDefault(), MessageBox::Default::No);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(data->registers()->model()->rowCount(), 2);
    EXPECT_EQ(dump(db), current);
    EXPECT_FALSE(QFile::exists(f.dir.filePath("bazes/bazess_2.db")));

    // The database file is the user's, shared with the group: the restored one keeps its mode.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    // Group access is set and access for others is not. After the restore both are checked, so
    // neither a narrower nor a wider default mode would pass.
    f.boxes.clear();
    dialogs.asked.clear();
    MessageBox::setNextAnswer(true);
    restoreDb(f);

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].folder, f.dir.filePath("Arch"));
    EXPECT_EQ(dialogs.asked[0].filters, QStringList{"*.zip"});
    EXPECT_EQ(restarts, 1);
    // The question comes first, then the message of success.
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[0].text, question);
    EXPECT_TRUE(f.boxes[1].text.contains("восстановлена")) << f.boxes[1].text.toStdString();
    EXPECT_TRUE(QFile::permissions(db).testFlag(QFile::WriteGroup));
    EXPECT_TRUE(QFile::permissions(db).testFlag(QFile::ReadGroup));
    EXPECT_FALSE(QFile::permissions(db).testFlag(QFile::ReadOther));
    // The grids are empty now because the old program has let go of the database and waits for its
    // restart, not because the restored database has no rows.
    EXPECT_EQ(data->registers()->model()->rowCount(), 0);
    EXPECT_EQ(data->journal()->zReportModel()->rowCount(), 0);
    EXPECT_EQ(dump(db), backedUp);
    // The replaced database is kept whole under the name given in the question, with the second
    // register that the archive lacks.
    EXPECT_EQ(dump(f.dir.filePath("bazes/bazess_2.db")), current);

    // The new instance backs the restored database up at its start.
    startAndBackUp(f, at(5, 9, 45, 0));
    EXPECT_EQ(f.app->dataForm()->registers()->model()->rowCount(), 1);
    EXPECT_TRUE(QFile::exists(BackupDatabase::archivePath(f.dir.path(), at(5, 9, 45, 0))));
}

TEST(DatabaseBackup, CancelOrARefusedArchiveLeaveEverything) {
    AppFixture f;
    addRegisters(f.dir.path(), {"КР00000001"});
    writeFile(f.dir.filePath("Arch/notes.zip"), "not an archive");
    startAndBackUp(f, at(5, 9, 41, 7));
    const QStringList before = dump(databasePath(f.dir.path()));
    int restarts = 0;
    f.app->backupCommands()->setRestartHandler([&] { ++restarts; });

    // The first round is a dialog closed without a choice, the second a file that isn't an
    // archive. The first shows nothing and the second only the error; the question about replacing
    // is not asked in either.
    for (const QString& answer : {QString(), f.dir.filePath("Arch/notes.zip")}) {
        f.boxes.clear();
        Dialogs dialogs(answer);
        restoreDb(f);
        EXPECT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(f.boxes.size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            EXPECT_TRUE(f.boxes[0].text.contains("не является архивом ZIP")) << f.boxes[0].text.toStdString();
        }
        EXPECT_EQ(restarts, 0);
        EXPECT_EQ(f.app->dataForm()->registers()->model()->rowCount(), 1);
        EXPECT_EQ(f.app->dataForm()->journal()->zReportModel()->rowCount(), 1);
        EXPECT_EQ(dump(databasePath(f.dir.path())), before);
        // The window's connection is open: SQLite's companion files are there, nothing else.
        EXPECT_EQ(filesUnder(f.dir.filePath("bazes")), QStringList({"bazess.db", "bazess.db-shm", "bazess.db-wal"}));
    }
}

TEST(DatabaseBackup, NoRestoreOnAServerDatabaseOrDuringARegisterOperation) {
    AppFixture pg;
    pg.writeFile("XM.lic", "[Database]\nEngine=PostgreSQL\nHost=127.0.0.1\nPort=1\n");
    startAndBackUp(pg, at(5, 9, 41, 7));
    EXPECT_EQ(pg.app->backupCommands()->lastBackup().outcome, BackupDatabase::Outcome::ServerDatabase);
    EXPECT_FALSE(QFileInfo::exists(pg.dir.filePath("Arch/05-03-25")));
    // Drops whatever the start reported, so that the one box counted below comes from the restore.
    pg.boxes.clear();
    Dialogs dialogs(pg.dir.filePath("Arch/any.zip"));
    restoreDb(pg);
    ASSERT_EQ(pg.boxes.size(), 1);
    EXPECT_EQ(pg.boxes[0].text, RestoreDatabase::serverDatabaseText());
    // The refusal has to come before the file dialog, so the user doesn't choose an archive in
    // vain. The same recorder stays in place for the second half.
    EXPECT_TRUE(dialogs.asked.isEmpty());

    AppFixture f;
    startAndBackUp(f, at(5, 9, 41, 7));
    // Read by the operation while the test sets it, hence atomic. The operation loops until it is
    // released, so the runner is certain to be busy during the restore attempt.
    std::atomic_bool release{false};
    OperationRunner* runner = f.app->mainWindow()->runner();
    ASSERT_TRUE(runner->start("test", [&](OperationContext&) {
        while (!release) {
            QThread::msleep(5);
        }
    }));
    restoreDb(f);
    // Has to come before waitIdle(), which would otherwise wait for ever. The wait also keeps the
    // flag alive until the operation, which holds a reference to it, has ended, even if a check
    // below fails.
    release = true;
    runner->waitIdle();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_TRUE(f.boxes[0].text.contains("Идёт операция с РРО")) << f.boxes[0].text.toStdString();
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

} // namespace
