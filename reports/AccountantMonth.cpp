/*
 * Adds up one calendar month of one or more registers from their Z reports and receipts, and
 * writes the result as a workbook. exportWorkbook chooses the registers and calls gather, which
 * feeds them in turn to a Gatherer and then takes its result. Within a register the Z reports go
 * first, because they fix the day a receipt belongs to; the receipts counted there then decide
 * which article lines are added. A failed read ends the run and comes back as a status instead of
 * partial data.
 */
#include "AccountantMonth.h"

#include "MonthWorkbook.h"

#include "articles/ArticleGrid.h"
#include "db/AuditStore.h"
#include "db/DbMessages.h"
#include "db/DictionaryStore.h"
#include "db/SalesStore.h"
#include "db/Sql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>

#include <cmath>
#include <map>
#include <tuple>

namespace AccountantMonth {

namespace {

// A Z report's amounts per group; nothing when one of them was not read or is not an amount.
std::optional<MonthData::Groups> zAmounts(const std::array<QString, 5>& texts) {
    MonthData::Groups out{};
    for (int g = 0; g < ReceiptTotals::kGroups; ++g) {
        const auto v = Money::parse(texts[size_t(g)]);
        // An empty text means "not read", which must not pass for a zero amount. One bad group
        // rejects the whole set, so a partial sum cannot look like a full one.
        if (texts[size_t(g)].trimmed().isEmpty() || !v) {
            return std::nullopt;
        }
        out[size_t(g)] = *v;
    }
    return out;
}

Money sum(const MonthData::Groups& groups) {
    Money all;
    for (const Money& m : groups) {
        all += m;
    }
    return all;
}

using ArticleKey = std::tuple<qint64, QString, int>; // code, name, group

// Collects the month in m_out while the two maps merge days and articles across registers. Call
// addRegister once per register, then finish once: finish appends the maps to m_out, so a second
// call would double the rows and the article total.
class Gatherer {
public:
    // The month must be given by its first day: 1 November plus a month less a day is 30 November.
    Gatherer(Database& db, const QDate& month) : m_db(db), m_first(month), m_last(month.addMonths(1).addDays(-1)) {
        m_out.month = month;
        for (int g = 0; g < ReceiptTotals::kGroups; ++g) {
            // One row per group in index order, so that groups[g] can be used directly later on.
            m_out.groups.append({g, {}, {}, {}, {}, false});
        }
    }

    DbStatus addRegister(const QString& zn) {
        m_out.registers << zn;
        auto data = AuditStore(m_db).load(zn, std::pair{m_first, m_last});
        if (!data) {
            return DbStatus::failure(data.error());
        }
        QHash<qint64, QDate> dayOfZ;
        for (const ZReportRow& zr : data->zReports) {
            // A Z report outside the month gets no entry in dayOfZ, and that also drops its
            // receipts below.
            if (zr.dataZ.date() < m_first || zr.dataZ.date() > m_last) {
                continue;
            }
            addZ(zr);
            dayOfZ.insert(zr.z, zr.dataZ.date());
        }
        QSet<qint64> documents;
        QDateTime from;
        QDateTime to;
        const auto& sums = data->lineSums;
        qsizetype s = 0;
        for (const AuditData::Document& d : data->documents) {
            // Documents and line sums are walked side by side, which needs both in ascending
            // diChek. With sums for 5, 7, 7, 9 and document 7, the 5 is skipped, the range covers
            // both 7s and s stops at 9. A document without sums gets an empty range.
            while (s < sums.size() && sums[s].diChek < d.diChek) {
                ++s;
            }
            const qsizetype begin = s;
            while (s < sums.size() && sums[s].diChek == d.diChek) {
                ++s;
            }
            const auto day = dayOfZ.constFind(d.z);
            // No day means that the receipt's Z report is not among those of this month.
            if (day == dayOfZ.cend()) {
                continue;
            }
            const ReceiptTotals::Totals t = ReceiptTotals::of(d, sums.constData() + begin, sums.constData() + s);
            if (!t.counts()) {
                continue;
            }
            addReceipt(*day, t);
            documents.insert(d.diChek);
            // A receipt without a valid time leaves the range as it is. If none has one, both ends
            // stay invalid and the article query gets no dates.
            if (d.dataCh.isValid()) {
                from = from.isValid() ? std::min(from, d.dataCh) : d.dataCh;
                to = to.isValid() ? std::max(to, d.dataCh) : d.dataCh;
            }
        }
        return documents.isEmpty() ? DbStatus() : addArticles(zn, documents, from, to);
    }

    DbResult<MonthData> finish() {
        // The map is keyed by date, so the days come out ascending whatever the order of registers
        // and receipts.
        for (const auto& [day, row] : m_days) {
            m_out.days.append(row);
        }
        auto dictionary = DictionaryStore(m_db).entries();
        if (!dictionary) {
            return DbStatus::failure(dictionary.error());
        }
        // Matched as "УКЗ ВЭД" fills the article grid.
        std::vector<ArticleGrid::DictionaryRow> abbreviations;
        for (const DictionaryEntry& e : *dictionary) {
            abbreviations.push_back({e.type, DictionaryStore::codeText(e.kf ? QVariant(*e.kf) : QVariant())});
        }
        for (const auto& [key, row] : m_articles) {
            MonthData::ArticleRow a = row;
            // A name that matches no abbreviation keeps an empty class code; the article is still
            // listed and summed.
            a.classCode = ArticleGrid::classCodeFor(a.name, abbreviations).value_or(QString());
            m_out.articles.append(a);
            m_out.articleLines += a.sum;
        }
        return m_out;
    }

private:
    void addZ(const ZReportRow& zr) {
        MonthData::ZRow row{zr.zn, zr.z, zr.dataZ, zr.nChk, true, {}, {}, {}, {}};
        const auto turnover = zAmounts(zr.sTax);
        const auto returns = zAmounts(zr.sRet);
        // An unread report is still appended, with zero amounts and read = false, so it stays
        // visible but adds nothing to the totals.
        row.read = turnover && returns;
        if (row.read) {
            row.turnover = *turnover;
            row.returns = *returns;
            row.turnoverAll = sum(*turnover);
            row.returnsAll = sum(*returns);
            for (int g = 0; g < ReceiptTotals::kGroups; ++g) {
                m_out.groups[g].zTurnover += row.turnover[size_t(g)];
                m_out.groups[g].zReturns += row.returns[size_t(g)];
            }
            m_out.zTurnover += row.turnoverAll;
            m_out.zReturns += row.returnsAll;
        }
        m_out.zReports.append(row);
    }

    void addReceipt(const QDate& day, const ReceiptTotals::Totals& t) {
        // Registers share this map: receipts of two registers closed on the same day add up in one
        // row.
        MonthData::DayRow& d = m_days[day];
        d.day = day;
        if (t.sale()) {
            ++d.receipts;
            d.sales += t.all;
            d.discounts += t.discount;
            m_out.turnover += t.all;
        } else {
            d.returns += t.all;
            m_out.returns += t.all;
        }
        for (int g = 0; g < ReceiptTotals::kGroups; ++g) {
            MonthData::GroupRow& row = m_out.groups[g];
            (t.sale() ? row.turnover : row.returns) += t.groups[size_t(g)];
            // Once set, the mark stays. A line without a group could belong to any of them, so it
            // marks all rows, while an undecided discount marks just the groups it names.
            row.undecided = row.undecided || t.unplacedLines || t.undecided.contains(g);
        }
    }

    DbStatus addArticles(const QString& zn, const QSet<qint64>& documents, const QDateTime& from, const QDateTime& to) {
        SalesFilter filter;
        // A line carries its receipt's time; the margin keeps lines stamped a little apart from it.
        filter.from = from.isValid() ? from.addDays(-1) : QDateTime();
        filter.to = to.isValid() ? to.addDays(1) : QDateTime();
        auto q = SalesStore(m_db).salesQuery(zn, filter);
        if (!q) {
            return DbStatus::failure(q.error());
        }
        // Column positions are looked up once here instead of by name for every row.
        const int diChek = q->record().indexOf(QStringLiteral("di_chek"));
        const int diPr = q->record().indexOf(QStringLiteral("di_pr"));
        const int name = q->record().indexOf(QStringLiteral("name_pr"));
        const int tax = q->record().indexOf(QStringLiteral("tax_pr"));
        const int qty = q->record().indexOf(QStringLiteral("qty_pr"));
        const int amount = q->record().indexOf(QStringLiteral("sum_pr"));
        while (q->next()) {
            // The widened time range also brings in lines of neighbouring receipts. This test
            // drops them, so the articles cover the same receipts as the days.
            if (!documents.contains(q->value(diChek).toLongLong())) {
                continue;
            }
            const QString n = q->value(name).toString().trimmed();
            const int g = ReceiptTotals::groupOf(q->value(tax).toString());
            // The code is read as a floating-point number, so it is rounded to the nearest
            // integer; plain truncation would turn 41.9999 into 41.
            const qint64 code = qint64(std::llround(q->value(diPr).toDouble()));
            // The first line of a key creates an empty row and later lines add to it. Name and
            // group are part of the key, so one code sold under two names or tax groups gives two
            // rows.
            MonthData::ArticleRow& a = m_articles[ArticleKey{code, n, g}];
            a.code = code;
            a.name = n;
            a.group = g;
            a.quantity += Quantity::fromDouble(q->value(qty).toDouble());
            a.sum += Money::fromDouble(q->value(amount).toDouble());
        }
        // next() returns false both after the last row and on an error, so the query is asked
        // which it was.
        return Sql::afterLastRow(*q);
    }

    Database& m_db;
    QDate m_first;
    QDate m_last;
    MonthData m_out;
    std::map<QDate, MonthData::DayRow> m_days;
    std::map<ArticleKey, MonthData::ArticleRow> m_articles;
};

} // namespace

std::optional<QDate> parseMonth(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The pattern lets 2026-13 through; QDate finds it invalid and nothing is returned.
    const QDate first(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    return first.isValid() ? std::optional<QDate>(first) : std::nullopt;
}

DbResult<MonthData> gather(Database& db, const QStringList& registers, const QDate& month) {
    Gatherer g(db, month);
    for (const QString& zn : registers) {
        if (const DbStatus st = g.addRegister(zn); !st) {
            return st;
        }
    }
    return g.finish();
}

OpResult<MonthData> exportWorkbook(Database& db, const QString& zn, const QDate& month, const QString& path) {
    QStringList registers{zn};
    if (zn.isEmpty()) {
        auto all = AuditStore(db).registersWithJournal();
        if (!all) {
            return OpStatus::failure(DbMessages::failed(all.error()));
        }
        registers = *all;
    }
    auto data = gather(db, registers, month);
    if (!data) {
        return OpStatus::failure(DbMessages::failed(data.error()));
    }
    // The data is handed back only after the workbook was written, so a caller that gets data also
    // has the file.
    if (const OpStatus st = MonthWorkbook::write(*data, path); !st) {
        return st;
    }
    return std::move(*data);
}

} // namespace AccountantMonth
