// `ravikpro --screenshot DIR` as a process: nobody is there to close a message box, so every box is printed to
// stderr and answered, and the pictures are taken whatever the database or the working folder.
#include "support/DatabaseFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Screenshot, BrokenDatabaseOrWorkingFolderStillGivesThePictures) {
    struct Case {
        const char* name;
        std::function<QString(const QTemporaryDir&)> workingFolder;
        QStringList printed; // lines on stderr
    };
    const QString dbBox = QStringLiteral("Ravik: Ошибка Базы данных (MS Access)");
    const Case cases[] = {
        {"damaged register table",
         [](const QTemporaryDir& d) {
             DatabaseFiles::writeDamaged(d.filePath("work"));
             return d.filePath("work");
         },
         {dbBox}},
        {"another program's database",
         [](const QTemporaryDir& d) {
             DatabaseFiles::writeForeign(d.filePath("work/bazes/bazess.db"));
             return d.filePath("work");
         },
         {dbBox}},
        {"working folder below a file",
         [](const QTemporaryDir& d) {
             QFile f(d.filePath("plainfile"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             return d.filePath("plainfile/work");
         },
         {"Ravik: Рабочая папка не создана", dbBox}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString workingFolder = c.workingFolder(dir);
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(dir.path());
        // A relative folder is the one the command was given in, not the working folder.
        app.start(TestSupport::appPath(), {"--workdir", workingFolder, "--screenshot", "shots"});
        ASSERT_TRUE(app.waitForStarted());
        const bool ended = app.waitForFinished(60000);
        if (!ended) {
            app.kill();
            app.waitForFinished();
        }
        ASSERT_TRUE(ended) << "waited on a message box";
        const QString err = QString::fromLocal8Bit(app.readAllStandardError());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << err.toStdString();
        for (const QString& line : c.printed) {
            EXPECT_TRUE(err.contains(line)) << err.toStdString();
        }
        EXPECT_EQ(QDir(dir.filePath("shots")).entryList({"tab*.png"}, QDir::Files).size(), 5);
    }
}
