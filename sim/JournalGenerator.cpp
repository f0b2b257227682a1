/*
 * Fills a register state with an invented journal. A Generator walks day by day; for each receipt
 * it draws a kind, builds the records and adds their sums to the running shift report, and add()
 * then stamps them with number, time and shift. The evening Z document is made from that report,
 * so receipts and report agree unless a fault is asked for. Random choices come from one seeded
 * generator, so adding or moving a draw changes the journal a seed gives.
 */
#include "JournalGenerator.h"

#include "SimState.h"

#include "common/Formats.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

using Kind = SimRecord::Kind;

// An article with its texts already parsed, so the generator can calculate in whole numbers.
struct Article {
    qint64 code;
    QString name;
    qint64 price; // hundredths
    int tax;
    bool weighed;
};

QList<Article> articlesOf(const SimState& state) {
    QList<Article> out;
    for (const auto& [code, a] : state.articles)
        out.append({code, a.name, Formats::parseFixedPoint(a.price, 2).value_or(100),
                    int(Formats::parseInteger(a.tax).value_or(1)), a.weighed == QLatin1String("1")});
    if (out.isEmpty()) {
        out = {{1, QStringLiteral("Хліб білий"), 1850, 1, false},
               {3, QStringLiteral("Молоко 2,5% 900 г"), 3690, 1, false},
               {5, QStringLiteral("Сир твердий"), 28900, 1, true},
               {12, QStringLiteral("Пиво світле 0,5 л"), 3800, 2, false}};
    }
    return out;
}

// Cash is paid to ten kopecks; the difference is the receipt's rounding.
qint64 cashRounded(qint64 amount) {
    // The remainder of a negative number is negative in C++, so 10 is added to bring it into 0..9.
    // 1234 gives 1230, 1235 gives 1240, and -1234 has rest 6 and gives -1230.
    const qint64 rest = ((amount % 10) + 10) % 10;
    return rest >= 5 ? amount - rest + 10 : amount - rest;
}

class Generator {
public:
    Generator(SimState& state, const JournalGenerator::Options& options)
        : m_state(state), m_options(options), m_rng(options.seed), m_articles(articlesOf(state)) {
        m_number = state.journal.isEmpty() ? 1 : state.journal.last().number + 1;
        // Documents of a shift without its Z report yet belong to the shift that is still open.
        m_z = state.zReports.isEmpty() ? 1 : state.zReports.last().z + 1;
        // With Z report 7 last and open documents of shift 8, the number stays 8. With no Z
        // reports but documents of shift 3, it rises from 1 to 3.
        for (const SimDocument& d : state.journal)
            m_z = std::max(m_z, d.z);
    }

    void run() {
        QDate day = m_options.start;
        // Without a start day the result also depends on the register's clock, or on today's date
        // if the clock text cannot be read.
        if (!day.isValid()) {
            const auto clock = Formats::parseRegisterDateTime(m_state.clockText());
            day = (clock ? clock->date() : QDate::currentDate()).addDays(-30);
        }
        // The loop ends at whichever limit comes first. At least one must be above zero, or it
        // does not end.
        for (int days = 0; !done() && (m_options.days <= 0 || days < m_options.days); ++days, day = day.addDays(1)) {
            m_faultDay = days == 1;
            runDay(day);
        }
        if (!m_state.zReports.isEmpty())
            m_state.nZreport = QString::number(m_state.zReports.last().z);
    }

private:
    bool done() const { return m_options.documents > 0 && m_made >= m_options.documents; }
    // The upper bound of bounded() is exclusive, hence the + 1; both low and high can be drawn.
    int between(int low, int high) { return int(m_rng.bounded(low, high + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    void runDay(const QDate& day) {
        // After a day without its Z report the sums are kept, so the next report covers both days.
        if (!m_carryShift)
            m_report = SimZReport();
        m_carryShift = false;
        m_time = QDateTime(day, QTime(8, between(0, 25), between(0, 59)));
        add(QStringLiteral("P"), cashIn());
        const int receipts = between(12, 28);
        for (int i = 0; i < receipts && !done(); ++i) {
            m_time = m_time.addSecs(between(120, 2100));
            // Out of 100 draws 1-4 make a service receipt, 5-8 a return, 9-11 a cancelled one, and
            // the other 89 a sale.
            const int pick = between(1, 100);
            if (pick <= 4)
                add(QStringLiteral("N"), service());
            else if (pick <= 8)
                add(QStringLiteral("S"), returnReceipt());
            else if (pick <= 11)
                add(QStringLiteral("F"), cancelled());
            else
                add(QStringLiteral("F"), sale());
            // After the third receipt of the day one number is skipped, for example 15 is followed
            // by 17.
            if (m_faultDay && m_options.gap && i == 2)
                ++m_number; // a document the journal lost
        }
        if (done())
            return; // the shift stays open: no Z report yet
        if (m_faultDay && m_options.longShift) {
            // m_z is not raised on this path, so the next day's documents carry the same shift
            // number.
            m_carryShift = true; // the day ends without its Z report
            return;
        }
        // Done before the totals below are summed, so the Z document shows the extra kopeck as
        // well.
        if (m_faultDay && m_options.zOffByKopeck)
            m_report.turnover[0] += 1;
        m_time = QDateTime(day, QTime(21, between(0, 20), between(0, 59)));
        m_report.z = m_z;
        m_report.date = Formats::dateTimeText(m_time);
        // Must be read before add() raises the number, so that the report refers to its own Z
        // document.
        m_report.document = m_number;
        qint64 turnover = 0, returns = 0;
        for (int g = 0; g < 5; ++g) {
            turnover += m_report.turnover[size_t(g)];
            returns += m_report.returns[size_t(g)];
        }
        add(QStringLiteral("Z"), {totals(turnover - returns, returns), end(turnover, 0)});
        m_state.zReports.append(m_report);
        ++m_z;
    }

    void add(const QString& type, QList<SimRecord> records) {
        // A document past the limit is dropped without using up a number.
        if (done())
            return;
        SimDocument d;
        d.number = m_number++;
        d.date = Formats::dateTimeText(m_time);
        d.type = type;
        d.z = m_z;
        d.records = std::move(records);
        m_state.journal.append(std::move(d));
        ++m_made;
    }

    SimRecord line(Kind kind, const Article& a, qint64 qty) {
        SimRecord r;
        r.kind = kind;
        r.code = a.code;
        r.name = a.name;
        r.price = a.price;
        r.qty = qty;
        // Quantities are in thousandths, and adding 500 rounds to the nearest hundredth: 28900 at
        // 333 is 9623.7, which becomes 9624.
        r.sum = (a.price * qty + 500) / 1000;
        r.tax = a.tax;
        r.dep = 1;
        return r;
    }
    SimRecord randomLine(Kind kind) {
        const Article& a = m_articles.at(between(0, int(m_articles.size()) - 1));
        // Weighed goods sell 0.150 to 2.500, others one to three whole pieces.
        return line(kind, a, a.weighed ? between(150, 2500) : between(1, 3) * 1000);
    }
    // Second and given start equal to the amount; the builders below change what differs.
    static SimRecord amountRecord(Kind kind, qint64 amount) {
        SimRecord r;
        r.kind = kind;
        r.amount = amount;
        r.second = amount;
        r.given = amount;
        return r;
    }
    static SimRecord totals(qint64 amount, qint64 second) {
        SimRecord r = amountRecord(Kind::Totals, amount);
        r.second = second;
        return r;
    }
    static SimRecord end(qint64 total, qint64 rounding) {
        SimRecord r = amountRecord(Kind::End, total);
        r.rounding = rounding;
        return r;
    }
    SimRecord payment(qint64 total, bool cashOnly, qint64* rounding) {
        SimRecord r = amountRecord(Kind::Payment, total);
        *rounding = 0;
        // Card payments are exact: the rounding stays 0 and the money given equals the amount.
        if (!cashOnly && chance(35)) {
            r.payType = 1;
            r.name = QStringLiteral("Картка");
            return r;
        }
        r.name = QStringLiteral("Готівка");
        r.amount = cashRounded(total);
        *rounding = r.amount - total;
        const qint64 note = chance(50) ? 10000 : 5000; // paid with notes of 100 or 50
        // Rounds up to whole notes. A total of 12344 is 12340 in cash, rounding -4; with notes of
        // 100 that is 20000 given and 7660 change. Nothing is handed over for an amount of zero or
        // less.
        r.given = r.amount <= 0 ? r.amount : (r.amount + note - 1) / note * note;
        r.change = r.given - r.amount;
        return r;
    }
    // Maps tax 1..5 to index 0..4. Values outside are clamped, so 0 gives 0 and 9 gives 4, and the
    // five-element arrays are not overrun.
    static size_t group(int tax) { return size_t(std::clamp(tax, 1, 5) - 1); }

    QList<SimRecord> sale() {
        QList<SimRecord> records;
        qint64 total = 0;
        const int lines = between(1, 8);
        for (int i = 0; i < lines; ++i) {
            records << randomLine(Kind::Sale);
            total += records.last().sum;
            m_report.turnover[group(records.last().tax)] += records.last().sum;
        }
        // Takes back a copy of one sold line. Its sum stays positive in the record and is
        // subtracted here, so a receipt of one line drops to zero and gets no discount.
        if (chance(10)) {
            SimRecord back = records.at(between(0, lines - 1));
            back.kind = Kind::Reversal;
            total -= back.sum;
            m_report.turnover[group(back.tax)] -= back.sum;
            records << back;
        }
        if (total > 0 && chance(15)) {
            // Four in five are discounts of 3-10 percent, the rest markups of 1-5. Division drops
            // the fraction: 7 percent of 12345 is 864.
            const qint64 change = chance(80) ? -(total * between(3, 10) / 100) : total * between(1, 5) / 100;
            records << amountRecord(Kind::Discount, change);
            total += change;
            // The whole change goes to the tax group of the first line, even if the receipt mixes
            // groups.
            m_report.turnover[group(records.first().tax)] += change;
        }
        records << totals(total, total);
        qint64 rounding = 0;
        records << payment(total, false, &rounding);
        // Takes the total before cash rounding, as the turnover does; the difference travels
        // separately.
        records << end(total, rounding);
        ++m_report.receipts;
        return records;
    }

    // Lines are ordinary sale records; the document type "S" marks the return. Sums go to returns,
    // not turnover, and the money is paid back in cash.
    QList<SimRecord> returnReceipt() {
        QList<SimRecord> records;
        qint64 total = 0;
        for (int i = between(1, 2); i > 0; --i) {
            records << randomLine(Kind::Sale);
            total += records.last().sum;
            m_report.returns[group(records.last().tax)] += records.last().sum;
        }
        qint64 rounding = 0;
        records << payment(total, true, &rounding) << end(total, rounding);
        ++m_report.returnReceipts;
        return records;
    }

    // These lines do not touch the shift report, and there is no payment or end record.
    QList<SimRecord> cancelled() {
        QList<SimRecord> records;
        for (int i = between(1, 3); i > 0; --i)
            records << randomLine(Kind::Sale);
        records << amountRecord(Kind::Cancel, 0);
        return records;
    }

    QList<SimRecord> service() { return {randomLine(Kind::Sale), end(0, 0)}; }

    QList<SimRecord> cashIn() {
        // 200 to 1000 in whole hundreds. Neither turnover nor the receipt count sees it.
        SimRecord in = amountRecord(Kind::Payment, qint64(between(2, 10)) * 10000);
        in.name = QStringLiteral("Внесення");
        return {in, end(in.amount, 0)};
    }

    SimState& m_state;
    const JournalGenerator::Options& m_options;
    QRandomGenerator m_rng;
    QList<Article> m_articles;
    qint64 m_number = 1;
    qint64 m_z = 1;
    // Counts stored documents of every type, cash-in and Z documents included, against the limit.
    int m_made = 0;
    bool m_faultDay = false;
    bool m_carryShift = false;
    QDateTime m_time;
    SimZReport m_report;
};

} // namespace

namespace JournalGenerator {

void generate(SimState& state, const Options& options) {
    Generator(state, options).run();
}

} // namespace JournalGenerator
