/*
 * Checks the register, journal, sales and dictionary stores against a real database, running the
 * parameterised tests once on SQLite and once on PostgreSQL. The fixture creates and opens a fresh
 * database before the test body, and the body builds its stores on that one Database. Tests write
 * through a store and read back through it, and drop to raw SQL where they need to see a column
 * itself or make the database refuse a statement. Later steps often rely on rows stored earlier in
 * the same test, so the order of statements matters, while nothing carries over from one test to
 * the next.
 */
#include "TestDatabase.h"

#include "common/Formats.h"
#include "db/DictionaryStore.h"
#include "db/JournalStore.h"
#include "db/RegisterStore.h"
#include "db/SalesStore.h"
#include "db/Schema.h"

#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test and engine, so tests may reuse the same
// factory and receipt numbers without meeting each other's rows.
class StoreTest : public testing::TestWithParam<Schema::Engine> {
protected:
    // A null database has two meanings: with a reason in `skip` the engine is not available and
    // the test is skipped, without one the creation failed and the test fails. Both macros return
    // from here, and GoogleTest then leaves the test body out, so bodies may use db() without a
    // check.
    void SetUp() override {
        QString skip;
        m_t = TestDatabase::create(GetParam(), &skip);
        if (!m_t) {
            if (skip.isEmpty()) {
                FAIL() << "test database not created";
            }
            GTEST_SKIP() << skip.toStdString();
        }
        const DbStatus st = db().open();
        ASSERT_TRUE(st.ok()) << st.error().toStdString();
    }

    Database& db() { return m_t->db(); }

    // A moment in December 2026 with whole seconds, so a value read back can be compared for
    // equality without fractions getting in the way.
    static QDateTime at(int d, int h, int m, int s) { return QDateTime(QDate(2026, 12, d), QTime(h, m, s)); }

    // Builds a receipt with `lines` lines whose codes and names count up: 3 lines give codes 100,
    // 101, 102 and names ending in 0, 1, 2. The lines are not given the register or receipt number
    // here; the round-trip test expects insertDocument to supply them. Zero lines give a receipt
    // alone.
    static JournalDocument document(const QString& zn, qint64 z, qint64 diChek, int lines) {
        JournalDocument doc;
        doc.receipt.zn = zn;
        doc.receipt.z = z;
        doc.receipt.diChek = diChek;
        doc.receipt.typeCh = QStringLiteral("Чек продажи");
        doc.receipt.dataCh = at(14, 10, 15, 30);
        doc.receipt.sumCh = QStringLiteral("12.50");
        for (int i = 0; i < lines; ++i) {
            LineRow l;
            l.diPr = 100 + i;
            l.dataPr = doc.receipt.dataCh;
            l.codePr = QString::number(100 + i);
            l.namePr = QStringLiteral("Товар %1").arg(i);
            l.qtyPr = 1.5;
            l.pricePr = 2.0;
            l.sumPr = 3.0;
            l.taxPr = QStringLiteral("1");
            l.dep = QStringLiteral("1");
            doc.lines << l;
        }
        return doc;
    }

    // Stays null in a skipped test. Its destructor runs with the fixture's, and for PostgreSQL
    // that drops the database.
    std::unique_ptr<TestDatabase> m_t;
};

TEST_P(StoreTest, SchemaHasEveryTableColumnAndIndex) {
    for (const Schema::Table& t : Schema::tables()) {
        QSqlQuery q(db().connection());
        // The condition is false for every row, so the query only makes the engine resolve the
        // table and each column name; a missing one fails exec even though the tables are empty.
        EXPECT_TRUE(q.exec(
            QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(Schema::columnList(t.name), QLatin1String(t.name))))
            << t.name;
    }
    QSqlQuery q(db().connection());
    // The two engines list their indexes in different catalogues, but the index names looked for
    // are the same.
    ASSERT_TRUE(q.exec(GetParam() == Schema::Engine::SQLite
                           ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                           : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = 'public'")));
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
    }
    for (const char* wanted :
         {"ix_tb_z_zn_z", "ix_tb_ch_zn_di_chek", "ix_tb_pr_zn_data_pr", "ix_tb_pr_zn_di_pr", "ix_tb_pr_zn_di_chek"}) {
        EXPECT_TRUE(names.contains(QLatin1String(wanted))) << wanted;
    }

    // A second program start on the same database finds everything in place and keeps the rows.
    ASSERT_TRUE(RegisterStore(db()).add({0, "КФ0001", "192.168.1.220", "LAN", {}}).ok());
    // The first Database lets go of its connections before a second one opens the same
    // configuration, as after a restart. The single row added above would be missing if opening
    // built the tables anew.
    db().closeAll();
    Database again(m_t->config());
    ASSERT_TRUE(again.open().ok());
    EXPECT_EQ(RegisterStore(again).all()->size(), 1);
}

TEST_P(StoreTest, UnusualTextIsStoredAsDataAndCutToWidth) {
    const QString longText = QString(300, u'Ж');
    // The emoji takes two UTF-16 units, so this QString has a size of 21 while the database counts
    // 20 characters. A cut made with QString::left(20) would split the surrogate pair; the emoji
    // case below expects only the X after it to go.
    const QString emoji = QString::fromUtf8("1234567890123456789\xF0\x9F\x98\x80"); // 19 + 1 astral = 20 chars
    // Number and text as given, then as expected back. The second number shows the cut: its first
    // 20 characters end at "tb_z", and the rest is dropped. The cut numbers must differ from each
    // other, because a number already in the table is refused.
    struct Case {
        QString zn, inf;
        QString wantZn, wantInf;
    } cases[] = {
        {"O'Brien\"", "it's; \"quoted\"", "O'Brien\"", "it's; \"quoted\""},
        {"x'); DROP TABLE tb_zn; --", "1; DELETE FROM tb_zn", "x'); DROP TABLE tb_z", "1; DELETE FROM tb_zn"},
        {"КФ0000123", "ТОВ «Ромашка»\nм. Київ", "КФ0000123", "ТОВ «Ромашка»\nм. Київ"},
        {longText, longText, longText.left(20), longText.left(255)},
        {emoji + "X", ":zn ? $1 %s", emoji, ":zn ? $1 %s"},
    };
    RegisterStore store(db());
    for (const Case& c : cases) {
        auto id = store.add({0, c.zn, "115200", "COM3", c.inf});
        ASSERT_TRUE(id.ok()) << id.error().toStdString();
        auto row = store.findById(*id);
        ASSERT_TRUE(row.ok() && row->has_value());
        EXPECT_EQ((*row)->zn, c.wantZn);
        EXPECT_EQ((*row)->inf, c.wantInf);
        // The lookup uses the cut number, which is the form the row is stored under.
        auto byZn = store.findByZn(c.wantZn);
        ASSERT_TRUE(byZn.ok() && byZn->has_value());
        EXPECT_EQ((*byZn)->id, *id);
    }
    EXPECT_EQ(store.all()->size(), int(std::size(cases)));

    // The journal's text columns are cut the same way.
    JournalDocument doc = document(QStringLiteral("КФ1"), 1, 1, 1);
    // Each value is longer than its column: 40 characters are cut to 20, the 300 of the name to 32
    // and the 3 of the department to 2. The insert succeeds all the same.
    doc.receipt.sumCh = QString(40, u'9');
    doc.lines[0].namePr = longText;
    doc.lines[0].dep = QStringLiteral("123");
    ASSERT_TRUE(JournalStore(db()).insertDocument(doc).ok());
    EXPECT_EQ(JournalStore(db()).receipts("КФ1", 1)->at(0).sumCh, QString(20, u'9'));
    const LineRow line = JournalStore(db()).lines("КФ1", 1)->at(0);
    EXPECT_EQ(line.namePr, longText.left(32));
    EXPECT_EQ(line.dep, QStringLiteral("12"));
}

TEST_P(StoreTest, RegistersAreListedUpdatedAndRemoved) {
    RegisterStore store(db());
    const qint64 a = *store.add({0, "КФ0001", "192.168.1.220", "LAN", {}});
    // A register on a serial port uses the same two fields as one on the network: `ip` takes the
    // speed and `pass` the port, where the other has its address and "LAN".
    const qint64 b = *store.add({0, "КФ0002", "115200", "COM3", {}});
    const qint64 c = *store.add({0, "КФ0003", "9600", "COM1", {}});
    EXPECT_EQ((*store.findByZn("КФ0001"))->id, a);
    EXPECT_FALSE(store.findByZn("нет")->has_value());

    // update finds the row by its id and replaces the other fields, while setInf below is given
    // the text alone. With the third row removed, the list must hold the first two in the order
    // they were added.
    ASSERT_TRUE(store.update({b, "КФ0002", "19200", "COM4", "Шапка"}).ok());
    ASSERT_TRUE(store.setInf(a, QStringLiteral("ТОВ \"Каса\"")).ok());
    ASSERT_TRUE(store.remove(c).ok());
    const QVector<RegisterRow> rows = *store.all();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].inf, QStringLiteral("ТОВ \"Каса\""));
    EXPECT_EQ(rows[1].ip, QStringLiteral("19200"));
    EXPECT_EQ(rows[1].pass, QStringLiteral("COM4"));
}

// The journal is keyed by the factory number: two rows with one number would mix two registers' documents.
TEST_P(StoreTest, AFactoryNumberIsInTheTableOnce) {
    RegisterStore store(db());
    const qint64 a = *store.add({0, "КФ0001", "192.168.1.220", "LAN", {}});
    const qint64 b = *store.add({0, "КФ0002", "115200", "COM3", {}});
    const auto dup = store.add({0, "КФ0001", "9600", "COM1", {}});
    ASSERT_FALSE(dup.ok());
    EXPECT_EQ(dup.error(), QStringLiteral("РРО с заводским номером «КФ0001» уже есть в таблице РРО"));
    // Row b asks for the number of row a and is refused. The next line saves row a with the number
    // it already has, so the duplicate check has to leave out the row being updated.
    EXPECT_FALSE(store.update({b, "КФ0001", "115200", "COM3", {}}).ok());
    EXPECT_TRUE(store.update({a, "КФ0001", "192.168.1.221", "LAN", {}}).ok()) << "its own row keeps its number";
    EXPECT_EQ(store.all()->size(), 2);
}

// A factory number names the register in the list, the exchange and the files: control characters never get in.
TEST_P(StoreTest, FactoryNumbersWithControlCharactersAreRefused) {
    RegisterStore store(db());
    const qint64 id = *store.add({0, "КФ0001", "192.168.1.220", "LAN", {}});
    // The characters stand inside, at the end and at the start of the number. The line feed and
    // the carriage return at the edges must be refused too, not trimmed away, and 0x7F counts as a
    // control character although it lies above the printable range.
    for (const QString& zn : {QStringLiteral("КФ\t0002"), QStringLiteral("КФ0002\n"), QStringLiteral("\rКФ0002"),
                              QStringLiteral("КФ") + QChar(0x01) + "0002", QStringLiteral("КФ") + QChar(0x7F)}) {
        SCOPED_TRACE(zn.toStdString());
        const auto added = store.add({0, zn, "192.168.1.221", "LAN", {}});
        EXPECT_FALSE(added.ok());
        EXPECT_TRUE(added.error().contains("управляющий символ")) << added.error().toStdString();
        EXPECT_FALSE(store.update({id, zn, "192.168.1.220", "LAN", {}}).ok());
    }
    const QVector<RegisterRow> rows = *store.all();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].zn, "КФ0001");
}

TEST_P(StoreTest, JournalRoundTripAndOrder) {
    JournalStore j(db());
    // An empty journal is not an error: both calls succeed and give 0.
    EXPECT_EQ(*j.lastZ("A"), 0);
    EXPECT_EQ(*j.highestDiChek("A"), 0);

    ZReportRow z;
    z.zn = "A";
    z.z = 7;
    z.dataZ = at(14, 23, 59, 58);
    z.nChk = 12;
    z.sTax = {"100.00", "0.00", "1.50", "", "-2.00"};
    ASSERT_TRUE(j.insertZReport(z).ok());
    // Report 3 is stored after report 7, so lastZ has to give the highest number and not the
    // latest row. Report 99 of register B must not show up in the answer for A.
    z.z = 3;
    ASSERT_TRUE(j.insertZReport(z).ok());
    z.zn = "B";
    z.z = 99;
    ASSERT_TRUE(j.insertZReport(z).ok());
    EXPECT_EQ(*j.lastZ("A"), 7);
    const QVector<ZReportRow> zs = *j.zReports("A");
    ASSERT_EQ(zs.size(), 2);
    EXPECT_EQ(zs[0].z, 3);
    EXPECT_EQ(zs[1].z, 7);
    EXPECT_EQ(zs[1].dataZ, at(14, 23, 59, 58));
    EXPECT_EQ(zs[1].nChk, 12);
    // The count of returns was never set and must come back as absent, not as 0.
    EXPECT_FALSE(zs[1].nRet.has_value());
    EXPECT_EQ(zs[1].sTax[2], QStringLiteral("1.50"));
    EXPECT_EQ(zs[1].sRet[0], QString());

    // Stored out of order, listed ascending.
    for (qint64 n : {12, 10, 11}) {
        // The number of lines follows from the receipt number: receipt 12 gets 3 lines, 10 gets 1
        // and 11 gets 2. The line checks below count on the 3 lines of receipt 12.
        ASSERT_TRUE(j.insertDocument(document("A", 7, n, int(n - 9))).ok());
    }
    // 57 is above every number of A, so a highest number taken over the whole table would give 57
    // instead of 12.
    ASSERT_TRUE(j.insertDocument(document("B", 7, 57, 1)).ok());
    EXPECT_EQ(*j.highestDiChek("A"), 12);
    const QVector<ReceiptRow> rs = *j.receipts("A", 7);
    ASSERT_EQ(rs.size(), 3);
    EXPECT_EQ(rs[0].diChek, 10);
    EXPECT_EQ(rs[2].diChek, 12);
    EXPECT_EQ(rs[0].typeCh, QStringLiteral("Чек продажи"));
    EXPECT_EQ(rs[0].dataCh, at(14, 10, 15, 30));
    EXPECT_TRUE(rs[0].sumCh4.isEmpty());

    const QVector<LineRow> ls = *j.lines("A", 12);
    ASSERT_EQ(ls.size(), 3);
    EXPECT_EQ(ls[2].namePr, QStringLiteral("Товар 2"));
    EXPECT_DOUBLE_EQ(*ls[0].qtyPr, 1.5);
    // document() left both fields alone; they come from the receipt the line was stored with.
    EXPECT_EQ(ls[0].zn, QStringLiteral("A"));
    EXPECT_EQ(ls[0].diChek, 12);

    // A service line keeps its empty amounts empty; a cancelled receipt's lines are zeroed.
    JournalDocument service = document("A", 8, 13, 1);
    service.lines[0].diPr.reset();
    service.lines[0].qtyPr.reset();
    service.lines[0].sumPr.reset();
    ASSERT_TRUE(j.insertDocument(service).ok());
    const LineRow s = j.lines("A", 13)->at(0);
    // This tests whether the optionals hold a value, not what the value is: a stored 0 would count
    // as present and fail the check.
    EXPECT_FALSE(s.diPr || s.qtyPr || s.sumPr);
    ASSERT_TRUE(j.zeroLines("A", 12).ok());
    // Zeroed means a real 0.0 in the column. The lines themselves stay, and the values must be
    // present to be read here.
    for (const LineRow& l : *j.lines("A", 12)) {
        EXPECT_EQ(*l.qtyPr, 0.0);
        EXPECT_EQ(*l.sumPr, 0.0);
    }
}

TEST_P(StoreTest, DeletionKeepsOtherRegisters) {
    JournalStore j(db());
    ZReportRow z;
    // Both registers get the same Z report and receipt numbers, so a deletion that forgot the
    // register in its condition would take rows of B as well.
    for (const char* zn : {"A", "B"}) {
        z.zn = zn;
        z.z = 1;
        ASSERT_TRUE(j.insertZReport(z).ok());
        ASSERT_TRUE(j.insertDocument(document(zn, 1, 57, 2)).ok());
        ASSERT_TRUE(j.insertDocument(document(zn, 1, 58, 2)).ok());
    }
    // Only the receipt and its two lines go. The Z report it belongs to stays, hence the count of
    // 0.
    const auto one = j.deleteReceipt("A", 57);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one->receipts, 1);
    EXPECT_EQ(one->lines, 2);
    EXPECT_EQ(one->zReports, 0);
    EXPECT_EQ(j.deleteReceipt("A", 57)->receipts, 0) << "gone already: nothing more goes";
    EXPECT_EQ(j.receipts("A", 1)->size(), 1);
    EXPECT_TRUE(j.lines("A", 57)->isEmpty());
    EXPECT_EQ(j.lines("B", 57)->size(), 2);

    ASSERT_TRUE(RegisterStore(db()).add({0, "A", "1", "LAN", {}}).ok());
    const auto all = j.deleteJournal("A");
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->zReports, 1);
    // Receipt 57 is already gone, so the counts cover what was left: one Z report, receipt 58 and
    // its two lines.
    EXPECT_EQ(all->receipts, 1);
    EXPECT_EQ(all->lines, 2);
    EXPECT_TRUE(j.zReports("A")->isEmpty());
    EXPECT_TRUE(j.receipts("A", 1)->isEmpty());
    EXPECT_TRUE(j.lines("A", 58)->isEmpty());
    EXPECT_EQ(*j.lastZ("B"), 1);
    EXPECT_EQ(j.receipts("B", 1)->size(), 2);
    EXPECT_TRUE(RegisterStore(db()).findByZn("A")->has_value()) << "the register itself stays";
}

TEST_P(StoreTest, DocumentIsWrittenWholeOrNotAtAll) {
    // A line the database refuses half-way through the document.
    if (GetParam() == Schema::Engine::SQLite) {
        ASSERT_TRUE(m_t->exec("CREATE TRIGGER refuse BEFORE INSERT ON tb_pr WHEN NEW.name_pr = 'boom' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        ASSERT_TRUE(m_t->exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                              "IF NEW.name_pr = 'boom' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END "
                              "$$ LANGUAGE plpgsql"));
        ASSERT_TRUE(m_t->exec("CREATE TRIGGER refuse BEFORE INSERT ON tb_pr FOR EACH ROW EXECUTE FUNCTION refuse()"));
    }
    JournalStore j(db());
    ASSERT_TRUE(j.insertDocument(document("A", 1, 1, 2)).ok());
    // The second of three lines is the refused one. Without a transaction around the whole
    // document, the receipt row or the first line could stay behind; the highest number staying at
    // 1 and the empty line list show that neither did.
    JournalDocument bad = document("A", 1, 2, 3);
    bad.lines[1].namePr = QStringLiteral("boom");
    const DbStatus st = j.insertDocument(bad);
    EXPECT_FALSE(st.ok());
    EXPECT_FALSE(st.error().isEmpty());
    EXPECT_EQ(*j.highestDiChek("A"), 1);
    EXPECT_TRUE(j.lines("A", 2)->isEmpty());
    // The connection is usable afterwards: the next read continues where the last whole document ended.
    ASSERT_TRUE(j.insertDocument(document("A", 1, 2, 1)).ok());
    EXPECT_EQ(*j.highestDiChek("A"), 2);
}

TEST_P(StoreTest, DeletionRefusedHalfWayLeavesTheJournalWhole) {
    // The database refuses the last statement of each deletion: the Z reports of the register, the lines of receipt 2.
    if (GetParam() == Schema::Engine::SQLite) {
        // The SQLite trigger runs for each row about to be deleted, so the tables need the rows
        // stored below before a deletion can be refused.
        ASSERT_TRUE(
            m_t->exec("CREATE TRIGGER refuse_z BEFORE DELETE ON tb_z BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ASSERT_TRUE(m_t->exec("CREATE TRIGGER refuse_pr BEFORE DELETE ON tb_pr WHEN OLD.di_chek = 2 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        ASSERT_TRUE(m_t->exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                              "IF TG_TABLE_NAME = 'tb_z' OR OLD.di_chek = 2 THEN RAISE EXCEPTION 'refused'; END IF; "
                              "RETURN OLD; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(m_t->exec("CREATE TRIGGER refuse_z BEFORE DELETE ON tb_z FOR EACH ROW EXECUTE FUNCTION refuse()"));
        ASSERT_TRUE(
            m_t->exec("CREATE TRIGGER refuse_pr BEFORE DELETE ON tb_pr FOR EACH ROW EXECUTE FUNCTION refuse()"));
    }
    JournalStore j(db());
    ZReportRow z;
    z.zn = "A";
    z.z = 1;
    ASSERT_TRUE(j.insertZReport(z).ok());
    ASSERT_TRUE(j.insertDocument(document("A", 1, 1, 2)).ok());
    ASSERT_TRUE(j.insertDocument(document("A", 1, 2, 2)).ok());

    const auto all = j.deleteJournal("A");
    EXPECT_FALSE(all.ok());
    EXPECT_TRUE(all.error().contains("refused")) << all.error().toStdString();
    // This deletion concerns receipt 2 alone and is stopped by the trigger on its lines, so its
    // receipt row must still be there afterwards.
    const auto one = j.deleteReceipt("A", 2);
    EXPECT_FALSE(one.ok());
    EXPECT_EQ(j.zReports("A")->size(), 1);
    EXPECT_EQ(j.receipts("A", 1)->size(), 2) << "the receipts deleted before the refusal are back";
    EXPECT_EQ(j.lines("A", 1)->size(), 2);
    EXPECT_EQ(j.lines("A", 2)->size(), 2);
    // The connection goes on working.
    EXPECT_EQ(j.deleteReceipt("A", 1)->lines, 2);
}

TEST_P(StoreTest, DocumentStoredTwiceIsRefusedNotDuplicated) {
    JournalStore j(db());
    ASSERT_TRUE(j.insertDocument(document("A", 1, 57, 2)).ok());
    // The second copy has 3 lines where the first had 2. The line count below therefore tells the
    // outcomes apart: 2 means the first copy was left alone, 3 that it was replaced and 5 that
    // lines were added to it.
    const DbStatus again = j.insertDocument(document("A", 1, 57, 3));
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.error(), JournalStore::duplicateMessage("A", 57));
    EXPECT_EQ(j.receipts("A", 1)->size(), 1);
    EXPECT_EQ(j.lines("A", 57)->size(), 2);
    // The same number of another register is another document; the connection goes on working.
    EXPECT_TRUE(j.insertDocument(document("B", 1, 57, 1)).ok());
    EXPECT_TRUE(j.insertDocument(document("A", 1, 58, 1)).ok());
    EXPECT_EQ(*j.highestDiChek("A"), 58);
}

TEST_P(StoreTest, RacingWritersOfOneDocumentStoreItOnce) {
    // Two PCs reading the same register into one database.
    constexpr int kWriters = 4;
    // Holds each thread until all four have arrived, so the inserts start as close together as
    // possible instead of one after another.
    std::latch start(kWriters);
    std::atomic<int> stored = 0;
    std::vector<std::unique_ptr<QThread>> writers;
    for (int i = 0; i < kWriters; ++i) {
        // The lambda captures the latch, the counter and the fixture by reference, so the threads
        // have to end before this test body does. The counter is atomic because several threads
        // may raise it at once.
        writers.emplace_back(QThread::create([&] {
            start.arrive_and_wait();
            if (JournalStore(db()).insertDocument(document("A", 1, 77, 3)).ok()) {
                ++stored;
            }
        }));
        writers.back()->start();
    }
    for (auto& w : writers) {
        // A QThread must not be destroyed while it runs, so each is waited for before the vector
        // goes. The limit turns a deadlock between the writers into a failed test.
        ASSERT_TRUE(w->wait(30000));
    }
    // One writer wins and the other three get a failed status. The line count guards against a
    // loser leaving lines behind: four full copies would give 12.
    EXPECT_EQ(stored, 1);
    JournalStore j(db());
    EXPECT_EQ(j.receipts("A", 1)->size(), 1);
    EXPECT_EQ(j.lines("A", 77)->size(), 3);
}

TEST_P(StoreTest, DictionaryCodesAreStoredAsTextOfDigits) {
    DictionaryStore d(db());
    // The parsed number is 101, without its leading zero, and codeText brings the zero back. The
    // second code is larger than 32 bits can hold, but a double represents it exactly.
    ASSERT_TRUE(d.addCode(*Formats::parseNumber("0101")).ok());
    ASSERT_TRUE(d.addCode(*Formats::parseNumber("8517120000")).ok());
    const QVector<double> codes = *d.codes();
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(DictionaryStore::codeText(codes[0]), QStringLiteral("0101"));
    EXPECT_EQ(DictionaryStore::codeText(codes[1]), QStringLiteral("8517120000"));
    // Reads the column past the store, since codes() returns numbers and could not show whether
    // the zero was stored.
    QSqlQuery raw(db().connection());
    ASSERT_TRUE(raw.exec("SELECT kf FROM tb_kf ORDER BY id_kf"));
    ASSERT_TRUE(raw.next());
    EXPECT_EQ(raw.value(0).toString(), QStringLiteral("0101")) << "the text of digits, zero and all";

    ASSERT_TRUE(d.addEntry({0, "Хліб", "ХЛ", 1905}).ok());
    ASSERT_TRUE(d.addEntry({0, "Вода", "ВД", 2201}).ok());
    ASSERT_TRUE(d.addEntry({0, {}, "МОЛ", std::nullopt}).ok());
    const QVector<DictionaryEntry> e = *d.entries();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0].type, QStringLiteral("МОЛ")); // an empty name sorts first
    // An entry without a code comes back without one, not with code 0.
    EXPECT_EQ(e[0].kf, std::nullopt);
    EXPECT_EQ(e[1].namePr, QStringLiteral("Вода"));
    EXPECT_EQ(e[2].kf, 1905.0);
    ASSERT_TRUE(d.deleteByName("Вода").ok());
    EXPECT_EQ(d.entries()->size(), 2);

    ASSERT_TRUE(d.addType("ХЛ").ok());
    EXPECT_EQ(*d.types(), QStringList{"ХЛ"});
}

// A database of the older kind keeps codes as numbers: they are shown with the leading zero back.
TEST_P(StoreTest, CodesOfAnOlderDatabaseAreShownZeroPadded) {
    QSqlQuery q(db().connection());
    // Puts a numeric column in place of the text one that open() created, with the same names, so
    // the same SELECT reads it.
    ASSERT_TRUE(q.exec("DROP TABLE tb_kf"));
    ASSERT_TRUE(q.exec("CREATE TABLE tb_kf (id_kf INTEGER PRIMARY KEY, kf DOUBLE PRECISION)"));
    // A whole number with an odd count of digits gets one zero in front: 401 becomes 0401, and the
    // nine digits of 401201100 become ten. 2202100000 already has an even count, and 2201.5 is not
    // whole, so both are shown as they are.
    ASSERT_TRUE(q.exec("INSERT INTO tb_kf (id_kf, kf) VALUES (1, 401), (2, 401201100), (3, 2202100000), (4, 2201.5)"));
    ASSERT_TRUE(q.exec("SELECT kf FROM tb_kf ORDER BY id_kf"));
    QStringList shown;
    while (q.next()) {
        shown << DictionaryStore::codeText(q.value(0));
    }
    EXPECT_EQ(shown, (QStringList{"0401", "0401201100", "2202100000", "2201.5"}));
}

// The type of the stored value decides: the text "401" keeps its three digits, while 401 as a
// double or an integer becomes "0401". Text is still tidied, losing outer spaces and a ".0"
// ending. A null variant that carries the type double must give an empty text, although converting
// it to a number would give 0. No database is needed, so this is a plain test that runs once.
TEST(DictionaryCodes, TextOfACode) {
    struct Case {
        QVariant stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("0401"), "0401"},
        {QStringLiteral("0401201100"), "0401201100"},
        {QStringLiteral(" 1905 "), "1905"},
        {QStringLiteral("401"), "401"}, // a text is shown as it was typed
        {QStringLiteral("4011.0"), "4011"},
        {401.0, "0401"},
        {401201100.0, "0401201100"},
        {1905.0, "1905"},
        {qint64(401), "0401"},
        {2201.5, "2201.5"},
        {QVariant(), ""},
        {QVariant(QMetaType::fromType<double>()), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DictionaryStore::codeText(c.stored), c.shown) << c.stored.toString().toStdString();
    }
    // evenCode works on text and pads only a run of digits; a fraction or an empty text passes
    // through unchanged.
    EXPECT_EQ(DictionaryStore::evenCode("401"), "0401");
    EXPECT_EQ(DictionaryStore::evenCode("12.5"), "12.5");
    EXPECT_EQ(DictionaryStore::evenCode(""), "");
}

TEST_P(StoreTest, SalesFilters) {
    JournalStore j(db());
    JournalDocument doc = document("A", 1, 1, 0);
    auto line = [](double code, QDateTime when, const char* tax) {
        LineRow l;
        l.diPr = code;
        l.dataPr = when;
        l.taxPr = tax;
        l.namePr = QStringLiteral("x");
        return l;
    };
    doc.lines = {line(1, at(1, 0, 0, 0), "0"), line(50, at(1, 0, 0, 1), "1"), line(100, at(5, 12, 0, 0), "0"),
                 line(150, at(9, 23, 59, 59), "2")};
    // The date and tax group of this line would pass the filters, so only its missing code can
    // keep it out. Were it returned, the lambda below would read an empty optional.
    LineRow notSale = line(7, at(5, 12, 0, 0), "0");
    notSale.diPr.reset();
    doc.lines << notSale;
    ASSERT_TRUE(j.insertDocument(doc).ok());
    // The lines of B have codes 100 to 102, which fall inside the code ranges tried below, so they
    // would show if sales() ignored the register.
    ASSERT_TRUE(j.insertDocument(document("B", 1, 1, 3)).ok());

    auto codes = [&](const SalesFilter& f) {
        QList<double> out;
        auto rows = SalesStore(db()).sales("A", f);
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        // On a failed query the fallback is an empty list, so the error is reported above and the
        // loop does nothing.
        for (const LineRow& l : rows.valueOr({})) {
            out << *l.diPr;
        }
        return out;
    };
    // The filter fields are from, to, tax and the two code bounds. The bounds may come in either
    // order, and a single bound sets no condition. In the last case the start drops code 1 at
    // midnight, the tax group drops 50 and 150, and the range 200 to 0 is read as 0 to 200, which
    // leaves 100.
    struct Case {
        const char* what;
        SalesFilter filter;
        QList<double> want;
    } cases[] = {
        {"no filter", {}, {1, 50, 100, 150}},
        {"from 00:00:01 leaves midnight out", {at(1, 0, 0, 1), at(9, 23, 59, 59)}, {50, 100, 150}},
        {"to is inclusive", {at(1, 0, 0, 0), at(5, 12, 0, 0)}, {1, 50, 100}},
        {"tax", {{}, {}, QStringLiteral("0")}, {1, 100}},
        {"codes ascending", {{}, {}, {}, 1, 100}, {1, 50, 100}},
        {"codes reversed", {{}, {}, {}, 100, 1}, {1, 50, 100}},
        {"one code only: no condition", {{}, {}, {}, 100, std::nullopt}, {1, 50, 100, 150}},
        {"all together", {at(1, 0, 0, 1), at(9, 0, 0, 0), QStringLiteral("0"), 200, 0}, {100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codes(c.filter), c.want) << c.what;
    }
}

TEST_P(StoreTest, WorkerThreadWritesWhileTheWindowReads) {
    JournalStore j(db());
    // Enough receipts that 299 are still unread after the single next() below, so the reading
    // statement is truly in progress while the worker writes.
    for (int n = 1; n <= 300; ++n) {
        ASSERT_TRUE(j.insertDocument(document("A", 1, n, 0)).ok());
    }
    // The window's grid keeps its statement open with rows still to fetch.
    auto open = j.receiptsQuery("A", 1);
    ASSERT_TRUE(open.ok());
    ASSERT_TRUE(open->next());

    // Starts as a failure so that a worker that never got to write cannot pass for a success. It
    // is read only after wait() has returned, when the thread is done with it.
    DbStatus fromWorker = DbStatus::failure("not run");
    QThread* worker =
        QThread::create([&] { fromWorker = JournalStore(db()).insertDocument(document("A", 2, 301, 2)); });
    worker->start();
    ASSERT_TRUE(worker->wait(30000));
    delete worker;
    EXPECT_TRUE(fromWorker.ok()) << fromWorker.error().toStdString();
    open->finish(); // the reader sees the new document once its statement is done
    // Receipt 301 was stored under Z report 2 and the rest under 1: the highest number is taken
    // over the whole register, not within one report.
    EXPECT_EQ(*j.highestDiChek("A"), 301);
}

// Runs each TEST_P above once per engine, with engineName supplying the ending of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, testing::Values(Schema::Engine::SQLite, Schema::Engine::PostgreSQL),
                         engineName);

} // namespace
