// Archives made by another tool: 7-Zip's WinZip AES entries store no CRC; files that are no archive at all.
#include "ArchiveTestSupport.h"
#include "db/DbArchive.h"
#include "db/RestoreDatabase.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ArchiveTest;

namespace {

QString fixture() {
    return TestSupport::sourceDir() + QStringLiteral("/tests/data/archives/seven_zip_aes.zip");
}

// The content expected from the fixture: the numbers 1 to 3000, one to a line, 13,893 bytes. It
// isn't a database, so this covers extraction alone.
QByteArray numbers() {
    QByteArray text;
    for (int i = 1; i <= 3000; ++i) {
        text += QByteArray::number(i) + '\n';
    }
    return text;
}

TEST(SevenZipArchive, AnAesArchiveOf7ZipOpensWithItsPasswordOnly) {
    QTemporaryDir dir;
    // The same archive with one byte of its encrypted data changed: the authentication code no longer fits.
    QByteArray bytes = readFile(fixture());
    ASSERT_GT(bytes.size(), 1000);
    // XOR with a nonzero value is certain to change the byte, and the size check above keeps index
    // 600 in range.
    bytes[600] = char(bytes[600] ^ 0x55);
    const QString tampered = dir.filePath("tampered.zip");
    writeFile(tampered, bytes);
    const QString fifo = dir.filePath("fifo.zip");
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.zip");
    // Reading /dev/zero never reaches an end, so the refusal has to come from the kind of file the
    // link leads to.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const struct {
        QString archive;
        const char* password;
        QString error; // its beginning; empty: extracted
    } cases[] = {
        {fixture(), "9683", {}},
        {fixture(), "1111", "неверный пароль архива"},
        {tampered, "9683", "архив повреждён"},
        {fifo, "9683", fifo + " не читается: это канал (FIFO), а не обычный файл"},
        {zero, "9683", zero + " не читается: это устройство, а не обычный файл"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString() + " " + c.password);
        const QString target = dir.filePath("out.db");
        QElapsedTimer clock;
        clock.start();
        const QString error = DbArchive::extractOnly(c.archive, "bazess.db", c.password, target);
        // The time limit catches an extraction that reads on for long before it gives up.
        EXPECT_LT(clock.elapsed(), 1000);
        // Any message starts with an empty string, so the second half is what demands that success
        // gives no error and failure gives one.
        EXPECT_TRUE(error.startsWith(c.error) && error.isEmpty() == c.error.isEmpty()) << error.toStdString();
        if (c.error.isEmpty()) {
            EXPECT_EQ(readFile(target), numbers());
        }
    }
}

TEST(SevenZipArchive, ADatabaseRepackedBy7ZipIsRestored) {
    QTemporaryDir source;
    addRegisters(source.path(), {"КР00000001", "КР00000002"});
    QTemporaryDir dir;
    const QString archive = dir.filePath("repacked.zip");
    QString output;
    // 7-Zip stores a file given by its full path under the last part of the name, so the entry has
    // the name the restore expects.
    ASSERT_EQ(
        runTool("7zz", {"a", "-tzip", "-mem=AES256", "-mx=5", "-p9683", archive, databasePath(source.path())}, &output),
        0)
        << output.toStdString();
    // The target starts with another register, so equal dumps at the end prove that its database
    // was replaced.
    addRegisters(dir.path(), {"КР00000009"});
    RestoreDatabase restore(dir.path());
    const DbStatus st = restore.check(archive);
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
    ASSERT_TRUE(restore.replace(QDateTime(QDate(2025, 3, 6), QTime(10, 0))).ok());
    EXPECT_EQ(dump(databasePath(dir.path())), dump(databasePath(source.path())));
}

} // namespace
