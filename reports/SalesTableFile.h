#pragma once

#include "SalesRowSet.h"
#include "SalesView.h"
#include "TableFile.h"

// The sales rows as the sales grid shows them (its columns, captions and texts) as a table for a file; with the
// totals, their captions and values follow the rows as the tab's totals line does.
namespace SalesTableFile {

TableFile::Source source(const SalesRowSet& rows, const SalesView::Totals* totals = nullptr);

} // namespace SalesTableFile
