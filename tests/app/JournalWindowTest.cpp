// "Обновить" in the window against the simulator: the commands locked while it runs, the progress and the
// caption, the grids at the newest Z report afterwards, and "С отчёта №" back to "1" when a register is chosen.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "support/SimProcess.h"

#include "app/Form1.h"
#include "app/Form2.h"
#include "app/JournalCascade.h"
#include "app/JournalTab.h"
#include "app/OperationRunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTableView>

#include <gtest/gtest.h>

// Runs one full read against a simulated register. The commands must lock within the click itself,
// because they are checked before any event loop runs, and the box, the grids and the progress
// text are checked only after the runner has finished.
TEST(JournalWindow, RefreshReadsTheJournalAndTheGridsFollow) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = QStringLiteral("127.0.52.1");
    // Both documents below share these two records. Only the sale becomes a row in the line grid,
    // which is why one line is expected there and not two.
    const QJsonArray records{QJsonObject{{"kind", "sale"}, {"code", 5}, {"name", "Хліб"}, {"price", "18.50"}},
                             QJsonObject{{"kind", "end"}, {"amount", "18.50"}}};
    // Z 1 is the only closed report, and document 1 belongs to it. Document 2 carries z 2, which
    // has no report yet, so the receipt grid that follows Z 1 must show one receipt although the
    // journal holds two documents.
    o.state = QJsonObject{
        {"identity", "КР00012345"},
        {"nZreport", 1},
        {"zReports", QJsonArray{QJsonObject{{"z", 1}, {"date", "14-12-26 21:00:05"}, {"receipts", 1}}}},
        {"journal",
         QJsonArray{
             QJsonObject{{"number", 1}, {"date", "14-12-26 09:00:00"}, {"type", "F"}, {"z", 1}, {"records", records}},
             QJsonObject{
                 {"number", 2}, {"date", "15-12-26 09:00:00"}, {"type", "F"}, {"z", 2}, {"records", records}}}}};
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    AppFixture f;
    f.addRegister("КР00012345", "LAN", o.lanAddress);
    // No simulator is started for this register. It is there only to be chosen at the end.
    f.addRegister("КР00099999", "LAN", "127.0.52.2");
    Form1* w = f.start().mainWindow();
    JournalTab* tab = Parts::journalTab(w);
    QLineEdit* start = tab->findChild<QLineEdit*>("StartZEdit");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), "1");
    EXPECT_TRUE(tab->refreshButton()->isEnabled());
    EXPECT_FALSE(tab->stopButton()->isEnabled());

    QString captionWhileReading;
    QObject::connect(w->runner(), &OperationRunner::stateChanged, [&] {
        if (tab->refreshButton()->text() != "Обновить") {
            captionWhileReading = tab->refreshButton()->text();
        }
    });
    // The spy is connected before the click so that the end of the read cannot be missed.
    QSignalSpy finished(w->runner(), &OperationRunner::finished);
    tab->refreshButton()->click();
    EXPECT_FALSE(tab->refreshButton()->isEnabled());
    EXPECT_TRUE(tab->stopButton()->isEnabled());
    EXPECT_FALSE(Parts::articleTab(w)->readButton()->isEnabled()) << "nothing else talks to the register";
    EXPECT_FALSE(Parts::checkButton(w)->isEnabled());
    // The wait also runs the event loop that delivers the worker's results to the window. A
    // timeout ends the test here, as everything below needs a finished read.
    ASSERT_TRUE(finished.wait(60000));

    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Korvalt");
    EXPECT_TRUE(f.boxes[0].text.startsWith("Чтение завершено: Z-отчётов 1, документов "))
        << f.boxes[0].text.toStdString();
    EXPECT_EQ(tab->refreshButton()->text(), "Обновить");
    EXPECT_TRUE(tab->refreshButton()->isEnabled());
    QSqlQueryModel* z = f.app->dataForm()->journal()->zReportModel();
    EXPECT_EQ(z->rowCount(), 1);
    EXPECT_EQ(tab->receiptGrid()->model()->rowCount(), 1);
    EXPECT_EQ(tab->lineGrid()->model()->rowCount(), 1);
    EXPECT_FALSE(tab->findChild<QLabel*>("JournalProgressText")->text().contains("из"))
        << "the progress display is gone after the read: "
        << tab->findChild<QLabel*>("JournalProgressText")->text().toStdString();

    // Choosing a register puts "С отчёта №" back to "1".
    start->setText("7");
    // QComboBox emits activated only for a choice made by the user, so setCurrentIndex alone would
    // not count as one and the signal is emitted by hand. The "7" typed before makes the reset
    // visible, since the field started at "1".
    QComboBox* selector = Parts::registerSelector(w);
    selector->setCurrentIndex(1);
    emit selector->activated(1);
    EXPECT_EQ(start->text(), "1");
}
