/*
 * Generates repeatable sales lines and turns them into the forms the tests need. generate()
 * produces Line values that hold each amount twice, as the doubles of a LineRow and as exact
 * integers to check against. rows() keeps just the LineRow part, while rowSet() packs the lines
 * into a table chunk where texts and receipts are stored once and referred to by number.
 */
#pragma once

#include "reports/SalesRowSet.h"

#include <QHash>

#include "db/Records.h"

#include <QDateTime>
#include <QVector>

#include <array>

// Sales lines of a small food shop, the same on every run: receipts of one to six lines over a few weeks,
// pieces and weighed goods, two tax groups, three departments. Amounts are whole kopecks, so tests can total them
// exactly on their own.
namespace DemoSales {

// The price is for one piece, or for a whole kilogram when the article is weighed.
struct Article {
    int code;
    const char* name;
    qint64 priceKop;
    bool weighed;
    const char* tax;
    const char* dep;
};

// The array is built on the first call and lives until the program ends, so callers may keep
// references to its elements.
inline const std::array<Article, 14>& articles() {
    static const std::array<Article, 14> a{{
        {101, "Хлеб пшеничный нарезной", 2450, false, "1", "1"},
        {102, "Батон «Городской»", 2890, false, "1", "1"},
        {115, "Молоко 2,5% 900 мл", 4290, false, "1", "2"},
        {118, "Кефир 1% 1 л", 4750, false, "1", "2"},
        {120, "Сыр «Российский» весовой", 38990, true, "1", "2"},
        {133, "Масло сливочное 72,5%", 8990, false, "1", "2"},
        {204, "Яблоки «Гала» весовые", 5490, true, "1", "3"},
        {207, "Бананы весовые", 6990, true, "1", "3"},
        {310, "Вода минеральная 1,5 л", 2350, false, "2", "3"},
        {311, "Сок яблочный 1 л", 5890, false, "2", "3"},
        {402, "Кофе молотый 250 г", 18900, false, "2", "1"},
        {405, "Чай чёрный листовой 100 г", 7450, false, "2", "1"},
        {512, "Шоколад молочный 90 г", 4190, false, "2", "1"},
        {777, "Пакет-майка большой", 250, false, "2", "1"},
    }};
    return a;
}

// sumKop and qtyMilli are the exact values from which the row's sumPr and qtyPr are divided;
// expected totals should be added up from these, not from the doubles.
struct Line {
    LineRow row;
    qint64 sumKop = 0;
    qint64 qtyMilli = 0;
};

// `receipts` receipts from `start` on, about every 40 minutes of a shop's day.
inline QVector<Line> generate(int receipts, QDateTime start = QDateTime(QDate(2025, 3, 3), QTime(8, 5, 0))) {
    QVector<Line> out;
    quint32 seed = 12345;
    // Returns a number from 0 to n - 1. The unsigned product wraps at 32 bits by design, and the
    // lowest 8 bits are dropped because they repeat with a short period in such a generator. One
    // added, removed or reordered call changes all the data drawn after it.
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    QDateTime t = start;
    qint64 pr = 1;
    for (int r = 0; r < receipts; ++r) {
        t = t.addSecs(600 + next(3600));
        // A step is under 70 minutes, so one taken before 21:00 ends before 22:10 and this test
        // catches it ahead of midnight. The next day opens between 8:00 and 8:49.
        if (t.time().hour() >= 21) {
            t = QDateTime(t.date().addDays(1), QTime(8, int(next(50)), 0));
        }
        const int lines = 1 + int(next(6));
        for (int k = 0; k < lines; ++k) {
            const Article& a = articles()[next(quint32(articles().size()))];
            // Weighed goods get 0.150 to 1.949 kg, pieces a whole 1 to 3, both in thousandths.
            const qint64 qtyMilli = a.weighed ? 150 + next(1800) : 1000 * (1 + next(3));
            // The register rounds each line to the kopeck.
            const qint64 sumKop = (a.priceKop * qtyMilli + 500) / 1000;
            Line l;
            l.row.pr = pr++;
            l.row.diPr = a.code;
            l.row.diChek = r + 1;
            // Lines of a receipt are one second apart; t itself stays at the time of the first
            // line.
            l.row.dataPr = t.addSecs(k);
            l.row.codePr = QString::number(a.code);
            l.row.namePr = QString::fromUtf8(a.name);
            l.row.qtyPr = qtyMilli / 1000.0;
            l.row.pricePr = a.priceKop / 100.0;
            l.row.sumPr = sumKop / 100.0;
            l.row.taxPr = QString::fromLatin1(a.tax);
            l.row.zn = QStringLiteral("КР00012345");
            l.row.dep = QString::fromLatin1(a.dep);
            l.sumKop = sumKop;
            l.qtyMilli = qtyMilli;
            out << l;
        }
    }
    return out;
}

inline QVector<LineRow> rows(const QVector<Line>& lines) {
    QVector<LineRow> out;
    out.reserve(lines.size());
    for (const Line& l : lines) {
        out << l.row;
    }
    return out;
}

// The same lines as the sales view holds them, each receipt stored as a sale whose total is its lines' sum.
inline SalesRowSet rowSet(const QVector<Line>& lines) {
    SalesTable::Chunk c;
    QHash<qint64, quint32> receipts;
    QHash<QString, quint32> texts;
    // Gives equal texts one number. Zero means an empty text, and number n stands for c.texts[n -
    // 1], so the insert and the append must stay together.
    auto text = [&](const QString& t) -> quint32 {
        if (t.isEmpty()) {
            return 0;
        }
        if (!texts.contains(t)) {
            texts.insert(t, quint32(texts.size() + 1));
            c.texts << t;
        }
        return texts.value(t);
    };
    QList<qint32> order;
    for (const Line& l : lines) {
        // The first line of a receipt creates it and sets its time. Receipt numbers also start at
        // 1, hence the id - 1 below.
        if (!receipts.contains(l.row.diChek)) {
            receipts.insert(l.row.diChek, quint32(c.receipts.size() + 1));
            SalesTable::Receipt r;
            r.diChek = l.row.diChek;
            r.z = 1;
            r.kind = ReceiptKind::Sale;
            r.typeCh = QStringLiteral("Фискальный чек ");
            r.dataCh = l.row.dataPr;
            // The total needs a value before the += below dereferences it.
            r.total = Money();
            c.receipts << r;
        }
        const quint32 id = receipts.value(l.row.diChek);
        *c.receipts[id - 1].total += Money::fromKopecks(l.sumKop);
        SalesTable::Row r;
        r.pr = l.row.pr;
        // These fields are dereferenced unchecked, so the lines must have them filled in, as
        // generate() does.
        r.diPr = *l.row.diPr;
        r.diChek = l.row.diChek;
        r.dataMs = SalesTable::toMs(l.row.dataPr.date(), l.row.dataPr.time());
        r.qty = *l.row.qtyPr;
        r.price = *l.row.pricePr;
        r.sum = *l.row.sumPr;
        r.code = text(l.row.codePr);
        r.name = text(l.row.namePr);
        r.tax = text(l.row.taxPr);
        r.zn = text(l.row.zn);
        r.dep = text(l.row.dep);
        r.receipt = id;
        // The order is simply the order of the lines, each entry being the row's index in the
        // chunk.
        order << qint32(c.rows.size());
        c.rows << r;
    }
    SalesTable t;
    t.append(c);
    return SalesRowSet(t, order);
}

} // namespace DemoSales
