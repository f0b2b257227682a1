// At the window's default size the receipts and their lines show every column whole, without scrolling sideways,
// and a receipt's total shows with its way of payment.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/Form1.h"
#include "app/JournalTab.h"
#include "db/JournalStore.h"

#include <QScrollBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// Stores one Z report with a single receipt and sales line, starts the application on that folder
// and measures the journal grids at the size the window opens with. The rows go in before the
// start, so they reach the grids without a refresh or a click.
TEST(JournalColumnsFit, ReceiptsAndLinesFitTheDefaultWindow) {
    AppFixture f;
    const QString zn = QStringLiteral("КФ00000031");
    f.addRegister(zn, QStringLiteral("LAN"), QStringLiteral("127.0.0.1"));
    {
        // The inner block ends this Database before the application starts on the same folder.
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        JournalStore store(db);
        ZReportRow z;
        z.zn = zn;
        z.z = 1;
        z.dataZ = QDateTime(QDate(2025, 3, 1), QTime(21, 0));
        ASSERT_TRUE(store.insertZReport(z));
        JournalDocument d;
        d.receipt = {0,
                     7,
                     QStringLiteral("Фискальный чек "),
                     QDateTime(QDate(2025, 3, 1), QTime(9, 0)),
                     1,
                     QStringLiteral("11255.43 Готівка"),
                     QStringLiteral("0.00"),
                     QStringLiteral("-12.50"),
                     {},
                     {},
                     zn};
        LineRow l;
        l.diPr = 123456;
        l.codePr = QStringLiteral("123456");
        l.namePr = QStringLiteral("Молоко 2,5% 900 г");
        l.dataPr = d.receipt.dataCh;
        l.qtyPr = 12.345;
        l.pricePr = 1234.56;
        l.sumPr = 11255.43;
        d.lines << l;
        ASSERT_TRUE(store.insertDocument(d).ok());
    }
    Form1* w = f.start().mainWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    JournalTab* tab = Parts::journalTab(w);
    Parts::pages(w)->setCurrentWidget(tab);
    QTableView* receipts = tab->receiptGrid();
    QTableView* lines = tab->lineGrid();
    // One row here means the selection has run down from Z report to receipt to its line, so both
    // grids hold data when measured.
    QTRY_COMPARE(lines->model()->rowCount(), 1);
    for (QTableView* grid : {receipts, lines}) {
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible(), 2000);
        QCoreApplication::processEvents();
        // A scroll bar whose maximum is 0 has nowhere to go: the columns together are no wider
        // than the viewport.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << qPrintable(grid->objectName());
    }
    const int total = qobject_cast<QSqlQueryModel*>(receipts->model())->record().indexOf("sum_ch");
    // A squeezed column would also pass the scroll bar check, so the total's width is compared
    // with its text in the grid's own font.
    EXPECT_GE(receipts->columnWidth(total), receipts->fontMetrics().horizontalAdvance("11255.43 Готівка"));
}
