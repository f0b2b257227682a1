/*
 * Holds the pacing of the register exchange as compile-time constants and hands it out by
 * reference. One table has a row for each operation that opens a link, with the waits and choices
 * for its open and close; the waits inside the exchange are shared by them. The fast tables are
 * derived from the normal one, so a wait edited there can change fast exchange too. Nothing is
 * written at run time, so operations on several threads can read the tables without a lock.
 */
#include "LinkTable.h"

#include <array>

namespace LinkTable {

namespace {

using enum SerialFailureStyle;
using enum ProbeMode;

// clang-format off
constexpr std::array<LinkRow, 7> kRows = {{
    // operation                      name                  serial fail cfg  lan purge sess  a2     header probe         noRep NEWPPO ident  close style               after
    {LinkOperation::Method,         "method",               80,  A,   100, 100, true,  100, false, false, LanAndSerial, 1,    false, true,  100, CloseStyle::Method,    0},
    {LinkOperation::CheckRegister,  "проверить РРО",        80,  A,   100, 50,  true,  100, false, false, LanAndSerial, 2,    true,  false, 500, CloseStyle::Check,     0},
    {LinkOperation::ReadArticles,   "Считать Коды",         100, A,   100, 100, false, 200, true,  false, None,         0,    false, false, 50,  CloseStyle::Immediate, 200},
    {LinkOperation::ReadJournal,    "Обновить",             50,  B,   50,  100, true,  100, false, false, LanOnly,      0,    false, false, 100, CloseStyle::Method,    100},
    {LinkOperation::DeleteArticles, "Удалить все Коды",     50,  B,   50,  100, false, 500, true,  false, None,         0,    false, false, 200, CloseStyle::Immediate, 200},
    {LinkOperation::WriteArticles,  "Записать Коды",        50,  B,   50,  100, false, 300, true,  false, None,         0,    false, false, 50,  CloseStyle::Immediate, 500},
    {LinkOperation::ReadHeader,     "Считать Шапку Чека",   100, B,   100, 100, false, 100, false, true,  None,         0,    false, false, 200, CloseStyle::Immediate, 0},
}};

constexpr ExchangeWaits kExchange{
    .beforeSendMs = 50,
    .afterLanSendMs = 20,
    .serialFirstMs = 100,
    .serialSecondMs = 500,
    .serialResendMs = 500,
    .lanFrameMs = 100,
    .lanFirstFieldMs = 200,
    .lanPieceMs = 100,
    .reconnectPauseMs = 100,
    .resendFirstFieldMs = 200,
    .probeMs = 100,
    .closeSettleMs = 100,
    .methodPauseMs = 200,
    .checkSettleMs = 500,
    .checkPauseMs = 1000,
};

// Starts as a copy, so the waits not zeroed below, such as those of the serial receives, follow
// any edit of kExchange.
constexpr ExchangeWaits kFastExchange = [] {
    ExchangeWaits w = kExchange;
    w.beforeSendMs = 0;
    w.afterLanSendMs = 0;
    w.lanFrameMs = 0;
    w.lanFirstFieldMs = 0;
    w.lanPieceMs = 0;
    w.resendFirstFieldMs = 0;
    return w;
}();

// The sums use kExchange because the same fields are 0 in kFastExchange. They give 100 + 200 + 100
// = 400 ms before a first answer and 200 + 100 = 300 ms after a resend.
constexpr FastWaits kFast{
    .answerStartMs = kExchange.lanFrameMs + kExchange.lanFirstFieldMs + kExchange.lanPieceMs,
    .resendStartMs = kExchange.resendFirstFieldMs + kExchange.lanPieceMs,
    .pieceMs = kExchange.lanPieceMs,
    .graceMs = 5,
    .tabSilenceMs = 30,
};
// clang-format on

} // namespace

const LinkRow& row(LinkOperation operation) {
    for (const LinkRow& r : kRows) {
        if (r.operation == operation) {
            return r;
        }
    }
    // An operation without a row gets the Method row, so a new LinkOperation needs its own row to
    // have its own waits.
    return kRows[0];
}

const ExchangeWaits& exchange(bool fast) {
    return fast ? kFastExchange : kExchange;
}

const FastWaits& fast() {
    return kFast;
}

} // namespace LinkTable
