/*
 * Turns a register's stored sales into numbered chunks. A run first reads the receipts into a
 * hash, then walks the sales lines, drops those whose receipt is of a kind the filter does not
 * take, and replaces texts and receipts by numbers that count on from chunk to chunk. The consumer
 * must therefore append the chunks in the order given, leaving none out, to a table that holds
 * just its blank entries 0.
 */
#include "SalesLoader.h"

#include "db/Sql.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// The caller must make sure that pos + n lies within the text. A non-digit gives -1, which as a
// month, day or part of the time makes the date or time invalid.
int digits(QStringView s, int pos, int n) {
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const char16_t c = s[pos + k].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

// SQLite hands back the stored time as ISO text ("2025-03-01T10:15:30" or with ".zzz"); read it without the
// general parser, which would cost more than the rest of the line.
std::optional<qint64> isoMs(QStringView s) {
    // The length is tested first, so the fixed positions after it can be indexed.
    if (s.size() < 19 || s[4] != u'-' || s[7] != u'-' || (s[10] != u'T' && s[10] != u' ') || s[13] != u':' ||
        s[16] != u':') {
        return std::nullopt;
    }
    const QDate date(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2));
    int ms = 0;
    if (s.size() > 19) {
        if (s[19] != u'.' || s.size() > 23) {
            return std::nullopt;
        }
        const QStringView frac = s.sliced(20);
        ms = digits(frac, 0, int(frac.size()));
        // Scales a short fraction to milliseconds: ".5" is read as 5 and becomes 50, then 500.
        for (qsizetype k = frac.size(); k < 3; ++k) {
            ms *= 10;
        }
    }
    const QTime time(digits(s, 11, 2), digits(s, 14, 2), digits(s, 17, 2), ms);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return SalesTable::toMs(date, time);
}

// Text goes through the fast reader first; text that it refuses, and values of other types, fall
// back to Sql::toDateTime.
std::optional<qint64> timeMs(const QVariant& v) {
    if (v.isNull()) {
        return std::nullopt;
    }
    if (v.metaType() == QMetaType::fromType<QString>()) {
        if (const auto ms = isoMs(v.toString())) {
            return ms;
        }
    }
    const QDateTime d = Sql::toDateTime(v);
    if (!d.isValid()) {
        return std::nullopt;
    }
    return SalesTable::toMs(d.date(), d.time());
}

} // namespace

// The hash is keyed by the document number, so if a number comes twice the later row replaces the
// earlier one.
DbResult<QHash<qint64, SalesTable::Receipt>> SalesLoader::receipts(Database& db, const QString& zn,
                                                                   const QString& purpose) {
    auto q = SalesStore(db, purpose).receiptsQuery(zn);
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QHash<qint64, SalesTable::Receipt> out;
    FastRows& rows = **q;
    while (rows.next()) {
        SalesTable::Receipt r;
        r.diChek = rows.int64(0);
        r.z = rows.int64(1);
        r.typeCh = rows.text(2);
        if (!rows.isNull(3)) {
            // A time that cannot be read leaves dataCh invalid but keeps the receipt, as its lines
            // still need the kind and the amounts.
            if (const auto ms = isoMs(rows.text(3))) {
                r.dataCh = SalesTable::toDateTime(*ms);
            }
        }
        const QString sumCh = rows.text(4);
        r.kind = ReceiptKinds::of(r.typeCh, sumCh);
        r.total = Money::leading(sumCh);
        r.rounding = Money::parse(rows.text(5)).value_or(Money());
        r.discount = Money::parse(rows.text(6)).value_or(Money());
        out.insert(r.diChek, r);
    }
    // The loop also ends when reading breaks off, so a partial hash must not be returned before
    // finish() has been asked.
    if (const DbStatus st = rows.finish(); !st) {
        return st;
    }
    return out;
}

DbStatus SalesLoader::run(Database& db, const QString& zn, const SalesFilter& filter, const Sink& sink,
                          const QString& purpose, const Pace& pace) {
    // The receipts first: which lines are sales is told by their receipt.
    const auto receiptsOf = receipts(db, zn, purpose);
    if (!receiptsOf) {
        return DbStatus::failure(receiptsOf.error());
    }
    auto q = SalesStore(db, purpose).salesQuery(zn, filter);
    if (!q) {
        return DbStatus::failure(q.error());
    }
    const QSqlRecord rec = q->record();
    // Columns are found by name once, before the loop, so the query may list them in another
    // order.
    auto column = [&rec](SalesField f) { return rec.indexOf(SalesFields::name(f)); };
    const int cPr = column(SalesField::Pr), cDiPr = column(SalesField::DiPr), cDiChek = column(SalesField::DiChek),
              cData = column(SalesField::DataPr), cCode = column(SalesField::CodePr),
              cName = column(SalesField::NamePr), cQty = column(SalesField::QtyPr),
              cPrice = column(SalesField::PricePr), cSum = column(SalesField::SumPr), cTax = column(SalesField::TaxPr),
              cZn = column(SalesField::Zn), cDep = column(SalesField::Dep);

    // Texts get their numbers in the order they first appear, continuing in each chunk where the last one ended.
    QHash<QString, quint32> ids;
    quint32 nextId = 1;
    SalesTable::Chunk chunk;
    // An empty text gets 0, the table's blank entry. A new text goes into both ids and the current
    // chunk; ids outlives the chunks, so a text is sent once. If the first chunk brings texts 1 to
    // 3, the first text of the next chunk is number 4.
    auto textId = [&](int column) -> quint32 {
        const QString s = q->value(column).toString();
        if (s.isEmpty()) {
            return 0;
        }
        const auto it = ids.constFind(s);
        if (it != ids.cend()) {
            return *it;
        }
        ids.insert(s, nextId);
        chunk.texts.append(s);
        return nextId++;
    };
    // For NULL the value stays at the row's default 0, and only the bit tells it from a real zero.
    auto number = [&](int column, SalesTable::NullBit bit, double* out, quint8* nulls) {
        const std::optional<double> v = Sql::optNumber(q->value(column));
        if (v) {
            *out = *v;
        } else {
            *nulls |= bit;
        }
    };

    QHash<qint64, quint32> receiptIds;
    quint32 nextReceipt = 1;
    // Stands in for a receipt that is not found. Its kind is Other, so such lines pass only when
    // the filter's kinds include Other.
    const SalesTable::Receipt none;

    QElapsedTimer sinceHandover;
    sinceHandover.start();
    int limit = pace.firstRows;
    auto handOver = [&]() {
        SalesTable::Chunk full;
        // The swap leaves an empty chunk to fill next, while the numbering goes on. From here on
        // the larger limit applies.
        std::swap(full, chunk);
        sinceHandover.restart();
        limit = pace.rows;
        return sink(std::move(full));
    };

    while (q->next()) {
        SalesTable::Row r;
        r.diChek = q->value(cDiChek).toLongLong();
        const auto found = receiptsOf->constFind(r.diChek);
        const SalesTable::Receipt& receipt = found != receiptsOf->cend() ? *found : none;
        if (!ReceiptKinds::in(filter.kinds, receipt.kind)) {
            continue;
        }
        if (found != receiptsOf->cend()) {
            // A receipt is sent with its first kept line; later lines, also those in later chunks,
            // reuse its number. Receipts without a kept line are not sent.
            auto id = receiptIds.constFind(r.diChek);
            if (id == receiptIds.cend()) {
                id = receiptIds.insert(r.diChek, nextReceipt++);
                chunk.receipts.append(receipt);
            }
            r.receipt = *id;
        }
        r.pr = q->value(cPr).toLongLong();
        number(cDiPr, SalesTable::NullDiPr, &r.diPr, &r.nulls);
        if (const auto ms = timeMs(q->value(cData))) {
            r.dataMs = *ms;
        } else {
            r.nulls |= SalesTable::NullDataPr;
        }
        r.code = textId(cCode);
        r.name = textId(cName);
        number(cQty, SalesTable::NullQty, &r.qty, &r.nulls);
        number(cPrice, SalesTable::NullPrice, &r.price, &r.nulls);
        number(cSum, SalesTable::NullSum, &r.sum, &r.nulls);
        r.tax = textId(cTax);
        r.zn = textId(cZn);
        r.dep = textId(cDep);
        chunk.rows.append(r);
        const int n = int(chunk.rows.size());
        // The clock is read only when the chunk's size is a multiple of 1024, to keep its cost off
        // each line. With the default pace the first chunk goes out at 200 rows; a later one goes
        // at 1024, 2048 and so on if 150 ms have passed, at the latest at 100,000.
        if (n >= limit || ((n & 1023) == 0 && sinceHandover.elapsed() >= pace.intervalMs)) {
            if (!handOver()) {
                // Stopping at the sink's wish ends the run without an error.
                return {};
            }
        }
    }
    // Checked before the last handover: when the read broke off, the rows still waiting in the
    // chunk are dropped and the error is returned.
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    if (!chunk.rows.isEmpty()) {
        handOver(); // a refusal here changes nothing: this is the last chunk
    }
    return {};
}
