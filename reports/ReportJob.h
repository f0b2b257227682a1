#pragma once

#include "PreparedReport.h"
#include "ReportDataset.h"
#include "ReportEngine.h"
#include "ReportTemplate.h"
#include "SalesRowSet.h"
#include "common/OpStatus.h"

#include <optional>

class Database;

// A report ready to be prepared: its template read and its data taken as values. Made on the thread that owns the
// views and the database connection (the window's, or the command line's), prepared on any other.
struct ReportJob {
    ReportTemplate layout;
    SalesRowSet sales;                     // frxDBDataset1: the sales view's rows in its order
    std::optional<ReportDataset> receipts; // frxDBDataset2, read only when the template lists it
    std::optional<ReportDataset> given;    // a dataset handed over whole (the audit act's findings)

    // Takes the data `layout` needs: the sales rows as given, and every receipt of register `zn` with its lines
    // through the calling thread's connection of `db` when the template reads them.
    static OpResult<ReportJob> make(ReportTemplate layout, SalesRowSet sales, Database* db, const QString& zn);

    // Builds the datasets and lays out the pages; safe on a worker thread.
    OpResult<PreparedReport> prepare(const PrepareOptions& options = {}) const;
};
