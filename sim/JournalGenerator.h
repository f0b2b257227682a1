#pragma once

#include <QDate>

class SimState;

// Synthesises a shop's journal for tests, benchmarks and the demo: day by day a cash-in document, sales (with
// reversals, discounts and markups, cash and card payments with cash rounding), returns, cancelled receipts and
// service receipts, and at the end of each day a Z document with its Z report. The same seed, start and state
// give the same journal.
namespace JournalGenerator {

struct Options {
    int documents = 0; // stop after this many documents (0: no limit)
    int days = 0;      // stop after this many days (0: no limit)
    quint32 seed = 1;
    QDate start; // the first day; invalid: 30 days before the register's clock
    // Faults for the journal audit, each on the second day: a document number left out; the Z report's turnover
    // of group А one kopeck above its receipts; no Z report that evening, so the shift runs into the third day.
    bool gap = false;
    bool zOffByKopeck = false;
    bool longShift = false;
};

// Appends after the documents and Z reports the state holds, numbering on from them; the articles sold are the
// state's (a few bread and milk articles when it has none). nZreport becomes the last Z report's number.
void generate(SimState& state, const Options& options);

} // namespace JournalGenerator
