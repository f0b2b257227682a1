/*
 * Prints the stored journal of a register, each Z report followed by its documents. Both are
 * loaded up front and the documents grouped by Z number; each report then takes its group out of
 * the map, and what remains belongs to no stored report. The number of lines in a document costs
 * one more query per document, and a failure there ends a listing that is already partly printed.
 */
#include "JournalListCommand.h"

#include "common/Formats.h"
#include "db/DbMessages.h"
#include "db/JournalStore.h"

#include <QMap>

namespace {

// A missing count becomes an empty field, which keeps the later columns in place and stays
// distinct from a real 0.
QString optionalNumber(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

} // namespace

QString JournalListCommand::details() const {
    return QStringLiteral("Строки Z-отчётов: Z<TAB>номер<TAB>дата<TAB>чеков<TAB>оборот А…Х<TAB>возврат А…Х\n"
                          "Строки документов: D<TAB>номер<TAB>Z<TAB>время<TAB>тип<TAB>итог<TAB>округл.<TAB>"
                          "скидка/наценка<TAB>строк\n"
                          "Документы идут после своего Z-отчёта, по возрастанию номера; документы без записанного\n"
                          "Z-отчёта (день ещё не закрыт) — в конце.");
}

QString JournalListCommand::checkArguments(const QStringList& args) const {
    return args.size() == 1 ? QString() : QStringLiteral("ждёт один аргумент: заводской номер РРО");
}

int JournalListCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    const QString& zn = args.first();
    JournalStore store(db);
    const auto zReports = store.zReports(zn);
    const auto receipts = store.allReceipts(zn);
    if (!zReports || !receipts) {
        // Picks the error of the query that failed; when both did, that of the Z reports is shown.
        ctx.err << DbMessages::failed(zReports ? receipts.error() : zReports.error()) << "\n";
        return ExitFailure;
    }
    // QMap iterates by key, so the groups left over at the end come in ascending Z; inside a group
    // the order given by `allReceipts` is kept.
    QMap<qint64, QVector<ReceiptRow>> byZ;
    for (const ReceiptRow& r : *receipts) {
        byZ[r.z].append(r);
    }
    // Reports its own database error and returns false, so the callers only have to turn that into
    // the exit code.
    auto printDocuments = [&](const QVector<ReceiptRow>& documents) {
        for (const ReceiptRow& r : documents) {
            const auto lines = store.lines(zn, r.diChek);
            if (!lines) {
                ctx.err << DbMessages::failed(lines.error()) << "\n";
                return false;
            }
            ctx.out << QStringList{QStringLiteral("D"),
                                   QString::number(r.diChek),
                                   QString::number(r.z),
                                   Formats::dateTimeText(r.dataCh),
                                   r.typeCh,
                                   r.sumCh,
                                   r.sumCh2,
                                   r.sumCh3,
                                   QString::number(lines->size())}
                           .join(u'\t')
                    << "\n";
        }
        return true;
    };
    for (const ZReportRow& z : *zReports) {
        QStringList fields{QStringLiteral("Z"), QString::number(z.z), Formats::dateTimeText(z.dataZ),
                           optionalNumber(z.nChk)};
        for (const QString& t : z.sTax) {
            fields << t;
        }
        for (const QString& t : z.sRet) {
            fields << t;
        }
        ctx.out << fields.join(u'\t') << "\n";
        // `take` removes the group as it hands it over, so the loop below does not print these
        // documents again. For a Z report without documents it returns an empty list, and nothing
        // is printed.
        if (!printDocuments(byZ.take(z.z))) {
            return ExitFailure;
        }
    }
    // Documents whose Z report is not stored (the open day's receipts, a start marker) come last.
    for (const QVector<ReceiptRow>& documents : std::as_const(byZ)) {
        if (!printDocuments(documents)) {
            return ExitFailure;
        }
    }
    return ExitDone;
}
