/*
 * Collects the values a report needs first and turns them into pages in a second step. The first
 * step reads the database only for a template over receipt lines; other templates get by with the
 * sales rows handed in. The second picks a single dataset and passes it to the engine without
 * touching the database.
 */
#include "ReportJob.h"

#include "ReportDatasets.h"

#include "db/Database.h"
#include "db/JournalStore.h"

OpResult<ReportJob> ReportJob::make(ReportTemplate layout, SalesRowSet sales, Database* db, const QString& zn) {
    ReportJob job{std::move(layout), std::move(sales), std::nullopt, std::nullopt};
    if (job.layout.dataset.compare(ReportDatasets::kReceiptLines, Qt::CaseInsensitive) != 0) {
        return job;
    }
    auto fail = [&job](const QString& detail) {
        return OpStatus::failure(QStringLiteral("Данные отчёта %1 не прочитаны: %2").arg(job.layout.file, detail));
    };
    if (!db) {
        return fail(QStringLiteral("база данных не открыта"));
    }
    // Its own reads, one register's receipts: the journal tab's queries stay as they are.
    JournalStore store(*db);
    const auto receipts = store.allReceipts(zn);
    if (!receipts) {
        return fail(receipts.error());
    }
    QVector<JournalDocument> documents;
    documents.reserve(receipts->size());
    for (const ReceiptRow& r : *receipts) {
        auto lines = store.lines(zn, r.diChek);
        if (!lines) {
            // One receipt that can't be read fails the whole job, so no report is built from part
            // of the receipts.
            return fail(lines.error());
        }
        documents.append({r, std::move(*lines)});
    }
    job.receipts = ReportDatasets::receiptLines(documents);
    return job;
}

OpResult<PreparedReport> ReportJob::prepare(const PrepareOptions& options) const {
    if (options.cancel.isCancelled()) {
        return OpStatus::cancelled(); // a newer report took over before this one started
    }
    QList<ReportDataset> datasets;
    // A dataset handed over whole wins over the receipts read by make(), and both win over the
    // sales rows.
    if (given) {
        datasets << *given;
    } else if (receipts) {
        datasets << *receipts;
    } else if (layout.dataset.compare(ReportDatasets::kSalesReceipts, Qt::CaseInsensitive) == 0) {
        datasets << ReportDatasets::salesReceipts(sales);
    } else {
        datasets << ReportDatasets::sales(sales.lines());
    }
    // The job is const, so the engine gets a copy of the layout and the job can be prepared again.
    return ReportEngine::prepare(layout, datasets, options);
}
