// "Проверка КЛЭФ" on the journal tab: the findings of the active register, a double click that selects the Z report
// and document in the grids, and the act through the report window.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/Form2.h"
#include "app/Form3.h"
#include "app/JournalAuditPanel.h"
#include "app/JournalCascade.h"
#include "app/JournalTab.h"
#include "db/JournalStore.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kZn = QStringLiteral("КФ00001234");

// Two Z reports; document 4 of Z 2 is missing and Z 2's turnover is a kopeck above its receipts.
void storeJournal(const QString& folder) {
    Database db(DatabaseConfig::fromWorkingFolder(folder));
    JournalStore store(db);
    for (int z = 1; z <= 2; ++z) {
        ZReportRow r;
        r.zn = kZn;
        r.z = z;
        r.dataZ = QDateTime(QDate(2025, 3, z), QTime(21, 0));
        r.sTax = {z == 1 ? "5.00" : "10.01", "0.00", "0.00", "0.00", "0.00"};
        r.sRet = {"0.00", "0.00", "0.00", "0.00", "0.00"};
        ASSERT_TRUE(store.insertZReport(r));
    }
    for (qint64 n : {1, 2, 3, 5, 6}) {
        const int z = n <= 2 ? 1 : 2;
        const bool sale = n != 2 && n != 6;
        JournalDocument d;
        d.receipt = {0,
                     n,
                     sale ? "Фискальный чек " : "Z -отчёт ",
                     QDateTime(QDate(2025, 3, z), QTime(9, int(n))),
                     z,
                     "5.00 Готівка",
                     "",
                     "",
                     {},
                     {},
                     kZn};
        if (sale) {
            LineRow l;
            l.diPr = 1;
            l.namePr = "Хліб";
            l.qtyPr = 1;
            l.sumPr = 5.0;
            l.taxPr = "1";
            d.lines << l;
        }
        ASSERT_TRUE(store.insertDocument(d).ok());
    }
}

TEST(JournalAuditWindow, ListsFindingsSelectsTheirReceiptsAndPrintsTheAct) {
    AppFixture f;
    f.addRegister(kZn, "LAN", "192.168.1.220");
    storeJournal(f.dir.path());
    Form1* w = f.start().mainWindow();
    JournalTab* tab = Parts::journalTab(w);
    auto* panel = tab->auditPanel();
    ASSERT_TRUE(panel->checkButton()->isEnabled());
    EXPECT_FALSE(panel->actButton()->isEnabled());
    QTest::mouseClick(panel->checkButton(), Qt::LeftButton);

    QTreeWidget* list = panel->list();
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) {
            cells << list->topLevelItem(i)->text(c);
        }
        rows << cells.join('|');
    }
    EXPECT_EQ(rows, (QStringList{"ошибка|КФ00001234|2|4|нет документов № 4 (1): пропуск в нумерации",
                                 "ошибка|КФ00001234|2||оборот: Z 10.01, чеки 10.00",
                                 "ошибка|КФ00001234|2||оборот группы А: Z 10.01, чеки 10.00"}));
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());

    // A double click on a finding of Z 2: Z 2 becomes current in the grids.
    JournalCascade* journal = f.app->dataForm()->journal();
    journal->setCurrentZRow(0);
    list->setCurrentItem(list->topLevelItem(1));
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(journal->currentZRow(), 1);
    EXPECT_EQ(tab->zReportGrid()->currentIndex().row(), 1);

    // The act goes to the report window.
    ASSERT_TRUE(panel->actButton()->isEnabled());
    QTest::mouseClick(panel->actButton(), Qt::LeftButton);
    Form3* report = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        report = report ? report : qobject_cast<Form3*>(top);
    }
    ASSERT_TRUE(report);
    ASSERT_TRUE(QTest::qWaitFor([report] { return !report->isPreparing(); }, 20000));
    ASSERT_GE(report->report().pageCount(), 1);
    QStringList texts;
    for (const ReportItem& item : report->report().pageItems(0)) {
        texts << item.text;
    }
    EXPECT_TRUE(texts.contains("АКТ ПРОВЕРКИ КЛЭФ"));
    EXPECT_TRUE(texts.contains("оборот: Z 10.01, чеки 10.00")) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains("Ошибок: 3. Всего замечаний: 3")) << texts.join('\n').toStdString();

    // Another register: the list is not its own and goes.
    f.app->dataForm()->journal()->setRegister("КФ00009999");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(panel->actButton()->isEnabled());
}

} // namespace
