// The receipt grid's menu in the window: "Просмотр" against the simulator into the receipt viewer, "Удалить" and
// "Удалить Данные" with their questions, and where the menu opens.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "support/SimProcess.h"

#include "app/Form2.h"
#include "app/Form4.h"
#include "app/JournalCascade.h"
#include "app/OperationRunner.h"
#include "app/PopupPlacement.h"
#include "app/SalesRows.h"
#include "app/SalesTableModel.h"

#include "db/JournalStore.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Z report `z` of register `zn` with receipts `numbers`, two sales lines each.
void seed(Database& db, const QString& zn, qint64 z, const QList<qint64>& numbers) {
    JournalStore store(db);
    ZReportRow row;
    row.zn = zn;
    row.z = z;
    // Z 1 falls on 14 December and Z 3 on 16 December. A z above 18 would run past the 31st and
    // give an invalid date.
    row.dataZ = QDateTime(QDate(2026, 12, 13 + int(z)), QTime(21, 0));
    // A failed ASSERT leaves only this helper; the test that called it carries on with whatever
    // was stored.
    ASSERT_TRUE(store.insertZReport(row).ok());
    // An empty list stores a Z report without receipts, which the deletion test uses for Z 2 of
    // register A.
    for (qint64 n : numbers) {
        JournalDocument d;
        d.receipt.zn = zn;
        d.receipt.z = z;
        d.receipt.diChek = n;
        d.receipt.typeCh = QStringLiteral("Чек продажи");
        d.receipt.dataCh = row.dataZ.addSecs(-3600);
        for (int i = 0; i < 2; ++i) {
            LineRow l;
            l.diPr = 5 + i;
            l.codePr = QString::number(5 + i);
            l.namePr = QStringLiteral("Товар %1").arg(i);
            l.dataPr = d.receipt.dataCh;
            l.qtyPr = 1;
            l.pricePr = 10;
            l.sumPr = 10;
            d.lines << l;
        }
        ASSERT_TRUE(store.insertDocument(d).ok());
    }
}

// Scans the model's rows from the top and gives the first match, or -1 when there is none. Callers
// pass the result to selectRow, which fails on -1, or compare it with -1 to show that a row has
// gone.
int rowOf(QSqlQueryModel* model, const char* field, qint64 value) {
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->record(r).value(QLatin1String(field)).toLongLong() == value) {
            return r;
        }
    }
    return -1;
}

// Makes the cell in column 1 current through the view, so whatever follows the grid's current row
// reacts as it does to a user's move. The row must come from the model as it is now, since a
// reload can shift it.
void selectRow(QTableView* grid, int row) {
    ASSERT_GE(row, 0);
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

// The window on register A with Z report 1 and its receipt 57.
Form1* startWithReceipt57(AppFixture& f, const char* address) {
    f.addRegister("A", "LAN", address);
    {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        seed(db, "A", 1, {57});
    }
    return f.start().mainWindow();
}

// The sales view's lines once its read (on a worker thread) has ended.
int salesLines(SalesRows* sales) {
    // A timeout is recorded as a failure but does not stop the test; the count is then taken from
    // a model that may still be loading.
    EXPECT_TRUE(QTest::qWaitFor([sales] { return !sales->isLoading(); }, 10000));
    return sales->model()->rowCount();
}

// Presses and releases over the middle of the first row's cell in column 1. The events go to the
// viewport because visualRect answers in its coordinates and an item view takes its mouse input
// there. The grid needs at least one row.
void releaseRight(QTableView* grid, Qt::MouseButton button = Qt::RightButton) {
    const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mousePress(grid->viewport(), button, {}, at);
    QTest::mouseRelease(grid->viewport(), button, {}, at);
}

} // namespace

TEST(JournalDataWindow, ViewTwiceWithoutClearHoldsBothTexts) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = QStringLiteral("127.0.53.1");
    QJsonArray journal;
    for (int n : {1, 2}) {
        // The simulator's documents carry the same numbers, 1 and 2, as the receipts seeded into
        // the database below, so a receipt picked in the grid can be found in the register.
        journal.append(QJsonObject{{"number", n},
                                   {"date", "14-12-26 09:00:00"},
                                   {"type", "F"},
                                   {"z", 1},
                                   {"text", QJsonArray{QStringLiteral("ЧЕК %1").arg(n), "СУМА 10.00"}}});
    }
    o.state = QJsonObject{{"identity", "КР00012345"}, {"journal", journal}};
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    AppFixture f;
    f.addRegister("КР00012345", "LAN", o.lanAddress);
    {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        seed(db, "КР00012345", 1, {1, 2});
    }
    Form1* w = f.start().mainWindow();
    JournalTab* tab = Parts::journalTab(w);
    Form4* viewer = f.app->receiptViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(tab->viewAction()->isEnabled());

    // The spy is connected before the first trigger, so the end of an operation cannot slip by
    // unrecorded.
    QSignalSpy finished(w->runner(), &OperationRunner::finished);
    for (int n : {1, 2}) {
        selectRow(tab->receiptGrid(), rowOf(f.app->dataForm()->journal()->receiptModel(), "di_chek", n));
        tab->viewAction()->trigger();
        // These checks run before control returns to the event loop, while the operation started
        // by the trigger is still under way.
        EXPECT_FALSE(tab->viewAction()->isEnabled()) << "nothing else talks to the register meanwhile";
        EXPECT_FALSE(tab->deleteAction()->isEnabled());
        EXPECT_FALSE(tab->deleteDataButton()->isEnabled());
        // The wait runs the event loop until the next finished signal, so the second receipt is
        // requested only after the first has been read.
        ASSERT_TRUE(finished.wait(30000));
    }
    EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.value(0).text.toStdString();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "Текст чека № 2");
    // Each text line gets two leading spaces and each receipt ends with a line of two spaces. The
    // second receipt is added below the first, while the title names only the last one viewed.
    EXPECT_EQ(viewer->lines(), QStringList({"  ЧЕК 1", "  СУМА 10.00", "  ", "  ЧЕК 2", "  СУМА 10.00", "  "}));
    EXPECT_TRUE(tab->viewAction()->isEnabled());

    for (QAction* a : viewer->menuBar()->actions()) {
        if (a->text() == "Очистить") {
            a->trigger();
        }
    }
    EXPECT_TRUE(viewer->lines().isEmpty());
}

// Registers A and B both hold a receipt 57, so a deletion that went by number alone, without the
// register, would show up in B's counts.
TEST(JournalDataWindow, DeleteOneReceiptOrTheRegistersWholeJournal) {
    AppFixture f;
    f.addRegister("A", "LAN", "127.0.53.2");
    f.addRegister("B", "LAN", "127.0.53.3");
    {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        seed(db, "A", 1, {57, 58});
        seed(db, "A", 2, {});
        seed(db, "B", 1, {57});
    }
    Form1* w = f.start().mainWindow();
    JournalTab* tab = Parts::journalTab(w);
    Form2* data = f.app->dataForm();
    JournalCascade* journal = data->journal();
    // This store works on the application's own Database, so it reads the same data the window has
    // just changed.
    JournalStore store(*data->database());
    ASSERT_EQ(journal->registerZn(), "A");
    // A has two receipts of two lines each, hence 4; B's two lines must not be counted.
    const int salesBefore = salesLines(data->sales());
    EXPECT_EQ(salesBefore, 4) << "the sales view shows the active register";

    // "Удалить" asks first; No deletes nothing. (The tab opens on the newest Z report, 2: back to 1.)
    selectRow(tab->zReportGrid(), rowOf(journal->zReportModel(), "z", 1));
    selectRow(tab->receiptGrid(), rowOf(journal->receiptModel(), "di_chek", 57));
    // The No serves a single question. The second trigger below sets no answer and goes through as
    // Yes.
    MessageBox::setNextAnswer(false);
    tab->deleteAction()->trigger();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "Удалить чек № 57 РРО A из базы данных?\n\n«Обновить» его больше не прочитает: "
                               "чтение идёт после наибольшего номера документа в базе. Вернуть чек: «Удалить Данные» "
                               "и прочитать КЛЭФ заново (в поле «С отчёта №» — номер Z-отчёта, с которого читать).");
    EXPECT_EQ(MessageBox::lastQuestionDefault(), MessageBox::Default::No);
    EXPECT_EQ(store.lines("A", 57)->size(), 2);

    // Yes: receipt 57 of A and its lines go; B's receipt 57 stays; the grids and the sales view follow.
    tab->deleteAction()->trigger();
    EXPECT_TRUE(store.lines("A", 57)->isEmpty());
    EXPECT_EQ(store.receipts("A", 1)->size(), 1);
    EXPECT_EQ(store.lines("B", 57)->size(), 2);
    EXPECT_EQ(store.receipts("B", 1)->size(), 1);
    EXPECT_EQ(journal->receiptModel()->rowCount(), 1);
    EXPECT_EQ(rowOf(journal->receiptModel(), "di_chek", 57), -1);
    // One receipt with its two lines has gone, so 4 becomes 2.
    EXPECT_EQ(salesLines(data->sales()), salesBefore - 2);

    // "Удалить Данные" while the current Z report has no receipts: everything of A goes, nothing of B.
    selectRow(tab->zReportGrid(), rowOf(journal->zReportModel(), "z", 2));
    ASSERT_EQ(journal->receiptModel()->rowCount(), 0);
    // Emptied so that the size check below counts only the question about the whole journal.
    f.boxes.clear();
    tab->deleteDataButton()->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, "Удалить все данные КЛЭФ РРО A?");
    EXPECT_EQ(MessageBox::lastQuestionDefault(), MessageBox::Default::No);
    EXPECT_TRUE(store.zReports("A")->isEmpty());
    EXPECT_TRUE(store.allReceipts("A")->isEmpty());
    EXPECT_TRUE(store.lines("A", 58)->isEmpty());
    EXPECT_EQ(store.zReports("B")->size(), 1);
    EXPECT_EQ(store.lines("B", 57)->size(), 2);
    EXPECT_EQ(journal->zReportModel()->rowCount(), 0);
    EXPECT_EQ(tab->lineGrid()->model()->rowCount(), 0);
    EXPECT_EQ(salesLines(data->sales()), 0);
    EXPECT_EQ(Parts::registerSelector(w)->count(), 2) << "the register itself stays";

    // B's Z reports still come in ascending order.
    seed(*data->database(), "B", 3, {});
    seed(*data->database(), "B", 2, {});
    QComboBox* selector = Parts::registerSelector(w);
    selector->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself.
    emit selector->activated(1);
    QList<qint64> order;
    for (int r = 0; r < journal->zReportModel()->rowCount(); ++r) {
        order << journal->zReportModel()->record(r).value("z").toLongLong();
    }
    EXPECT_EQ(order, QList<qint64>({1, 2, 3}));
}

TEST(JournalDataWindow, DeletionTheDatabaseRefusesIsToldAndLeavesEverything) {
    AppFixture f;
    Form1* w = startWithReceipt57(f, "127.0.53.4");
    JournalTab* tab = Parts::journalTab(w);
    Database& db = *f.app->dataForm()->database();
    QSqlQuery trigger(db.connection());
    // The trigger makes SQLite abort a delete of any row of tb_z, while deletes from other tables
    // still work. A deletion not undone as a whole would therefore lose receipts or lines.
    ASSERT_TRUE(trigger.exec("CREATE TRIGGER refuse BEFORE DELETE ON tb_z BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    tab->deleteDataButton()->click();
    // The first box is the question, the second the error message.
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[1].caption, "Ravik");
    // Only the beginning and the last line are compared, because the text between them comes from
    // the database.
    EXPECT_EQ(f.boxes[1].text.section('\n', -1), "Ничего не удалено.");
    EXPECT_TRUE(f.boxes[1].text.startsWith("Ошибка Базы данных: ")) << f.boxes[1].text.toStdString();
    JournalStore store(db);
    EXPECT_EQ(store.lines("A", 57)->size(), 2);
    EXPECT_EQ(store.allReceipts("A")->size(), 1);
    EXPECT_EQ(tab->receiptGrid()->model()->rowCount(), 1);
}

TEST(JournalDataWindow, RightButtonOverTheReceiptGridOpensTheMenuOnTheScreen) {
    AppFixture f;
    Form1* w = startWithReceipt57(f, "127.0.53.5");
    Parts::pages(w)->setCurrentWidget(Parts::journalTab(w));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    JournalTab* tab = Parts::journalTab(w);
    QMenu* menu = tab->receiptMenu();
    // The left button goes first, while the menu is still closed; after the right button an open
    // menu would prove nothing.
    releaseRight(tab->receiptGrid(), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible()) << "other buttons do nothing";
    releaseRight(tab->receiptGrid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    QStringList items;
    for (const QAction* a : menu->actions()) {
        items << a->text();
    }
    EXPECT_EQ(items, QStringList({"Просмотр", "Удалить", "", "Копировать", "Экспорт…"}));
    const QRect screen = tab->receiptGrid()->screen()->availableGeometry();
    // The whole menu rectangle must lie within the available area, not just its top-left corner.
    EXPECT_TRUE(screen.contains(menu->geometry())) << "menu at " << menu->geometry().x() << "," << menu->geometry().y();
    menu->close();
}

TEST(PopupPlacement, MenuPointAndKeptOnScreen) {
    // The x parts add up to 134 and the y parts to 242; the expected point lies 20 further right
    // and 80 further down.
    EXPECT_EQ(PopupPlacement::receiptMenuPoint({100, 40}, {4, 190}, {30, 12}), QPoint(154, 322));
    const QRect screen(0, 0, 800, 600);
    struct Case {
        QPoint wanted;
        QSize size;
        QPoint expected;
    };
    // A menu 120 wide wanted at x 750 would end at 870, so it moves left to 800 - 120 = 680. In
    // the last case 800 - 900 is negative, and the left and top edges win: the point stops at 0
    // instead of going to -100.
    const Case cases[] = {
        {{200, 300}, {120, 50}, {200, 300}}, // fits
        {{750, 300}, {120, 50}, {680, 300}}, // past the right edge
        {{200, 580}, {120, 50}, {200, 550}}, // past the bottom
        {{-30, -10}, {120, 50}, {0, 0}},     // above and left of the screen
        {{790, 590}, {120, 50}, {680, 550}}, // the corner
        {{300, 300}, {900, 700}, {0, 0}},    // larger than the screen: its top-left corner stays on it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopupPlacement::keptOnScreen(c.wanted, c.size, screen), c.expected)
            << c.wanted.x() << "," << c.wanted.y();
    }
}
