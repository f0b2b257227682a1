/*
 * Checks one register's stored journal by setting its Z reports against its receipts, and collects
 * what does not fit as findings. Checker walks the Z numbers, then the document numbers, then adds
 * the receipts up per Z report, and last compares these sums with the reports; later passes read
 * what earlier ones stored, so their order is fixed. The numbering walks and the merge of
 * documents with line sums look at neighbours only and need input in ascending order. check()
 * groups the findings by Z report; the functions after it filter them and turn them into text.
 */
#include "JournalAudit.h"

#include "common/Formats.h"
#include "common/Money.h"
#include "db/AuditStore.h"
#include "db/ReceiptKinds.h"
#include "db/ReceiptTotals.h"

#include <QHash>
#include <QSet>

#include <array>
#include <map>

namespace JournalAudit {

namespace {

constexpr int kGroups = ReceiptTotals::kGroups;
constexpr qint64 kShiftLimitSecs = 24 * 3600;

QString when(const QDateTime& dt) {
    return Formats::dateTimeText(dt);
}

QString range(qint64 first, qint64 last) {
    return first == last ? QStringLiteral("№ %1").arg(first) : QStringLiteral("№ %1–%2").arg(first).arg(last);
}

// Walks the group numbers instead of the set, because a QSet has no fixed order: {3, 0} always
// lists group 0 before group 3.
QString letters(const QSet<int>& groups) {
    QStringList out;
    for (int g = 0; g < kGroups; ++g) {
        if (groups.contains(g)) {
            out << groupLetter(g);
        }
    }
    return out.join(QStringLiteral(", "));
}

// What the documents of one Z report add up to.
struct Shift {
    std::array<Money, kGroups> turnover{};
    std::array<Money, kGroups> returns{};
    // Kept beside the per-group sums because the total is compared even when the split between
    // groups is left open.
    Money turnoverAll;
    Money returnsAll;
    QSet<int> turnoverUndecided; // groups a discount over several groups, or a line outside А…Х, leaves open
    QSet<int> returnsUndecided;
    QList<qint64> spreadDiscounts; // receipts whose discount or markup falls on several groups
    // Set by a receipt of either side; compare() then checks no single group of this shift, only
    // the totals.
    bool unplacedLines = false;
    int documents = 0;
    int sales = 0;
    QDateTime first;
    qint64 firstDocument = 0;
    qint64 lastDocument = 0;
};

// Serves one run: the members fill up as the passes go and are not cleared. It keeps references to
// the number and the data, so both must outlive it.
class Checker {
public:
    Checker(const QString& zn, const AuditData& data) : m_zn(zn), m_data(data) {}

    QVector<Finding> run() {
        checkZNumbers();
        checkDocumentNumbers();
        sumDocuments();
        checkShifts();
        return m_out;
    }

private:
    void add(Severity s, std::optional<qint64> z, std::optional<qint64> doc, const QString& text, const QDate& day) {
        m_out.append({s, m_zn, z, doc, text, day});
    }

    // Compares each report with the one before it and stores every number for sumDocuments().
    // Numbers 7, 7, 10 give one repeat of 7 and two missing reports, 8 and 9. A missing report has
    // no day of its own and takes that of the next stored one, so that inPeriod() can place it.
    void checkZNumbers() {
        const auto& zs = m_data.zReports;
        for (qsizetype i = 0; i < zs.size(); ++i) {
            m_zNumbers.insert(zs[i].z);
            if (i == 0) {
                continue;
            }
            const ZReportRow& prev = zs[i - 1];
            const ZReportRow& cur = zs[i];
            if (cur.z == prev.z) {
                add(Severity::Error, cur.z, std::nullopt, QStringLiteral("Z-отчёт записан повторно"), cur.dataZ.date());
            }
            for (qint64 z = prev.z + 1; z < cur.z; ++z) {
                add(Severity::Error, z, std::nullopt, QStringLiteral("нет Z-отчёта (пропуск в нумерации)"),
                    cur.dataZ.date());
            }
        }
    }

    void checkDocumentNumbers() {
        const auto& docs = m_data.documents;
        for (qsizetype i = 1; i < docs.size(); ++i) {
            const AuditData::Document& prev = docs[i - 1];
            const AuditData::Document& cur = docs[i];
            if (cur.diChek == prev.diChek) {
                add(Severity::Error, cur.z, cur.diChek, QStringLiteral("документ записан повторно"), cur.dataCh.date());
            } else if (cur.diChek > prev.diChek + 1) {
                // A gap makes one finding however long it is: after 10 comes 14, so first is 11,
                // last is 13 and the count is 13 - 11 + 1 = 3. The finding carries the first
                // missing number and the day of the document before the gap.
                const qint64 first = prev.diChek + 1;
                const qint64 last = cur.diChek - 1;
                // The missing documents belong to a Z report only when both neighbours do.
                const std::optional<qint64> z = prev.z == cur.z ? std::optional<qint64>(prev.z) : std::nullopt;
                add(Severity::Error, z, first,
                    QStringLiteral("нет документов %1 (%2): пропуск в нумерации")
                        .arg(range(first, last))
                        .arg(last - first + 1),
                    prev.dataCh.date());
            }
        }
    }

    // Merges two lists sorted by document number with one cursor, `s`, that only moves forward.
    // Each document gets the half-open range [sumsBegin, s) of its line sums, which is empty when
    // it has none. A document stored twice gets the range the first time only, as the cursor has
    // passed it by then.
    void sumDocuments() {
        const auto& docs = m_data.documents;
        const auto& sums = m_data.lineSums;
        qsizetype s = 0;
        // Documents of Z reports that are not stored, per Z number.
        std::map<qint64, std::pair<qint64, qint64>> orphans; // z -> first, last document
        std::map<qint64, int> orphanCount;
        std::map<qint64, QDate> orphanDay;
        for (const AuditData::Document& d : docs) {
            // Skips sums whose document is not in the list; otherwise the cursor would stop there
            // and later documents would get no sums.
            while (s < sums.size() && sums[s].diChek < d.diChek) {
                ++s;
            }
            const qsizetype sumsBegin = s;
            while (s < sums.size() && sums[s].diChek == d.diChek) {
                ++s;
            }
            if (!m_zNumbers.contains(d.z)) {
                auto [it, fresh] = orphans.try_emplace(d.z, d.diChek, d.diChek);
                // try_emplace() leaves an existing entry alone, so `first` stays the first
                // document seen, while the last one moves on with each document.
                it->second.second = d.diChek;
                ++orphanCount[d.z];
                if (fresh) {
                    orphanDay[d.z] = d.dataCh.date();
                }
                continue;
            }
            Shift& shift = m_shifts[d.z];
            // The increment counts the document and detects the first one in the same test; the
            // next check therefore sees 1, not 0. Later documents replace the start only with an
            // earlier valid time, so the start does not depend on times rising with the numbers.
            if (shift.documents++ == 0 || (d.dataCh.isValid() && d.dataCh < shift.first)) {
                shift.first = d.dataCh;
            }
            if (shift.documents == 1) {
                shift.firstDocument = d.diChek;
            }
            shift.lastDocument = d.diChek;
            const ReceiptTotals::Totals t = ReceiptTotals::of(d, sums.constData() + sumsBegin, sums.constData() + s);
            // Such a document still counts towards the shift's documents and its start time, but
            // adds nothing to the sums or the sales.
            if (!t.counts()) {
                continue;
            }
            const bool sale = t.sale();
            if (sale) {
                ++shift.sales;
                // Keeps the first sale of each day; checkShifts() names that receipt when the day
                // has no Z report.
                m_saleDays.try_emplace(d.dataCh.date(), std::pair{d.z, d.diChek});
            }
            auto& groups = sale ? shift.turnover : shift.returns;
            for (int g = 0; g < kGroups; ++g) {
                groups[size_t(g)] += t.groups[size_t(g)];
            }
            (sale ? shift.turnoverAll : shift.returnsAll) += t.all;
            (sale ? shift.turnoverUndecided : shift.returnsUndecided) += t.undecided;
            shift.unplacedLines = shift.unplacedLines || t.unplacedLines;
            if (t.spreadDiscount) {
                shift.spreadDiscounts << d.diChek;
            }
        }
        const qint64 lastZ = m_data.zReports.isEmpty() ? 0 : m_data.zReports.last().z;
        const qint64 firstZ = m_data.zReports.isEmpty() ? 0 : m_data.zReports.first().z;
        // Where the number lies decides how serious it is. With Z reports 5, 6 and 8 stored,
        // documents of 9 belong to a shift still open and those of 4 precede the stored history,
        // both only information; those of 7 are an error. With no reports stored, the first branch
        // takes everything, so the zero bounds are never compared.
        for (const auto& [z, docsOf] : orphans) {
            const QString docRange = range(docsOf.first, docsOf.second);
            const int n = orphanCount[z];
            if (m_data.zReports.isEmpty() || z > lastZ) {
                add(Severity::Info, z, docsOf.first,
                    QStringLiteral("открытая смена: документов %1 (%2), Z-отчёт ещё не снят").arg(n).arg(docRange),
                    orphanDay[z]);
                m_openZ.insert(z);
            } else if (z < firstZ) {
                add(Severity::Info, z, docsOf.first,
                    QStringLiteral("документов %1 (%2) до первого записанного Z-отчёта").arg(n).arg(docRange),
                    orphanDay[z]);
            } else {
                add(Severity::Error, z, docsOf.first,
                    QStringLiteral("документов %1 (%2) относятся к Z-отчёту, которого нет в базе").arg(n).arg(docRange),
                    orphanDay[z]);
            }
        }
    }

    // Compares one side (turnover or returns) of a Z report with its receipts.
    void compare(const ZReportRow& zr, const Shift& shift, bool sale) {
        const QString what = sale ? QStringLiteral("оборот") : QStringLiteral("возвраты");
        const auto& texts = sale ? zr.sTax : zr.sRet;
        std::array<Money, kGroups> zGroups{};
        Money zAll;
        for (int g = 0; g < kGroups; ++g) {
            const QString& t = texts[size_t(g)];
            // An empty field means the amount was not read, which is not the same as zero. One
            // such field ends the comparison of this whole side, since the total would lack a
            // group.
            if (t.trimmed().isEmpty()) {
                add(Severity::Info, zr.z, std::nullopt,
                    QStringLiteral("%1 в Z-отчёте не прочитаны: не сверяются")
                        .arg(sale ? QStringLiteral("обороты") : QStringLiteral("возвраты")),
                    zr.dataZ.date());
                return;
            }
            const auto v = Money::parse(t);
            if (!v) {
                add(Severity::Error, zr.z, std::nullopt,
                    QStringLiteral("%1 группы %2 в Z-отчёте не число: «%3»").arg(what, groupLetter(g), t),
                    zr.dataZ.date());
                return;
            }
            zGroups[size_t(g)] = *v;
            zAll += *v;
        }
        const Money checksAll = sale ? shift.turnoverAll : shift.returnsAll;
        // Runs before the groups and whatever is undecided: a discount spread over several groups
        // leaves their split open, not the sum of the receipts.
        if (zAll != checksAll) {
            add(Severity::Error, zr.z, std::nullopt,
                QStringLiteral("%1: Z %2, чеки %3").arg(what, zAll.text(), checksAll.text()), zr.dataZ.date());
        }
        const auto& checks = sale ? shift.turnover : shift.returns;
        QSet<int> undecided = sale ? shift.turnoverUndecided : shift.returnsUndecided;
        if (shift.unplacedLines) {
            // A line outside the groups could belong to any of them, so all five are taken out,
            // not just those a discount touched.
            undecided = {0, 1, 2, 3, 4};
        }
        for (int g = 0; g < kGroups; ++g) {
            if (!undecided.contains(g) && zGroups[size_t(g)] != checks[size_t(g)]) {
                add(Severity::Error, zr.z, std::nullopt,
                    QStringLiteral("%1 группы %2: Z %3, чеки %4")
                        .arg(what, groupLetter(g), zGroups[size_t(g)].text(), checks[size_t(g)].text()),
                    zr.dataZ.date());
            }
        }
        // Only the turnover side adds this note; undecided groups of the returns are passed over
        // without a finding.
        if (!undecided.isEmpty() && sale) {
            add(Severity::Info, zr.z, std::nullopt,
                QStringLiteral("оборот групп %1 по чекам не сверяется: %2")
                    .arg(letters(undecided), shift.unplacedLines
                                                 ? QStringLiteral("есть строки с налогом вне групп А…Х")
                                                 : QStringLiteral("скидка или наценка чека приходится на "
                                                                  "несколько групп")),
                zr.dataZ.date());
        }
    }

    void checkShifts() {
        QSet<QDate> zDays;
        for (const ZReportRow& zr : m_data.zReports) {
            zDays.insert(zr.dataZ.date());
        }
        for (const ZReportRow& zr : m_data.zReports) {
            const auto it = m_shifts.constFind(zr.z);
            if (it == m_shifts.cend()) {
                // With no documents stored at all, the same remark would repeat for every Z
                // report, so nothing is said.
                if (!m_data.documents.isEmpty()) {
                    add(Severity::Info, zr.z, std::nullopt,
                        QStringLiteral("документов этого Z-отчёта в базе нет: обороты не сверяются"), zr.dataZ.date());
                }
                continue;
            }
            const Shift& shift = *it;
            compare(zr, shift, true);
            compare(zr, shift, false);
            if (shift.sales == 0) {
                add(Severity::Warning, zr.z, std::nullopt, QStringLiteral("Z-отчёт без продаж"), zr.dataZ.date());
            }
            // The limit itself is allowed: 86400 seconds pass, 86401 give the warning. Without
            // both times valid the length is not judged.
            if (shift.first.isValid() && zr.dataZ.isValid() && shift.first.secsTo(zr.dataZ) > kShiftLimitSecs) {
                add(Severity::Warning, zr.z, shift.firstDocument,
                    QStringLiteral("смена длиннее 24 часов: с %1 по %2").arg(when(shift.first), when(zr.dataZ)),
                    zr.dataZ.date());
            }
        }
        // Matches calendar days, not shifts: sales on the 3rd closed by a Z report at 00:30 on the
        // 4th give a warning if no other report is dated the 3rd.
        for (const auto& [day, where] : m_saleDays) {
            if (!zDays.contains(day) && !m_openZ.contains(where.first)) {
                add(Severity::Warning, where.first, where.second,
                    QStringLiteral("продажи за %1, а Z-отчёта за этот день нет").arg(Formats::dateText(day)), day);
            }
        }
    }

    const QString& m_zn;
    const AuditData& m_data;
    QVector<Finding> m_out;
    QSet<qint64> m_zNumbers;
    QHash<qint64, Shift> m_shifts;
    QSet<qint64> m_openZ;
    std::map<QDate, std::pair<qint64, qint64>> m_saleDays; // day -> its first sale's z and document
};

} // namespace

QVector<Finding> check(const QString& zn, const AuditData& data) {
    // The sort below is stable, so within one Z report the findings keep the order in which the
    // passes added them.
    QVector<Finding> out = Checker(zn, data).run();
    // Z reports in ascending order, a Z report's findings together; those without a Z first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Finding& a, const Finding& b) { return a.z.value_or(-1) < b.z.value_or(-1); });
    return out;
}

DbResult<QVector<Finding>> checkStored(Database& db, const QString& zn) {
    const auto data = AuditStore(db).load(zn);
    if (!data) {
        return DbStatus::failure(data.error());
    }
    return check(zn, *data);
}

QVector<Finding> inPeriod(const QVector<Finding>& findings, const QDate& from, const QDate& to) {
    QVector<Finding> out;
    for (const Finding& f : findings) {
        // Both bounds are inclusive. A finding without a valid day passes every period, so it is
        // shown rather than lost.
        if ((!from.isValid() || !f.day.isValid() || f.day >= from) &&
            (!to.isValid() || !f.day.isValid() || f.day <= to)) {
            out.append(f);
        }
    }
    return out;
}

QString severityText(Severity s) {
    switch (s) {
    case Severity::Error:
        return QStringLiteral("ошибка");
    case Severity::Warning:
        return QStringLiteral("предупреждение");
    case Severity::Info:
        // Leaves the switch for the return below it, which gives the text for Info.
        break;
    }
    return QStringLiteral("сведения");
}

QStringList fields(const Finding& f) {
    // A missing Z or document number becomes an empty field instead of being dropped, so the
    // columns keep their places and line() puts four tabs between the five fields.
    return {severityText(f.severity), f.zn, f.z ? QString::number(*f.z) : QString(),
            f.document ? QString::number(*f.document) : QString(), f.text};
}

QString line(const Finding& f) {
    return fields(f).join(u'\t');
}

bool hasErrors(const QVector<Finding>& findings) {
    // Warnings and information do not count, and an empty list gives false.
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

int groupOf(const QString& taxPr) {
    // Uses the mapping of ReceiptTotals, so callers here and the receipt sums agree on the group
    // numbers.
    return ReceiptTotals::groupOf(taxPr);
}

QString groupLetter(int group) {
    return ReceiptTotals::groupLetter(group);
}

} // namespace JournalAudit
