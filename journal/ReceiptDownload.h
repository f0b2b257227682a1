#pragma once

#include "ReadJournal.h"

class JournalStore;
class JournalReadSink;
class OperationContext;
class RegisterLink;

// The second phase of "Обновить", on the link the Z reports were read over: every journal document after the
// highest one stored, in the 2016 record layout for protocol variant 0 and the 2021 layout for variants 1 and 2.
// Each document is stored with its lines in one transaction. Closes the link in every case.
namespace ReceiptDownload {

// `result` carries the counts so far and receives the outcome.
void run(OperationContext& ctx, RegisterLink& link, JournalStore& store, JournalReadSink& sink, const QString& zn,
         ReadJournal::Result& result);

} // namespace ReceiptDownload
