// The journal tab opens on the newest Z report of the active register, scrolled into view, with its receipts.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/Form1.h"
#include "app/Form2.h"
#include "app/JournalCascade.h"
#include "app/JournalTab.h"
#include "app/RegisterList.h"
#include "db/JournalStore.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// `count` Z reports, each with one receipt numbered 100 + z.
void storeJournal(const QString& folder, const QString& zn, int count) {
    // The Database is local, so it is gone when the helper returns, before the application starts.
    Database db(DatabaseConfig::fromWorkingFolder(folder));
    JournalStore store(db);
    for (int z = 1; z <= count; ++z) {
        ZReportRow r;
        r.zn = zn;
        r.z = z;
        // addDays carries over the end of the month: Z 1 falls on 2 March and Z 40 on 10 April.
        r.dataZ = QDateTime(QDate(2025, 3, 1).addDays(z), QTime(21, 0));
        r.sTax = {"5.00", "0.00", "0.00", "0.00", "0.00"};
        r.sRet = {"0.00", "0.00", "0.00", "0.00", "0.00"};
        ASSERT_TRUE(store.insertZReport(r));
        JournalDocument d;
        // The number tells which Z report a receipt belongs to: 140 can only come from Z 40.
        d.receipt.diChek = 100 + z;
        d.receipt.typeCh = QStringLiteral("Фискальный чек ");
        d.receipt.dataCh = r.dataZ.addSecs(-3600);
        d.receipt.z = z;
        d.receipt.sumCh = QStringLiteral("5.00 Готівка");
        d.receipt.zn = zn;
        ASSERT_TRUE(store.insertDocument(d).ok());
    }
}

// Reads a cell by field name, so the order of columns does not matter. An unknown field or a row
// out of range gives an invalid index and so an empty string. The grid's model must itself be a
// QSqlQueryModel, not a proxy over one.
QString cell(QTableView* grid, int row, const char* field) {
    auto* m = qobject_cast<QSqlQueryModel*>(grid->model());
    return m->index(row, m->record().indexOf(QLatin1String(field))).data().toString();
}

} // namespace

TEST(JournalNewestZ, TheTabStartsOnTheNewestZReportAndSoDoesAnotherRegister) {
    AppFixture f;
    f.addRegister(QStringLiteral("КФ00000001"), QStringLiteral("LAN"), QStringLiteral("127.0.0.1"));
    f.addRegister(QStringLiteral("КФ00000002"), QStringLiteral("LAN"), QStringLiteral("127.0.0.2"));
    storeJournal(f.dir.path(), QStringLiteral("КФ00000001"), 40);
    storeJournal(f.dir.path(), QStringLiteral("КФ00000002"), 3);
    Form1* w = f.start().mainWindow();
    w->show();
    JournalTab* tab = Parts::journalTab(w);
    Parts::pages(w)->setCurrentWidget(tab);
    QTableView* z = tab->zReportGrid();

    // The first register comes twice, so returning to it must select its newest row again. As
    // numbering starts at 1, rows is also the newest z.
    const struct {
        const char* zn;
        int rows;
    } cases[] = {{"КФ00000001", 40}, {"КФ00000002", 3}, {"КФ00000001", 40}};
    for (const auto& c : cases) {
        f.app->dataForm()->registers()->selectRegister(QString::fromUtf8(c.zn));
        ASSERT_EQ(z->model()->rowCount(), c.rows) << c.zn;
        EXPECT_EQ(z->currentIndex().row(), c.rows - 1) << c.zn;
        EXPECT_EQ(cell(z, z->currentIndex().row(), "z"), QString::number(c.rows)) << c.zn;
        // The receipt grid must have followed the selection: 140 for the first register, 103 for
        // the second.
        EXPECT_EQ(cell(tab->receiptGrid(), 0, "di_chek"), QString::number(100 + c.rows)) << c.zn;
        // The newest row is in view, not below the grid's bottom edge.
        EXPECT_TRUE(z->viewport()->rect().intersects(z->visualRect(z->currentIndex()))) << c.zn;
    }
    EXPECT_TRUE(f.boxes.isEmpty());
}
