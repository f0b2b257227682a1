// "Обновить все" in the window against simulators on loopback: the list fills while the window stays usable, a
// register read elsewhere is skipped as busy, and the grids follow the active register.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "cli/JournalSim.h"

#include "app/Form1.h"
#include "app/Form2.h"
#include "app/JournalCascade.h"
#include "app/JournalCommands.h"
#include "app/JournalTab.h"
#include "app/ReadAllWindow.h"
#include "db/Database.h"
#include "db/RegisterReadLock.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QStandardItemModel>

#include <gtest/gtest.h>

// Three registers cover the two outcomes: the first two are read from simulators, and the third is
// held by another reader. Rows are expected in the order in which the registers were added.
TEST(ReadAllWindow, ReadsEveryRegisterSkipsABusyOneAndTheGridsFollow) {
    const QStringList zns{QStringLiteral("КР00000041"), QStringLiteral("КР00000042"), QStringLiteral("КР00000043")};
    SimProcess first;
    SimProcess second;
    ASSERT_TRUE(first.start(journalRegister("127.0.95.41", 5, 0, zns[0]))) << first.error().toStdString();
    ASSERT_TRUE(second.start(journalRegister("127.0.95.42", 4, 2, zns[1]))) << second.error().toStdString();

    AppFixture f;
    f.addRegister(zns[0], "LAN", "127.0.95.41");
    f.addRegister(zns[1], "LAN", "127.0.95.42");
    f.addRegister(zns[2], "LAN", "127.0.95.43");
    // A second connection to the same working folder plays the other reader. The lock is taken
    // before the program starts and lives until the end of the test, so the third register stays
    // busy throughout and needs no simulator.
    Database other(DatabaseConfig::fromWorkingFolder(f.dir.path()));
    ASSERT_TRUE(other.open().ok());
    RegisterReadLock elsewhere(other, zns[2]);
    ASSERT_TRUE(elsewhere.acquire());

    Form1* w = f.start().mainWindow();
    JournalTab* tab = Parts::journalTab(w);
    tab->refreshAllButton()->click();
    ReadAllWindow* list = w->findChild<ReadAllWindow*>("ReadAllWindow");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->stopButton()->isEnabled());
    EXPECT_TRUE(tab->refreshButton()->isEnabled()) << "the window stays usable";
    // No events are processed between the click and this line, so an end reported through the
    // event loop is still to come when the spy is connected.
    QSignalSpy finished(list, &ReadAllWindow::finished);
    ASSERT_TRUE(finished.wait(60000));

    QStandardItemModel* m = list->model();
    ASSERT_EQ(m->rowCount(), 3);
    // The model holds no item for a cell that was never filled; such a cell reads as empty text
    // and fails a comparison instead of crashing the test.
    const auto cell = [&](int row, int column) { return m->item(row, column) ? m->item(row, column)->text() : ""; };
    EXPECT_EQ(cell(0, ReadAllWindow::ColState), "прочитан");
    EXPECT_EQ(cell(0, ReadAllWindow::ColResult), "Z-отчётов: 2, документов: 5");
    EXPECT_EQ(cell(0, ReadAllWindow::ColDocument), "5 из 5");
    EXPECT_EQ(cell(1, ReadAllWindow::ColState), "прочитан");
    EXPECT_EQ(cell(1, ReadAllWindow::ColResult), "Z-отчётов: 2, документов: 4");
    EXPECT_EQ(cell(2, ReadAllWindow::ColState), "занят");
    EXPECT_TRUE(cell(2, ReadAllWindow::ColResult).startsWith(QStringLiteral("РРО %1 уже читается").arg(zns[2])));
    // Being skipped is not a read: the busy register keeps "никогда", while a register that was
    // read gets a time.
    EXPECT_EQ(cell(2, ReadAllWindow::ColLastRead), "никогда");
    EXPECT_NE(cell(0, ReadAllWindow::ColLastRead), "никогда");
    // The skipped register counts in the total but not among those read, hence 2 of 3.
    EXPECT_EQ(list->caption()->text(), "Прочитано до конца 2 из 3 РРО");
    EXPECT_FALSE(list->stopButton()->isEnabled());
    EXPECT_TRUE(f.boxes.isEmpty()) << "the list says it all: " << f.boxes.value(0).text.toStdString();

    // The active register is the first: its grids show what was read.
    EXPECT_EQ(f.app->dataForm()->journal()->zReportModel()->rowCount(), 2);
}
