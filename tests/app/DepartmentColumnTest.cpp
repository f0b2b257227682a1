// "отдел" shows only where lines name a department (the 2021 journal format does, the 2016 one does not).
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/Form1.h"
#include "app/Form2.h"
#include "app/JournalTab.h"
#include "app/RegisterList.h"
#include "app/SalesRows.h"
#include "app/SalesTab.h"
#include "app/SalesTableModel.h"
#include "db/JournalStore.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Writes one Z-report and one receipt with a single line straight into the database of the working
// folder. Both carry the same zn and z = 1, which ties the receipt to its report. An ASSERT that
// fails here ends only this helper; the calling test runs on.
void storeReceipt(const QString& folder, const QString& zn, const QString& dep) {
    Database db(DatabaseConfig::fromWorkingFolder(folder));
    JournalStore store(db);
    ZReportRow z;
    z.zn = zn;
    z.z = 1;
    z.dataZ = QDateTime(QDate(2025, 3, 1), QTime(21, 0));
    ASSERT_TRUE(store.insertZReport(z));
    JournalDocument d;
    d.receipt.zn = zn;
    d.receipt.z = 1;
    d.receipt.diChek = 7;
    d.receipt.typeCh = QStringLiteral("Фискальный чек ");
    d.receipt.dataCh = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
    d.receipt.sumCh = QStringLiteral("10.00 Готівка");
    LineRow l;
    l.diPr = 5;
    l.codePr = QStringLiteral("5");
    l.namePr = QStringLiteral("Хліб");
    l.dataPr = d.receipt.dataCh;
    l.qtyPr = 1;
    l.pricePr = 10;
    l.sumPr = 10;
    l.taxPr = QStringLiteral("1");
    // The only value in the line that differs between the two registers: a null string for one,
    // "3" for the other.
    l.dep = dep;
    d.lines << l;
    ASSERT_TRUE(store.insertDocument(d).ok());
}

} // namespace

// Both registers are stored before the program starts, so switching between them is the only thing
// that can change the column.
TEST(DepartmentColumn, ShownOnlyWhereALineHasADepartment) {
    AppFixture f;
    f.addRegister(QStringLiteral("КФ00000016"), QStringLiteral("LAN"), QStringLiteral("127.0.0.1"));
    f.addRegister(QStringLiteral("КФ00000021"), QStringLiteral("LAN"), QStringLiteral("127.0.0.2"));
    storeReceipt(f.dir.path(), QStringLiteral("КФ00000016"), QString());
    storeReceipt(f.dir.path(), QStringLiteral("КФ00000021"), QStringLiteral("3"));
    Form1* w = f.start().mainWindow();
    Form2* data = f.app->dataForm();
    QTableView* lines = Parts::journalTab(w)->lineGrid();
    auto* sales = Parts::salesTab(w)->findChild<QTableView*>();
    ASSERT_NE(sales, nullptr);
    const int salesDep = SalesTableModel::columnOf(SalesField::Dep);

    // The first register comes again at the end: the column must also hide after it has been
    // shown, not merely start hidden.
    const struct {
        const char* zn;
        bool departments;
    } cases[] = {{"КФ00000016", false}, {"КФ00000021", true}, {"КФ00000016", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(data->registers()->selectRegister(QString::fromUtf8(c.zn)));
        // Each register has exactly one stored line, so a count of 1 shows the journal is filled
        // before its column is judged.
        ASSERT_EQ(lines->model()->rowCount(), 1) << c.zn;
        // The position is looked up by field name on each pass, so the check doesn't depend on the
        // order of the query's columns.
        const int dep = qobject_cast<QSqlQueryModel*>(lines->model())->record().indexOf("dep");
        EXPECT_EQ(lines->isColumnHidden(dep), !c.departments) << c.zn;
        // The sales rows load without blocking the window. The wait lets the load end, and the
        // processEvents after it delivers what is still queued, before the column's state is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !data->sales()->isLoading(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(sales->isColumnHidden(salesDep), !c.departments) << c.zn;
    }
}
