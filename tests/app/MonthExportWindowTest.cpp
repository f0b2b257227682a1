// "Отчёт" → "Для бухгалтера…": the dialog, the file asked for, the workbook written and a box saying where.
#include "AppTestSupport.h"

#include "app/FileDialog.h"
#include "app/Form1.h"
#include "app/MonthExportDialog.h"
#include "articles/XlsxReader.h"
#include "db/JournalStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The register's list entry, the journal rows and the expected file names all use this one number,
// so that the stored rows belong to the register that the program has active.
const QString kZn = QStringLiteral("КФ00001234");

// Z 1 of 3 March 2025 with one receipt of 5.00 in group А.
void storeJournal(const QString& folder) {
    // Writes straight into the database of the working folder. Both tests call this before
    // f.start(), so the program finds the journal already there.
    Database db(DatabaseConfig::fromWorkingFolder(folder));
    JournalStore store(db);
    ZReportRow z;
    z.zn = kZn;
    z.z = 1;
    z.dataZ = QDateTime(QDate(2025, 3, 3), QTime(21, 0));
    // The five amounts are one per tax group, with А first. The receipt and its single line below
    // come to the same 5.00, and the exported sheet is expected to show it as "5".
    z.sTax = {"5.00", "0.00", "0.00", "0.00", "0.00"};
    z.sRet = {"0.00", "0.00", "0.00", "0.00", "0.00"};
    ASSERT_TRUE(store.insertZReport(z));
    JournalDocument d;
    d.receipt.diChek = 1;
    d.receipt.typeCh = "Фискальный чек ";
    d.receipt.dataCh = QDateTime(QDate(2025, 3, 3), QTime(9, 0));
    d.receipt.z = 1;
    d.receipt.sumCh = "5.00 Готівка";
    d.receipt.zn = kZn;
    LineRow l;
    l.diPr = 7;
    l.namePr = "Хліб";
    l.qtyPr = 1;
    l.sumPr = 5.0;
    l.taxPr = "1";
    d.lines << l;
    ASSERT_TRUE(store.insertDocument(d).ok());
}

TEST(MonthExportWindow, WritesTheChosenMonthAndSaysWhere) {
    AppFixture f;
    f.addRegister(kZn, "LAN", "127.0.0.1");
    storeJournal(f.dir.path());
    Form1* w = f.start().mainWindow();
    auto* action = w->findChild<QAction*>(QStringLiteral("ReportMonth"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("Для бухгалтера…"));
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    auto* dialog = w->findChild<MonthExportDialog*>();
    ASSERT_TRUE(dialog);
    // Only the month of this date counts: the sale is of the 3rd and the date set is the 17th, yet
    // the proposed name says 2025-03 and the row is exported.
    dialog->monthEdit()->setDate(QDate(2025, 3, 17));
    EXPECT_FALSE(dialog->allButton()->isChecked()) << "the active register is the default";

    // Chosen without an ending, so the file has to appear as "март.xlsx", both in the box and on
    // disk.
    const QString path = f.dir.filePath("март");
    QString proposed;
    FileDialog::setHandler([&](const FileDialog::Request& r) {
        proposed = r.fileName;
        return path;
    });
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // The handler is static and holds references to this test's locals, so it is removed as soon
    // as the click has used it.
    FileDialog::setHandler({});
    EXPECT_EQ(proposed, QStringLiteral("Бухгалтеру 2025-03 %1.xlsx").arg(kZn));
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_TRUE(f.boxes[0].text.contains(path + ".xlsx")) << f.boxes[0].text.toStdString();

    QFile file(path + ".xlsx");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto z = XlsxReader::read(file.readAll(), &error, QStringLiteral("Z-отчёты"));
    ASSERT_TRUE(z) << error.toStdString();
    // Row 1 is the one stored Z report, and the total stands directly beneath it in row 2, which
    // shows that no other report got into the sheet.
    EXPECT_EQ(z->text(1, 0), kZn);
    EXPECT_EQ(z->text(1, 4), "5");
    EXPECT_EQ(z->text(2, 0), "Итого");
}

TEST(MonthExportWindow, AllRegistersAndAFileThatCannotBeWritten) {
    AppFixture f;
    f.addRegister(kZn, "LAN", "127.0.0.1");
    storeJournal(f.dir.path());
    Form1* w = f.start().mainWindow();
    struct Case {
        bool all;
        QString file;
        QString proposed;
        QString caption;
    };
    // The first case writes a file whose name already ends in .xlsx; the exists check would fail
    // if the ending were added twice. The second names a file in folders that do not exist, so the
    // write fails and the box must carry the error caption with the path.
    const QList<Case> cases{
        {true, f.dir.filePath("все.xlsx"), QStringLiteral("Бухгалтеру 2025-03 все РРО.xlsx"), QStringLiteral("Ravik")},
        {false, f.dir.filePath("нет/такой/папки.xlsx"), QStringLiteral("Бухгалтеру 2025-03 %1.xlsx").arg(kZn),
         QStringLiteral("Ошибка")},
    };
    for (const Case& c : cases) {
        // Emptied each round, so that the count of one below means one box for this case.
        f.boxes.clear();
        w->findChild<QAction*>(QStringLiteral("ReportMonth"))->trigger();
        auto* dialog = w->findChild<MonthExportDialog*>();
        ASSERT_TRUE(dialog);
        dialog->monthEdit()->setDate(QDate(2025, 3, 1));
        dialog->allButton()->setChecked(c.all);
        QString proposed;
        FileDialog::setHandler([&](const FileDialog::Request& r) {
            proposed = r.fileName;
            return c.file;
        });
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        FileDialog::setHandler({});
        // Qt carries out deleteLater only when deferred deletes are processed. Flushing them here
        // keeps a closed dialog from being found by findChild in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(proposed, c.proposed);
        ASSERT_EQ(f.boxes.size(), 1) << c.file.toStdString();
        EXPECT_EQ(f.boxes[0].caption, c.caption) << f.boxes[0].text.toStdString();
        EXPECT_TRUE(f.boxes[0].text.contains(c.file)) << f.boxes[0].text.toStdString();
        // The caption doubles as the expected outcome: "Ravik" goes with a written file, the error
        // caption with none.
        EXPECT_EQ(QFile::exists(c.file), c.caption == "Ravik");
    }
}

} // namespace
