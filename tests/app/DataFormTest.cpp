/*
 * Runs the desktop program on a database in a temporary folder and checks that its views, lists
 * and stored rows agree. A test seeds the database first, then starts the application, because the
 * views are filled from what the database holds at that moment. After that it acts through widgets
 * and models, and reads the result back from the same widgets or, to see what was really stored,
 * through store objects of its own. Message boxes are diverted into a list, so that errors shown
 * during start can be counted too.
 */
#include "WindowParts.h"
#include "app/Application.h"
#include "app/DbNavigator.h"
#include "app/DictionaryLists.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/JournalCascade.h"
#include "app/JournalTab.h"
#include "app/MessageBox.h"
#include "app/RegisterList.h"
#include "app/RegisterModel.h"
#include "app/RegisterTab.h"
#include "app/SalesRows.h"
#include "app/SalesTableModel.h"
#include "app/TableModel.h"
#include "support/DatabaseFiles.h"
#include "support/TestSupport.h"

#include "common/Formats.h"
#include "db/Database.h"
#include "db/DictionaryStore.h"
#include "db/JournalStore.h"
#include "db/RegisterStore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One message box as the handler set in start() received it. The icon is dropped, since the tests
// compare only caption and text.
struct Shown {
    QString caption;
    QString text;
};

// Each test gets a fresh folder, and the application exists only after start(). The accessors
// main(), data(), registers() and journal() go through m_app without a check, so they may be
// called only after it.
class DataFormTest : public testing::Test {
protected:
    void TearDown() override {
        // The application goes first, while the handler is still set, so a message shown during
        // shutdown still lands in m_shown. The handler captures this fixture and therefore has to
        // be removed before the fixture is destroyed.
        m_app.reset();
        MessageBox::setHandler({});
    }

    QString dbPath() const { return QDir(m_dir.path()).filePath("bazes/bazess.db"); }

    // Fills the database of the working folder before the program starts.
    void seed(const std::function<void(Database&)>& fill) {
        // This Database lives only for the call, so the seeding object is gone before start()
        // creates the program's own. A failed ASSERT here leaves seed() only; the test body goes
        // on.
        Database db(DatabaseConfig::fromWorkingFolder(m_dir.path()));
        ASSERT_TRUE(db.open().ok());
        fill(db);
    }

    void start() {
        // The handler is set before the application is built, because a broken database is
        // reported during start and that message has to be recorded.
        MessageBox::setHandler([this](const QString& caption, const QString& text, MessageBox::Icon) {
            m_shown.push_back({caption, text});
        });
        m_app = std::make_unique<Application>(Application::Options{m_dir.path(), {}});
        m_app->start();
        // Runs the events queued by start() once, so that the checks after it see the window with
        // that work done.
        QCoreApplication::processEvents();
    }

    // ravikpro-cli on the same working folder, as a process of its own.
    int runCliFor(QStringList args) const {
        // The folder option goes in front of the caller's arguments, so the other process works on
        // the very database the window has open.
        return TestSupport::runCliProcess(QStringList{"--workdir", m_dir.path()} + args);
    }

    Form1* main() const { return m_app->mainWindow(); }
    Form2* data() const { return m_app->dataForm(); }
    RegisterList* registers() const { return data()->registers(); }
    JournalTab* journal() const { return Parts::journalTab(main()); }

    // Picks a register as the user would. The entry is found by its text and findText() gives the
    // first match, so the second of two equal numbers can't be reached this way; the test for
    // duplicates sets the index itself.
    void choose(const QString& zn) {
        QComboBox* box = Parts::registerSelector(main());
        const int i = box->findText(zn);
        ASSERT_GE(i, 0) << zn.toStdString();
        box->setCurrentIndex(i);
        // Qt emits activated only for a user's choice, not for setCurrentIndex(), so the signal
        // has to be sent by hand.
        emit box->activated(i); // what a click on the entry does
    }

    // Gives the display text of one database field for the rows the model has loaded, from top to
    // bottom. The field is found by name, so the order of the grid's columns doesn't matter. With
    // another kind of model or an unknown field the list is empty, which fails a comparison with
    // expected values instead of crashing.
    static QStringList column(QTableView* view, const char* field) {
        QStringList out;
        auto* m = qobject_cast<QSqlQueryModel*>(view->model());
        const int c = m ? m->record().indexOf(QLatin1String(field)) : -1;
        for (int r = 0; c >= 0 && r < m->rowCount(); ++r) {
            out << m->data(m->index(r, c), Qt::DisplayRole).toString();
        }
        return out;
    }

    // The number doubles as the day of December 2026: Z report 4 is dated 4 December, 23:00.
    // Numbers therefore have to stay within 1 to 31 to give a valid date.
    static ZReportRow zReport(const QString& zn, qint64 z) {
        ZReportRow r;
        r.zn = zn;
        r.z = z;
        r.dataZ = QDateTime(QDate(2026, 12, int(z)), QTime(23, 0));
        return r;
    }

    // Builds a receipt with one line per name. Its time comes from both numbers: receipt 5 of Z
    // report 1 is dated 1 December 2026, 10:05, since the minute is diChek % 60. The format check
    // in the cascade test relies on exactly this value.
    static JournalDocument receipt(const QString& zn, qint64 z, qint64 diChek, QStringList names) {
        JournalDocument d;
        d.receipt.zn = zn;
        d.receipt.z = z;
        d.receipt.diChek = diChek;
        d.receipt.dataCh = QDateTime(QDate(2026, 12, int(z)), QTime(10, int(diChek % 60)));
        for (const QString& n : names) {
            LineRow l;
            l.namePr = n;
            l.dataPr = d.receipt.dataCh;
            l.diPr = 1;
            // Each line carries the same amounts, 1.25 × 2 = 2.5, so lines differ only by name and
            // the tests can tell them apart by name_pr.
            l.qtyPr = 1.25;
            l.pricePr = 2;
            l.sumPr = 2.5;
            d.lines << l;
        }
        return d;
    }

    // Declared before m_app, so it is destroyed after it: the folder is removed only when the
    // application no longer uses the database inside.
    QTemporaryDir m_dir;
    std::unique_ptr<Application> m_app;
    // Messages in the order shown, since the fixture was made or the list last cleared. Tests
    // clear it before a step whose messages they count.
    std::vector<Shown> m_shown;
};

TEST_F(DataFormTest, EmptyRegisterTableGivesEmptyViews) {
    start();
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(QFile::exists(dbPath())) << "the database is created on first start";
    EXPECT_EQ(Parts::registerSelector(main())->count(), 0);
    // Row -1 stands for no active register. The empty link settings, the empty type field and the
    // disabled check button below follow from the same state.
    EXPECT_EQ(registers()->activeRow(), -1);
    EXPECT_TRUE(registers()->linkSettings().type.isEmpty());
    EXPECT_TRUE(Parts::passEdit(main())->text().isEmpty());
    EXPECT_FALSE(Parts::checkButton(main())->isEnabled()) << "nothing to connect to";
    for (QTableView* v : {journal()->zReportGrid(), journal()->receiptGrid(), journal()->lineGrid()}) {
        EXPECT_EQ(v->model()->rowCount(), 0);
    }
    EXPECT_EQ(data()->sales()->model()->rowCount(), 0);
    // The grids still carry their captions.
    auto* z = journal()->zReportGrid();
    // Columns can be shown in another order than the query gives them, so the leftmost one is
    // translated to its model index before its caption is read.
    EXPECT_EQ(z->model()->headerData(z->horizontalHeader()->logicalIndex(0), Qt::Horizontal).toString(), "Z отчёт");
}

// Puts four different obstacles where the database should be and expects the same outcome for
// each: exactly one message, a data form that isn't open, empty lists and a window that shows
// nevertheless.
TEST_F(DataFormTest, BrokenDatabaseIsReportedOnceAndTheWindowOpens) {
    enum class Kind { NotesFile, Folder, ForeignDatabase, DamagedRegisters };
    struct Case {
        const char* what;
        Kind kind;
    } cases[] = {{"a file that is no database", Kind::NotesFile},
                 {"a folder in its place", Kind::Folder},
                 {"another program's database", Kind::ForeignDatabase},
                 {"a damaged page in tb_zn", Kind::DamagedRegisters}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The application of the previous round has to go before the folder is cleared, as it may
        // still hold files there. Its messages are cleared as well, so the count below belongs to
        // this case alone.
        m_app.reset();
        m_shown.clear();
        QDir(m_dir.path()).removeRecursively();
        // removeRecursively() also deletes the temporary folder itself, so the whole path down to
        // the database's parent folder is made anew.
        QDir().mkpath(QFileInfo(dbPath()).absolutePath());
        QByteArray notes("my notes, not a database\n");
        switch (c.kind) {
        case Kind::Folder:
            QDir().mkpath(dbPath());
            break;
        case Kind::NotesFile: {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(notes);
            break;
        }
        case Kind::ForeignDatabase:
            DatabaseFiles::writeForeign(dbPath());
            break;
        case Kind::DamagedRegisters:
            DatabaseFiles::writeDamaged(m_dir.path());
            break;
        }
        // Reads back what is really on disk, since two of the cases are written by helpers and not
        // from the text above. A folder can't be read as a file and is left out.
        if (c.kind != Kind::Folder) {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            notes = f.readAll();
        }
        start();
        ASSERT_EQ(m_shown.size(), 1u) << c.what;
        EXPECT_EQ(m_shown[0].caption, "Ravik");
        EXPECT_EQ(m_shown[0].text, "Ошибка Базы данных (MS Access)");
        EXPECT_FALSE(data()->isOpen());
        EXPECT_TRUE(main()->isVisible());
        EXPECT_EQ(Parts::registerSelector(main())->count(), 0);
        EXPECT_EQ(journal()->zReportGrid()->model()->rowCount(), 0);
        EXPECT_TRUE(data()->dictionary()->kfCodes().isEmpty());
        // The bytes are compared only for the two files that aren't this program's database. The
        // damaged one is left out, so this test promises nothing about its bytes.
        if (c.kind != Kind::Folder && c.kind != Kind::DamagedRegisters) {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), notes) << "the file is left as it was";
        }
    }
}

// A database of an older version may hold one factory number twice.
TEST_F(DataFormTest, SameFactoryNumberTwiceMakesTheFirstActive) {
    // The rows go in as plain SQL, past RegisterStore. The pass column holds the kind of link and
    // ip its parameter: a network address for LAN, 9600 or 115200 for a COM port.
    seed([](Database& db) {
        QSqlQuery q(db.connection());
        for (const char* values : {"('КФ0001', '192.168.1.220', 'LAN', 'first')", "('КФ0002', '9600', 'COM1', '')",
                                   "('КФ0001', '115200', 'COM3', 'second')"}) {
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tb_zn (zn, ip, pass, inf) VALUES ") + values));
        }
    });
    start();
    EXPECT_EQ(Parts::registerSelector(main())->count(), 3);
    EXPECT_EQ(Parts::registerSelector(main())->currentText(), "КФ0001");
    choose("КФ0002");
    EXPECT_EQ(registers()->activeRegister().zn, "КФ0002");

    QSignalSpy chosen(main(), &Form1::registerChosen);
    QComboBox* box = Parts::registerSelector(main());
    box->setCurrentIndex(2);
    emit box->activated(2); // the second КФ0001
    // The choice is reported once but resolved by factory number: entry 2 carries КФ0001, whose
    // first row is 0. So the active row, the header "first", the link fields and the selector
    // itself all go back to row 0.
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(registers()->activeRow(), 0);
    EXPECT_EQ(registers()->activeRegister().inf, "first");
    EXPECT_EQ(Parts::passEdit(main())->text(), "LAN");
    EXPECT_EQ(Parts::ipEdit(main())->text(), "192.168.1.220");
    EXPECT_EQ(box->currentIndex(), 0);
}

// Follows the chain from register to Z reports, to the receipts of the current report, to the
// lines of the current receipt. Each choice higher up has to refill everything below it.
TEST_F(DataFormTest, CascadeFollowsTheChosenRegister) {
    seed([](Database& db) {
        RegisterStore(db).add({0, "A", "192.168.1.220", "LAN", {}});
        RegisterStore(db).add({0, "B", "115200", "COM3", {}});
        JournalStore j(db);
        j.insertZReport(zReport("A", 1));
        j.insertDocument(receipt("A", 1, 5, {"a"}));
        // Inserted as 4, 2, 3 so that the expected 2, 3, 4 can't come from the order of storing.
        for (qint64 z : {4, 2, 3}) {
            j.insertZReport(zReport("B", z));
        }
        // Stored out of order; shown ascending.
        j.insertDocument(receipt("B", 2, 22, {"x"}));
        j.insertDocument(receipt("B", 2, 20, {"хліб", "молоко"}));
        j.insertDocument(receipt("B", 2, 21, {"y"}));
        j.insertDocument(receipt("B", 3, 30, {"z"}));
        // Z report 4 has no receipts.
    });
    start();
    EXPECT_EQ(column(journal()->zReportGrid(), "z"), QStringList{"1"});

    QSignalSpy link(registers(), &RegisterList::activeRegisterChanged);
    choose("B");
    // One switch has to give one signal; a second would make listeners set up the link twice.
    EXPECT_EQ(link.count(), 1);
    EXPECT_EQ(registers()->linkSettings().type, "COM3");
    EXPECT_EQ(registers()->linkSettings().parameter, "115200");
    EXPECT_EQ(Parts::passEdit(main())->text(), "COM3");
    EXPECT_EQ(column(journal()->zReportGrid(), "z"), (QStringList{"2", "3", "4"}));
    // The register's newest Z report is shown first; it has no receipts.
    EXPECT_EQ(journal()->zReportGrid()->currentIndex().row(), 2);
    EXPECT_EQ(journal()->receiptGrid()->model()->rowCount(), 0);

    // Moving in the grids walks the chain.
    QTableView* zg = journal()->zReportGrid();
    // Only the row changes and the column is kept, as with an arrow key. Row 0 is Z report 2, so
    // receipts 20 to 22 appear, the first becomes current and its two lines are shown.
    zg->setCurrentIndex(zg->model()->index(0, zg->currentIndex().column()));
    EXPECT_EQ(column(journal()->receiptGrid(), "di_chek"), (QStringList{"20", "21", "22"}));
    EXPECT_EQ(column(journal()->lineGrid(), "name_pr"), (QStringList{"хліб", "молоко"}));
    EXPECT_EQ(journal()->receiptGrid()->currentIndex().row(), 0);
    QTableView* rg = journal()->receiptGrid();
    rg->setCurrentIndex(rg->model()->index(2, rg->currentIndex().column()));
    EXPECT_EQ(column(journal()->lineGrid(), "name_pr"), QStringList{"x"});
    // The current receipt was row 2 of three, while Z report 3 has a single one. The position must
    // not be carried over: receipt 30 becomes current and its line "z" is shown.
    zg->setCurrentIndex(zg->model()->index(1, zg->currentIndex().column()));
    EXPECT_EQ(column(journal()->receiptGrid(), "di_chek"), QStringList{"30"});
    EXPECT_EQ(column(journal()->lineGrid(), "name_pr"), QStringList{"z"});

    // A Z report without receipts: both lower grids are empty.
    zg->setCurrentIndex(zg->model()->index(2, zg->currentIndex().column()));
    EXPECT_EQ(data()->journal()->currentZReport()->z, 4);
    EXPECT_EQ(journal()->receiptGrid()->model()->rowCount(), 0);
    EXPECT_EQ(journal()->lineGrid()->model()->rowCount(), 0);
    // With no receipts the current receipt is an empty optional, not the last one shown, so
    // nothing below can refer to a receipt of another report.
    EXPECT_FALSE(data()->journal()->currentReceipt().has_value());

    // Formats of the lines grid.
    choose("A");
    auto* lg = journal()->lineGrid();
    auto* m = qobject_cast<QSqlQueryModel*>(lg->model());
    const QModelIndex qty = m->index(0, m->record().indexOf("qty_pr"));
    const QModelIndex when = m->index(0, m->record().indexOf("data_pr"));
    EXPECT_TRUE(lg->isColumnHidden(m->record().indexOf("tax_pr")));
    EXPECT_TRUE(journal()->zReportGrid()->isColumnHidden(
        qobject_cast<QSqlQueryModel*>(journal()->zReportGrid()->model())->record().indexOf("NRet")));
    // The formats belong to the column's delegate, not to the model, so the delegate is asked for
    // the text the grid would paint. The columns passed in must have a delegate of their own,
    // since Qt gives null for the others.
    auto text = [&](const QModelIndex& i) {
        auto* d = qobject_cast<QStyledItemDelegate*>(lg->itemDelegateForColumn(i.column()));
        return d->displayText(i.data(), QLocale::c());
    };
    EXPECT_EQ(text(qty), "1.250");
    // Receipt 5 of Z report 1 was built for 1 December 2026, 10:05, and the quantity 1.25 is
    // filled up to three decimals.
    EXPECT_EQ(text(when), "01-12-26 10:05:00");
}

TEST_F(DataFormTest, DocumentsStoredByTheWorkerShowAfterRefresh) {
    seed([](Database& db) {
        RegisterStore(db).add({0, "A", "192.168.1.220", "LAN", {}});
        JournalStore(db).insertZReport(zReport("A", 1));
        QStringList many;
        // A receipt of 600 lines gives the sales view enough rows to show at the end that it loads
        // them completely.
        for (int i = 0; i < 600; ++i) {
            many << QString::number(i);
        }
        JournalStore(db).insertDocument(receipt("A", 1, 1, many));
    });
    start();

    bool stored = false;
    QThread* worker = QThread::create([&] {
        // The store is created inside the thread because a Qt SQL connection may be used only in
        // the thread that opened it.
        JournalStore j(*data()->database()); // the worker's own connection
        stored = j.insertZReport(zReport("A", 2)).ok() && j.insertDocument(receipt("A", 1, 2, {"new"})).ok() &&
                 j.insertDocument(receipt("A", 2, 3, {"newer"})).ok();
    });
    worker->start();
    // The result flag is captured by reference and read only after the thread has ended, so it
    // needs no lock. QThread::create() leaves the object to the caller, which may delete it only
    // once it has finished.
    ASSERT_TRUE(worker->wait(30000));
    delete worker;
    ASSERT_TRUE(stored);

    // Two requests in a row have to end in one reload: the first wait sees it, and the second has
    // to run out after 600 ms without another.
    QSignalSpy reloaded(data()->journal(), &JournalCascade::zReportRowChanged);
    data()->scheduleJournalRefresh();
    data()->scheduleJournalRefresh();
    ASSERT_TRUE(reloaded.wait(5000));
    EXPECT_FALSE(reloaded.wait(600)) << "refreshes are throttled: one for both requests";
    EXPECT_EQ(column(journal()->zReportGrid(), "z"), (QStringList{"1", "2"}));
    // The refresh keeps Z report 1 current although report 2 is now the newest. Receipts 1 and 2
    // belong to report 1, and receipt 3 shows only after the explicit jump below.
    EXPECT_EQ(column(journal()->receiptGrid(), "di_chek"), (QStringList{"1", "2"}));
    data()->showNewestZReport();
    EXPECT_EQ(data()->journal()->currentZReport()->z, 2);
    EXPECT_EQ(column(journal()->lineGrid(), "name_pr"), QStringList{"newer"});
    // The sales view follows at the end of the read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !data()->sales()->isLoading(); }, 10000));
    EXPECT_EQ(data()->sales()->model()->rowCount(), 602);
}

TEST_F(DataFormTest, DictionaryListsForTheGrids) {
    seed([](Database& db) {
        DictionaryStore d(db);
        d.addCode(*Formats::parseNumber("0101"));
        // This code is larger than a 32-bit integer can hold, so it also checks that codes aren't
        // narrowed on the way to the database and back.
        d.addCode(8517120000);
        d.addEntry({0, "Хліб", "ХЛ", 1905});
        d.addEntry({0, {}, "МОЛ", std::nullopt});
        d.addEntry({0, "Вода", "ВД", 2201.5});
        d.addType("ХЛ");
        d.addType("ВД");
    });
    start();
    EXPECT_EQ(data()->dictionary()->kfCodes(), (QStringList{"0101", "8517120000"})) << "codes keep their zeros";
    // Types come in the order they were added; sorted by name, ВД would be first.
    EXPECT_EQ(data()->dictionary()->typeNames(), (QStringList{"ХЛ", "ВД"}));
    const auto pairs = data()->dictionary()->abbreviationCodes();
    ASSERT_EQ(pairs.size(), 3);
    // The pairs don't follow the order of adding. The entry without a name is first, then Вода,
    // then Хліб, and a missing code becomes empty text.
    EXPECT_EQ(pairs[0].type, "МОЛ");
    EXPECT_EQ(pairs[0].kf, "");
    EXPECT_EQ(pairs[1].type, "ВД");
    EXPECT_EQ(pairs[1].kf, "2201.5");
    EXPECT_EQ(pairs[2].kf, "1905");

    QSignalSpy codes(data()->dictionary(), &DictionaryLists::kfCodesChanged);
    TableModel* kf = data()->dictionary()->kfModel();
    kf->insertRow(kf->rowCount());
    kf->setData(kf->index(kf->rowCount() - 1, kf->fieldIndex("kf")), 4011.0);
    ASSERT_TRUE(kf->submitAll());
    // The list is read again on this call, after the row has been submitted. The spy was set
    // before the edit, so the count of one covers the whole sequence. The number 4011.0 has to
    // appear as "4011", without decimals.
    data()->dictionary()->Refrehkf();
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes[0][0].toStringList().last(), "4011");

    // Dictionary edits are cut to the column width like every other text.
    TableModel* f = data()->dictionary()->dictionaryModel();
    f->setData(f->index(0, f->fieldIndex("type")), QString(40, u'Ж'));
    ASSERT_TRUE(f->submitAll()) << f->lastError().text().toStdString();
    bool found = false;
    // Looks through a new store, so the value comes from the database and not from the edited
    // model. Of 40 letters 30 have to remain; Ж takes two bytes in UTF-8, so the limit counts
    // characters, not bytes.
    for (const DictionaryEntry& e : *DictionaryStore(*data()->database()).entries()) {
        found = found || e.type == QString(30, u'Ж');
    }
    EXPECT_TRUE(found);
}

// One long session on a single database, where each step builds on the rows the previous one left.
// Moving or removing a step changes the row numbers and counts expected further down.
TEST_F(DataFormTest, RegisterTableEditing) {
    seed([](Database& db) {
        RegisterStore(db).add({0, "КФ0001", "192.168.1.220", "LAN", {}});
        RegisterStore(db).add({0, "КФ0002", "9600", "COM1", {}});
    });
    start();
    RegisterTab* tab = Parts::registerTab(main());
    Database& db = *data()->database();

    // The header typed for a register is stored when another register becomes active.
    QPlainTextEdit* inf = tab->infEdit();
    inf->setFocus();
    for (QChar ch : QStringLiteral("ТОВ «Ява»")) {
        // The text goes in as key events, like real typing. The key code is unknown because the
        // editor inserts the text the event carries.
        QTest::sendKeyEvent(QTest::KeyAction::Click, inf, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    EXPECT_TRUE(registers()->hasPendingEdits());
    EXPECT_TRUE(RegisterStore(db).all()->at(0).inf.isEmpty()) << "still pending";
    // Making row 1 current changes the active register, and that alone posts the header still
    // pending for row 0; no button is pressed.
    tab->grid()->setCurrentIndex(tab->grid()->model()->index(1, 1));
    EXPECT_EQ(registers()->activeRegister().zn, "КФ0002");
    EXPECT_EQ(RegisterStore(db).all()->at(0).inf, "ТОВ «Ява»");
    EXPECT_FALSE(registers()->hasPendingEdits());

    // Insert, type a number, post.
    tab->navigator()->button(DbNavigator::Action::Insert)->click();
    RegisterModel* model = registers()->model();
    EXPECT_EQ(model->rowCount(), 3);
    // The inserted row is the last one, index 2 after the two seeded rows. The steps below keep
    // editing this same row.
    model->setData(model->index(2, model->znColumn()), QStringLiteral("КТ0000555"));
    model->setData(model->index(2, model->passColumn()), QStringLiteral("LAN"));
    model->setData(model->index(2, model->ipColumn()), QStringLiteral("10.0.0.7"));
    tab->navigator()->button(DbNavigator::Action::Post)->click();
    ASSERT_EQ(RegisterStore(db).all()->size(), 3);
    EXPECT_EQ(RegisterStore(db).all()->at(2).zn, "КТ0000555");
    EXPECT_EQ(registers()->activeRegister().zn, "КТ0000555");
    EXPECT_EQ(registers()->linkSettings().parameter, "10.0.0.7");
    EXPECT_EQ(Parts::registerSelector(main())->count(), 3);

    // A factory number with a TAB, a line break or a control character is refused with a message and stays to be
    // corrected.
    for (const QString& zn : {QStringLiteral("КТ\t1"), QStringLiteral("КТ1\r\n"), QStringLiteral("КТ") + QChar(0x03)}) {
        SCOPED_TRACE(zn.toStdString());
        m_shown.clear();
        // A refused number stays pending in the row, so the next round simply overwrites it. The
        // store still holds the number posted before.
        model->setData(model->index(2, model->znColumn()), zn);
        tab->navigator()->button(DbNavigator::Action::Post)->click();
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_TRUE(m_shown[0].text.contains("управляющий символ")) << m_shown[0].text.toStdString();
        EXPECT_EQ(RegisterStore(db).all()->at(2).zn, "КТ0000555");
        EXPECT_TRUE(registers()->hasPendingEdits());
    }
    // A number of another row, of the grid or added meanwhile by another program, is refused the same way.
    ASSERT_EQ(runCliFor({"registers", "add", "КТ0000999", "LAN", "127.0.0.1"}), 0);
    for (const QString& zn : {QStringLiteral("КФ0001"), QStringLiteral("КТ0000999")}) {
        SCOPED_TRACE(zn.toStdString());
        m_shown.clear();
        model->setData(model->index(2, model->znColumn()), zn);
        tab->navigator()->button(DbNavigator::Action::Post)->click();
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].text, QStringLiteral("РРО с заводским номером «%1» уже есть в таблице РРО").arg(zn));
        EXPECT_EQ(RegisterStore(db).all()->at(2).zn, "КТ0000555");
        EXPECT_TRUE(registers()->hasPendingEdits());
    }
    // Putting back the row's own number has to succeed: a row is no duplicate of itself. This also
    // ends the pending edit that the refusals left.
    model->setData(model->index(2, model->znColumn()), QStringLiteral("КТ0000555"));
    tab->navigator()->button(DbNavigator::Action::Post)->click();
    EXPECT_FALSE(registers()->hasPendingEdits());
    m_shown.clear();
    // The row of the other process is taken out in the store, so that the counts below are again 3
    // before the deletion and 2 after it.
    ASSERT_TRUE(RegisterStore(db).remove((*RegisterStore(db).findByZn("КТ0000999"))->id).ok());

    // Delete asks first; "no" keeps the row.
    MessageBox::setNextAnswer(false);
    tab->navigator()->button(DbNavigator::Action::Delete)->click();
    EXPECT_EQ(RegisterStore(db).all()->size(), 3);
    MessageBox::setNextAnswer(true);
    tab->navigator()->button(DbNavigator::Action::Delete)->click();
    EXPECT_EQ(RegisterStore(db).all()->size(), 2);
    // The deleted row was the last and the active one, so the row before it becomes active.
    EXPECT_EQ(registers()->activeRegister().zn, "КФ0002");

    // Cancel drops an unsaved header.
    tab->infEdit()->setPlainText("черновик");
    tab->navigator()->button(DbNavigator::Action::Cancel)->click();
    EXPECT_TRUE(tab->infEdit()->toPlainText().isEmpty());
    // Row 1 is КФ0002, the register active now. Row 0 still has the header stored at the beginning
    // and would not do for this check.
    EXPECT_TRUE(RegisterStore(db).all()->at(1).inf.isEmpty());
    EXPECT_TRUE(tab->readHeaderButton()->isEnabled()) << "a register is active and nothing runs";
}

} // namespace
