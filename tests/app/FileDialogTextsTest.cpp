/*
 * Checks the texts a file dialog shows for sizes, types and dates. The size function is tested
 * alone; then the proxy model is laid over a real QFileSystemModel on a temporary folder and its
 * cells are read.
 */
#include "app/FileDialogTexts.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(FileDialogTextsTest, SizesInTheProgramsLanguage) {
    const QLocale before;
    // The default locale is shared by the whole process and decides the decimal comma, so it is
    // put back at the end for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Ukraine));
    // The pairs sit on the edges: 1023 stays in bytes and 1024 changes unit. 5000 / 1024 is 4.88
    // and shows as 4,9, while 20 units show without a decimal.
    const std::pair<qint64, QString> cases[] = {
        {0, "0 байт"},         {1023, "1023 байт"},  {1024, "1,0 КБ"},
        {5000, "4,9 КБ"},      {20 * 1024, "20 КБ"}, {3 * 1024 * 1024 + 1, "3,0 МБ"},
        {5LL << 30, "5,0 ГБ"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(FileDialogTexts::sizeText(bytes), text) << bytes;
    }
    QLocale::setDefault(before);
}

TEST(FileDialogTextsTest, TypesAndDatesOfTheFileList) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Папка");
    QFile f(dir.filePath("Отчёт.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
    // The data must reach the file before its time is set; a buffered write at close() would set
    // the modification time anew.
    f.flush();
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(9, 5)), QFileDevice::FileModificationTime));
    f.close();

    QFileSystemModel files;
    const QModelIndex root = files.setRootPath(dir.path());
    FileDialogTexts texts;
    texts.setSourceModel(&files);
    // QFileSystemModel reads folders in the background, so the rows aren't there right after
    // setRootPath. Two are expected: the file and the folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.rowCount(root) == 2; }, 5000));
    const QModelIndex proxyRoot = texts.mapFromSource(root);
    // Keyed by name, so the order in which the model lists file and folder doesn't matter.
    QMap<QString, QStringList> rows;
    for (int r = 0; r < texts.rowCount(proxyRoot); ++r) {
        QStringList cells;
        for (int c = 1; c <= 3; ++c) {
            cells << texts.index(r, c, proxyRoot).data().toString();
        }
        rows[texts.index(r, 0, proxyRoot).data().toString()] = cells;
    }
    EXPECT_EQ(rows["Отчёт.pdf"], (QStringList{FileDialogTexts::sizeText(5000), "Файл PDF", "16-12-26 09:05"}));
    EXPECT_EQ(rows["Папка"].value(0), "");
    EXPECT_EQ(rows["Папка"].value(1), "Папка");
}

} // namespace
