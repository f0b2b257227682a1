#pragma once

#include "PreparedReport.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "common/CancelToken.h"
#include "common/OpStatus.h"

#include <QDateTime>
#include <QList>

#include <functional>

struct PrepareOptions {
    CancelToken cancel;
    // Rows laid out so far, out of all; called now and then on the preparing thread.
    std::function<void(int done, int total)> progress;
    QDateTime now;         // [Date] and [Time]; the current time when left empty
    int maxPages = 100000; // a larger report is refused rather than filling the memory
};

// The report engine: lays out a template over a dataset into pages. Plain functions without widgets, safe to run
// on a worker thread; the datasets are taken by value, so the caller's views may change meanwhile.
namespace ReportEngine {

// Prepares the pages of `layout` over the dataset it names (frxDBDataset1 unless its <body> says otherwise).
OpResult<PreparedReport> prepare(ReportTemplate layout, const QList<ReportDataset>& datasets,
                                 const PrepareOptions& options = {});
// Reads the template file and prepares it; a missing or malformed file is an error naming the file.
OpResult<PreparedReport> prepareFile(const QString& path, const QList<ReportDataset>& datasets,
                                     const PrepareOptions& options = {});

} // namespace ReportEngine
