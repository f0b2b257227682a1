// "Обновить" against the simulator in the test's own process: the Z-report rules, the start marker, the journal
// range, skipped headers, the record loop's ends, "Стоп", and every route of the record envelopes.
#include "InProcessRegister.h"

#include "common/Formats.h"
#include "common/Win1251.h"
#include "db/Database.h"
#include "db/JournalStore.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"
#include "sim/AnswerBuilder.h"
#include "sim/JournalGenerator.h"
#include "sim/SimState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using ReadJournal::Outcome;

namespace {

const QString kZn = QStringLiteral("КР00012345");

// A shop's register with `days` days of journal, one Z report a day (Z 1 … days).
SimState shop(int days, int documents = 0) {
    SimState s;
    s.identity = kZn;
    s.clock = QStringLiteral("01-12-26 08:00:00");
    JournalGenerator::Options o;
    o.days = days;
    o.documents = documents;
    o.start = QDate(2026, 11, 1);
    JournalGenerator::generate(s, o);
    return s;
}

// Records of the state that become lines (sales and reversals).
int lineRecords(const SimState& state, qint64 fromDocument = 0) {
    int n = 0;
    for (const SimDocument& d : state.journal) {
        for (const SimRecord& r : d.records) {
            n += d.number > fromDocument && (r.kind == SimRecord::Kind::Sale || r.kind == SimRecord::Kind::Reversal);
        }
    }
    return n;
}

struct RecordingSink : JournalReadSink {
    QStringList captions;
    int stores = 0;
    bool finishedShown = false;
    std::function<void(JournalStage, qint64)> onProgress;
    void setRefreshCaption(const QString& caption) override { captions << caption; }
    void stored() override { ++stores; }
    void finished() override { finishedShown = true; }
    void progress(JournalStage stage, qint64 done, qint64) override {
        if (onProgress) {
            onProgress(stage, done);
        }
    }
};

class ReadJournalTest : public testing::Test {
protected:
    // A fresh, empty database (table-driven cases call it again for each case).
    void SetUp() override {
        m_db.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<Database>(DatabaseConfig::fromWorkingFolder(m_dir->path()));
        ASSERT_TRUE(m_db->open().ok());
    }

    ReadJournal::Result read(InProcessRegister& reg, const QString& start = QStringLiteral("1")) {
        ScriptedContext ctx(reg.settings());
        reg.attach(ctx);
        m_ctx = &ctx;
        if (m_prepare) {
            m_prepare(ctx);
        }
        const ReadJournal::Result r = ReadJournal::run(ctx, *m_db, m_sink, {kZn, start});
        m_messages.clear();
        for (const auto& m : ctx.messages()) {
            m_messages << m.caption + ": " + m.text;
        }
        if (!r.message.isEmpty()) {
            m_messages << r.caption + ": " + r.message; // the caller shows it
        }
        m_log = ctx.log();
        m_journal = ctx.journal();
        m_ctx = nullptr;
        return r;
    }

    JournalStore store() { return JournalStore(*m_db); }
    QList<qint64> storedZ() {
        QList<qint64> out;
        const QVector<ZReportRow> rows = *store().zReports(kZn); // kept: the loop would outlive a temporary
        for (const ZReportRow& z : rows) {
            out << z.z;
        }
        return out;
    }
    QVector<ReceiptRow> documents() { return *store().allReceipts(kZn); }
    int storedLines() {
        int n = 0;
        for (const ReceiptRow& r : documents()) {
            n += int(store().lines(kZn, r.diChek)->size());
        }
        return n;
    }
    // Z reports 1 … last stored as they would be after a read, and documents up to `lastDocument`.
    void seed(qint64 lastZ, qint64 lastDocument) {
        for (qint64 z = 1; z <= lastZ; ++z) {
            ZReportRow row;
            row.zn = kZn;
            row.z = z;
            row.dataZ = QDateTime(QDate(2026, 11, 1).addDays(z - 1), QTime(21, 0));
            ASSERT_TRUE(store().insertZReport(row));
        }
        if (lastDocument > 0) {
            JournalDocument d;
            d.receipt.zn = kZn;
            d.receipt.diChek = lastDocument;
            d.receipt.z = lastZ;
            ASSERT_TRUE(store().insertDocument(d).ok());
        }
    }
    static QList<qint64> requested(const InProcessRegister& reg, int command, const QString& first) {
        QList<qint64> out;
        for (const SimRequest& r : reg.requests) {
            if (r.command == command && r.fields().value(0) == first) {
                out << r.fields().value(1).toLongLong();
            }
        }
        return out;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
    RecordingSink m_sink;
    std::function<void(ScriptedContext&)> m_prepare;
    ScriptedContext* m_ctx = nullptr;
    QStringList m_messages;
    QStringList m_log;
    QStringList m_journal;
};

TEST_F(ReadJournalTest, EmptyDatabaseReadsEveryZReportAndEveryDocument) {
    InProcessRegister reg(shop(3), 0, true);
    const ReadJournal::Result r = read(reg);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(
        m_messages,
        QStringList{
            QStringLiteral("Korvalt: Чтение завершено: Z-отчётов 3, документов %1").arg(reg.state().journal.size())});
    EXPECT_EQ(storedZ(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(reg.count(114), 9) << "three requests per Z report";
    EXPECT_EQ(r.zReports, 3);
    EXPECT_EQ(r.documents, reg.state().journal.size());
    EXPECT_EQ(documents().size(), reg.state().journal.size());
    EXPECT_EQ(storedLines(), lineRecords(reg.state()));
    EXPECT_TRUE(m_sink.finishedShown);
    EXPECT_EQ(m_sink.captions.last(), "Обновить");
    EXPECT_TRUE(m_sink.captions.contains("Обновить 3"));
    // The Z report's columns: receipts and the five turnovers, the five returns.
    const ZReportRow z1 = store().zReports(kZn)->first();
    const SimZReport& sim1 = reg.state().zReports.first();
    EXPECT_EQ(z1.nChk, sim1.receipts);
    EXPECT_EQ(z1.sTax[0], Formats::fixedPoint(sim1.turnover[0], 2));
    EXPECT_EQ(z1.sRet[0], Formats::fixedPoint(sim1.returns[0], 2));
    EXPECT_EQ(z1.dataZ, *Formats::parseRegisterDateTime(sim1.date));

    // Nothing new: a second read asks for no Z report and no document, and ends normally.
    reg.requests.clear();
    const ReadJournal::Result again = read(reg);
    EXPECT_EQ(again.outcome, Outcome::Done);
    EXPECT_EQ(reg.count(114), 0);
    EXPECT_EQ(reg.count(125), 0);
    EXPECT_EQ(documents().size(), reg.state().journal.size());
}

// The start number against the last stored Z report (10) and the register's last one (25).
TEST_F(ReadJournalTest, StartNumberAndTheStartMarker) {
    struct Case {
        const char* name;
        QString start;
        bool noDataThatDay;
        QList<qint64> markerFor; // the Z report whose date the marker takes
        qint64 firstRead;        // first Z report requested (0: none)
        bool download;
    };
    const Case cases[] = {
        {"start behind the database", "5", false, {}, 11, true},
        {"start right after it", "11", false, {}, 11, true},
        {"start ahead", "20", false, {19}, 20, true},
        {"start ahead, no documents that day", "20", true, {19}, 20, true},
        {"start beyond the register", "30", false, {}, 0, false},
    };
    const SimState state = shop(25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const qint64 lastDocTen = [&] {
            qint64 n = 0;
            for (const SimDocument& d : state.journal) {
                n = d.z <= 10 ? d.number : n;
            }
            return n;
        }();
        seed(10, lastDocTen);
        InProcessRegister reg(state, 0, true);
        if (c.noDataThatDay) {
            reg.override = [](const SimRequest& q) -> std::optional<QByteArray> {
                if (q.command == 124 && !q.fields().value(0).isEmpty()) {
                    return AnswerBuilder::textPacket("S\t0\t" + Win1251::encode("Немає даних") + "\t0\t7\t");
                }
                return std::nullopt;
            };
        }
        const ReadJournal::Result r = read(reg, c.start);
        EXPECT_EQ(requested(reg, 114, "4").value(0), c.markerFor.isEmpty() ? c.firstRead : c.markerFor[0]);
        const QList<qint64> zs = storedZ();
        if (c.firstRead > 0) {
            EXPECT_EQ(r.outcome, Outcome::Done);
            EXPECT_EQ(zs.last(), 25);
            EXPECT_EQ(zs.size(), 10 + (25 - c.firstRead + 1));
        } else {
            EXPECT_EQ(r.outcome, Outcome::NothingToRead);
            EXPECT_TRUE(m_messages.isEmpty());
            EXPECT_EQ(zs.size(), 10);
        }
        EXPECT_EQ(reg.count(124) > 0, c.download || !c.markerFor.isEmpty());
        EXPECT_EQ(reg.count(125) > 0, c.download);
        // The marker: a "Z -отчёт " row of Z 19 at the day's last document, without the total a Z document read
        // from the journal has. It is stored unless the day had no documents.
        int markers = 0;
        for (const ReceiptRow& d : documents()) {
            markers += d.typeCh == "Z -отчёт " && d.z == 19 && d.sumCh.isEmpty() ? 1 : 0;
        }
        EXPECT_EQ(markers, !c.markerFor.isEmpty() && !c.noDataThatDay ? 1 : 0);
        if (!c.markerFor.isEmpty() && !c.noDataThatDay) {
            qint64 firstOf20 = 0;
            for (const SimDocument& d : state.journal) {
                firstOf20 = firstOf20 == 0 && d.z == 20 ? d.number : firstOf20;
            }
            EXPECT_EQ(requested(reg, 125, "0").value(0), firstOf20) << "the documents before Z 20 are skipped";
        }
    }
}

TEST_F(ReadJournalTest, RegisterBehindTheDatabaseOrAtItsLastZ) {
    const SimState state = shop(3);
    seed(3, 0);
    InProcessRegister atLast(state, 0, true);
    EXPECT_EQ(read(atLast).outcome, Outcome::Done);
    EXPECT_EQ(atLast.count(114), 0);
    EXPECT_GT(atLast.count(125), 0) << "the documents are read all the same";

    SetUp();
    seed(5, 0);
    InProcessRegister behind(state, 0, true);
    EXPECT_EQ(read(behind).outcome, Outcome::NothingToRead);
    EXPECT_EQ(behind.count(114) + behind.count(124) + behind.count(125), 0);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(ReadJournalTest, ZReportAnswersWithFewerFieldsLeaveTheirColumnsEmpty) {
    InProcessRegister reg(shop(1), 0, true);
    reg.override = [](const SimRequest& q) -> std::optional<QByteArray> {
        if (q.command == 114 && q.fields().value(0) == "7") { // seven TAB-ended fields, one short
            return AnswerBuilder::textPacket("S\t0\t1.00\t2.00\t3.00\t4.00\t5.00\t");
        }
        return std::nullopt;
    };
    ASSERT_EQ(read(reg).outcome, Outcome::Done);
    const ZReportRow z = store().zReports(kZn)->first();
    EXPECT_FALSE(z.sTax[0].isEmpty());
    for (const QString& r : z.sRet) {
        EXPECT_TRUE(r.isEmpty());
    }
}

// How a read ends early: what is shown, and that nothing more is sent.
TEST_F(ReadJournalTest, EarlyEnds) {
    struct Case {
        const char* name;
        std::function<void(SimState&)> change;
        bool fault;
        QString start;
        Outcome outcome;
        QString message;
    };
    const Case cases[] = {
        {"another register on the link", [](SimState& s) { s.identity = "КР99999999"; }, false, "1",
         Outcome::OtherRegister, "Ravik: Подключен РРО с другим номером"},
        {"not fiscalized", [](SimState& s) { s.fiscalized = "0"; }, false, "1", Outcome::NotFiscalized,
         "Ravik: РРО не фискализирован"},
        {"journal fault", {}, true, "3", Outcome::JournalFault, "Ravik: РРО - проверте SD карту"},
        {"start number is no number",
         {},
         false,
         "1a",
         Outcome::BadStart,
         "Ravik: В поле «С отчёта №» должно быть целое число, а не «1a». Чтение не начато."},
        {"last Z is no number", [](SimState& s) { s.nZreport = "много"; }, false, "1", Outcome::Unreadable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SimState state = shop(3);
        if (c.change) {
            c.change(state);
        }
        InProcessRegister reg(state, 0, true);
        if (c.fault) {
            reg.override = [](const SimRequest& q) -> std::optional<QByteArray> {
                if (q.command == 124 && !q.fields().value(0).isEmpty()) {
                    return AnswerBuilder::textPacket("S\t-1\t\t\t\t");
                }
                return std::nullopt;
            };
        }
        const ReadJournal::Result r = read(reg, c.start);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_TRUE(r.failed());
        ASSERT_EQ(m_messages.size(), 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(m_messages[0], c.message);
        }
        EXPECT_EQ(reg.count(125), 0);
        if (c.outcome == Outcome::BadStart) {
            EXPECT_TRUE(reg.requests.isEmpty());
        }
    }
}

// Only the register's own answer says that it is not fiscalized; silence, an error or bytes that are not the
// answer to the question say that the register does not answer. Nothing is read after either.
TEST_F(ReadJournalTest, NotFiscalizedOnlyWhenTheRegisterSaysSo) {
    struct Case {
        const char* name;
        QByteArray answer;
        Outcome outcome;
        QString message;
    };
    const Case cases[] = {
        {"it says 0", AnswerBuilder::textPacket("S\t0\t"), Outcome::NotFiscalized, "Ravik: РРО не фискализирован"},
        {"silent", QByteArray(), Outcome::NoAnswer, "Ravik: РРО не отвечает"},
        {"an error", AnswerBuilder::textPacket("F\t \t-111002\t"), Outcome::NoAnswer, "Ravik: РРО не отвечает"},
        {"another answer in front of its own",
         AnswerBuilder::textPacket("S\t0\t") + AnswerBuilder::textPacket("S\t1\t"), Outcome::NoAnswer,
         "Ravik: РРО не отвечает"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        InProcessRegister reg(shop(1), 0, true);
        reg.override = [&](const SimRequest& q) -> std::optional<QByteArray> {
            if (q.command == 255 && q.fields().value(0) == "Fiscalized") {
                return c.answer;
            }
            return std::nullopt;
        };
        const ReadJournal::Result r = read(reg);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(m_messages, QStringList{c.message});
        EXPECT_EQ(reg.count(114), 0);
        EXPECT_EQ(storedZ().size(), 0);
    }
}

// Documents after the highest stored one, within the journal's range (100 … 125).
TEST_F(ReadJournalTest, JournalRangeDecidesTheFirstDocument) {
    for (const qint64 highest : {120, 40}) {
        SCOPED_TRACE(highest);
        SetUp();
        const SimState state = shop(0, 125);
        seed(state.zReports.isEmpty() ? 0 : state.zReports.last().z, highest);
        InProcessRegister reg(state, 0, true);
        reg.override = [](const SimRequest& q) -> std::optional<QByteArray> {
            if (q.command == 124 && q.fields().value(0).isEmpty()) {
                return AnswerBuilder::textPacket("S\t0\t26\t100\t125\t");
            }
            return std::nullopt;
        };
        ASSERT_EQ(read(reg).outcome, Outcome::Done);
        const QList<qint64> asked = requested(reg, 125, "0");
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.first(), highest == 120 ? 121 : 100);
        EXPECT_EQ(asked.last(), 125);
        EXPECT_EQ(asked.size(), highest == 120 ? 5 : 26);
    }
}

// A header for another number than the one asked for is asked for again; when the register keeps handing out
// the other one, the read ends there: nothing after it is stored, so the next read starts with it.
TEST_F(ReadJournalTest, HeaderForAnotherNumberEndsTheReadThere) {
    SimState state = shop(1);
    ASSERT_GE(state.journal.size(), 3);
    state.journal[1].headerNumber = state.journal[0].number; // the journal answers 2 with the header of 1
    InProcessRegister reg(state, 0, true);
    const ReadJournal::Result r = read(reg);
    EXPECT_EQ(r.outcome, Outcome::Incomplete);
    EXPECT_TRUE(r.failed());
    ASSERT_EQ(documents().size(), 1);
    EXPECT_EQ(documents()[0].diChek, state.journal[0].number);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], QStringLiteral("Ravik: Записано документов 1 из %1; документ %2 не прочитан: РРО выдал "
                                            "заголовок документа %3")
                                 .arg(state.journal.size())
                                 .arg(state.journal[1].number)
                                 .arg(state.journal[0].number));
    const QList<qint64> asked = requested(reg, 125, "0");
    EXPECT_EQ(asked, (QList<qint64>{state.journal[0].number, state.journal[1].number, state.journal[1].number,
                                    state.journal[1].number}))
        << "three times, then nothing further";
    for (const SimRequest& r : reg.requests) {
        if (r.command == 125 && r.fields().value(0) == "2") {
            EXPECT_EQ(r.fields().value(1), "") << "2016 record requests name no document";
        }
    }
}

// The records of a document end at the end record, a status, a register error, or three answers without a
// record; a cancelled receipt keeps its lines with quantity and sum 0.
TEST_F(ReadJournalTest, RecordLoopEndsAndCancelledReceipts) {
    SimState state;
    state.identity = kZn;
    state.nZreport = "1";
    SimZReport z1;
    z1.z = 1;
    z1.date = QStringLiteral("14-12-26 21:00:00");
    state.zReports = {z1};
    auto doc = [](qint64 n, const char* type, QList<SimRecord> records) {
        SimDocument d;
        d.number = n;
        d.date = QStringLiteral("14-12-26 09:%1:00").arg(n, 2, 10, QChar('0'));
        d.type = QString::fromLatin1(type);
        d.z = 1;
        d.records = records;
        return d;
    };
    auto sale = [](qint64 code, const char* qty) {
        SimRecord r;
        r.kind = SimRecord::Kind::Sale;
        r.code = code;
        r.name = QStringLiteral("Товар");
        r.price = 1000;
        r.qty = Formats::parseFixedPoint(QString::fromLatin1(qty), 3).value();
        return r;
    };
    SimRecord cancel;
    cancel.kind = SimRecord::Kind::Cancel;
    SimRecord end;
    end.kind = SimRecord::Kind::End;
    SimRecord lastByStatus = sale(3, "1.000");
    lastByStatus.status = QStringLiteral("F");
    state.journal = {doc(1, "F", {sale(1, "1.000"), sale(2, "2.000"), lastByStatus, sale(4, "1.000")}),
                     doc(2, "F", {sale(5, "1.000"), cancel, sale(6, "1.000")}), doc(3, "F", {sale(7, "1.000"), end})};
    for (int variant : {0, 2}) {
        SCOPED_TRACE(variant);
        SetUp();
        InProcessRegister reg(state, variant, false);
        ASSERT_EQ(read(reg).outcome, Outcome::Done) << m_messages.join('\n').toStdString();
        const auto lines1 = *store().lines(kZn, 1);
        EXPECT_EQ(lines1.size(), 3) << "the record with status F is the document's last";
        const ReceiptRow cancelled = documents().at(1);
        EXPECT_EQ(cancelled.sumCh, "АН");
        const auto lines2 = *store().lines(kZn, 2);
        ASSERT_EQ(lines2.size(), 2);
        for (const LineRow& l : lines2) {
            EXPECT_EQ(l.qtyPr.value_or(-1), 0);
            EXPECT_EQ(l.sumPr.value_or(-1), 0);
        }
    }
}

// A register that answers the record request with neither a record nor an error: the document is asked for
// again from its header, three times in all, and then the read ends without it (nothing of it is stored).
TEST_F(ReadJournalTest, AnswersWithoutRecordsLeaveTheDocumentUnread) {
    const SimState state = shop(1);
    InProcessRegister reg(state, 1, true);
    const qint64 second = state.journal[1].number;
    reg.override = [&](const SimRequest& q) -> std::optional<QByteArray> {
        if (q.command == 125 && q.fields().value(0) == "2" && q.fields().value(1).toLongLong() == second) {
            return AnswerBuilder::textPacket("0\t"); // a success without a record
        }
        return std::nullopt;
    };
    const ReadJournal::Result r = read(reg);
    EXPECT_EQ(r.outcome, Outcome::Incomplete);
    EXPECT_EQ(requested(reg, 125, "2").count(second), 3);
    EXPECT_EQ(requested(reg, 125, "0").count(second), 3);
    ASSERT_EQ(documents().size(), 1) << "the documents before it stay, nothing of it is stored";
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0],
              QStringLiteral("Ravik: Записано документов 1 из %1; документ %2 не прочитан: ответ РРО без "
                             "записей")
                  .arg(state.journal.size())
                  .arg(second));
}

TEST_F(ReadJournalTest, StopEndsTheWholeReadAfterTheStepInHand) {
    const SimState state = shop(3);
    const qint64 total = state.journal.size();
    InProcessRegister reg(state, 0, true);
    m_sink.onProgress = [this](JournalStage stage, qint64 done) {
        if (stage == JournalStage::ZReports && done == 2) {
            m_ctx->linkState().requestStop(); // read Z 2, then nothing more
        }
    };
    ReadJournal::Result r = read(reg);
    EXPECT_EQ(r.outcome, Outcome::Stopped);
    EXPECT_EQ(storedZ(), (QList<qint64>{1, 2}));
    EXPECT_EQ(documents().size(), 0);
    EXPECT_EQ(reg.count(125), 0);
    EXPECT_EQ(m_messages,
              QStringList{QStringLiteral("Korvalt: Остановлено: записано Z-отчётов 2, документов 0 из %1").arg(total)});
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.status().isCancelled());

    SetUp();
    InProcessRegister again(state, 0, true);
    m_sink.onProgress = [this](JournalStage stage, qint64 done) {
        if (stage == JournalStage::Documents && done == 4) {
            m_ctx->linkState().requestStop(); // document 4 is finished and stored, 5 is not asked for
        }
    };
    r = read(again);
    EXPECT_EQ(r.outcome, Outcome::Stopped);
    EXPECT_EQ(documents().size(), 4);
    EXPECT_EQ(requested(again, 125, "0").size(), 4);
    EXPECT_EQ(m_messages,
              QStringList{QStringLiteral("Korvalt: Остановлено: записано Z-отчётов 3, документов 4 из %1").arg(total)});
}

// Registers that fall silent, drop answers, answer with errors or garbage: the read ends with a message or goes
// on, never hangs or crashes, keeps what it stored, and a healthy read afterwards completes the journal exactly.
TEST_F(ReadJournalTest, BadRegistersNeverLoseOrDoubleADocument) {
    const SimState state = shop(2);
    struct Case {
        const char* name;
        int silentAfter;
        int dropEvery;
        std::function<std::optional<QByteArray>(const SimRequest&)> answer;
        bool healed; // the next healthy read completes the journal exactly (garbage that was stored stays)
    };
    auto records = [](const QByteArray& data) {
        return [data](const SimRequest& q) -> std::optional<QByteArray> {
            if (q.command == 125 && q.fields().value(0) == "2") {
                return AnswerBuilder::textPacket(data);
            }
            return std::nullopt;
        };
    };
    const Case cases[] = {
        {"silent after 40 requests", 40, 0, {}, true},
        {"silent after 90 requests", 90, 0, {}, true},
        {"every 4th answer dropped", -1, 4, {}, true},
        // A register error before the end record, or a record that does not decode: the document is not stored.
        {"errors instead of records", -1, 0, records("F	 	-111006	"), true},
        {"Base64 that is none", -1, 0, records("P	!!!%%%	}F	@@@@	"), true},
        {"absurd numbers in the header", -1, 0,
         [](const SimRequest& q) -> std::optional<QByteArray> {
             if (q.command == 125 && q.fields().value(0) == "0") {
                 return AnswerBuilder::textPacket("S	" + q.fields().value(1).toLatin1() +
                                                  "	99-99-99 99:99:99	F	99999999999999999999999	");
             }
             return std::nullopt;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SimOptions faults;
        faults.silentAfter = c.silentAfter;
        faults.dropEvery = c.dropEvery;
        InProcessRegister bad(state, 0, true, faults);
        bad.override = c.answer;
        const ReadJournal::Result first = read(bad);
        EXPECT_LE(first.documents, state.journal.size());
        EXPECT_LE(m_messages.size(), 1);
        InProcessRegister healthy(state, 0, true);
        const ReadJournal::Result second = read(healthy);
        EXPECT_EQ(second.outcome, Outcome::Done) << m_messages.join('\n').toStdString();
        EXPECT_EQ(documents().size(), state.journal.size()) << "every document once";
        if (c.healed) {
            EXPECT_EQ(storedLines(), lineRecords(state));
        }
    }
}

// Every route of the record envelopes in both layouts: the same documents, the same lines.
TEST_F(ReadJournalTest, EveryTransportAndVariantStoresTheSameJournal) {
    const SimState state = shop(2);
    QList<QStringList> results;
    for (const auto& [variant, lan] : {std::pair{0, true}, {1, true}, {2, true}, {0, false}, {1, false}, {2, false}}) {
        SCOPED_TRACE(QStringLiteral("variant %1 %2").arg(variant).arg(lan ? "LAN" : "serial").toStdString());
        SetUp();
        InProcessRegister reg(state, variant, lan);
        ASSERT_EQ(read(reg).outcome, Outcome::Done) << m_messages.join('\n').toStdString();
        EXPECT_EQ(documents().size(), state.journal.size());
        EXPECT_EQ(storedLines(), lineRecords(state));
        if (variant > 0) {
            // 2021: one record per answer and one answer (the register's error) after the last.
            EXPECT_GE(requested(reg, 125, "2").size(), lineRecords(state));
        }
        QStringList rows;
        for (const ReceiptRow& d : documents()) {
            rows << QStringLiteral("%1 %2 %3").arg(d.diChek).arg(d.typeCh).arg(store().lines(kZn, d.diChek)->size());
        }
        results << rows;
    }
    for (int i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i], results[0]) << "route " << i;
    }
}

} // namespace
