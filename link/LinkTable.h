#pragma once

#include <QString>

// The register operations that open a link, each with its own fixed waits.
enum class LinkOperation {
    Method,         // the plain open/close: reconnect inside ExecuteCommand, receipt text view
    CheckRegister,  // "проверить РРО"
    ReadArticles,   // "Считать Коды"
    ReadJournal,    // "Обновить", Z reports and receipts
    DeleteArticles, // "Удалить все Коды"
    WriteArticles,  // "Записать Коды"
    ReadHeader,     // "Считать Шапку Чека"
};

// How a failed serial port is reported.
enum class SerialFailureStyle {
    A, // "Korvalt": "Ошибка подключения ", brand label back to "Korvalt"
    B, // "Winsock error #" with the port's code and description
};

enum class ProbeMode {
    None,
    LanOnly,
    LanAndSerial,
};

// How the link is closed after the close reply wait.
enum class CloseStyle {
    Method,   // LAN: close the socket, settle, free; then the method's pause
    Check,    // purge, settle, free; then the check's pause
    Immediate // free right after the reply wait
};

// One row of the per-operation waits (milliseconds). The register needs these pauses; they are data, so
// every operation's pacing can be read and changed in one place.
struct LinkRow {
    LinkOperation operation;
    const char* name;
    int serialSettleMs; // after opening the port
    SerialFailureStyle serialFailure;
    int configSettleMs;   // after configuring the port
    int lanSettleMs;      // after connecting
    bool lanPurge;        // purge after the LAN settle
    int sessionWaitMs;    // receive of the SessionOpen reply
    bool logSessionReply; // "a2= " with the reply
    bool headerSession;   // session only in variants 0 and 1, reply read twice, errors in style B
    ProbeMode probe;
    int serialNoReplyVariant; // the variant of a register that ignores the short identification frame
    bool logProbeResult;      // "подключить NEWPPO =" after a LAN probe
    bool identifyAfterOpen;   // sends 255 IDnumber once the link is up and ignores the answer
    int closeReplyWaitMs;
    CloseStyle closeStyle;
    int afterConnectMs; // between the connect command an operation runs first and its own open
};

// The fixed waits of the command exchange itself, the probes and the closes, shared by every operation.
struct ExchangeWaits {
    int beforeSendMs;       // after the purge, before every send
    int afterLanSendMs;     // after a LAN send
    int serialFirstMs;      // receive until 0x03
    int serialSecondMs;     // the second receive when the first brought nothing
    int serialResendMs;     // the receive after the resend
    int lanFrameMs;         // receive until 0x04 (a text packet has none: this one times out)
    int lanFirstFieldMs;    // receive until TAB when no 0x04 came
    int lanPieceMs;         // each further TAB-ended piece; silence ends the answer
    int reconnectPauseMs;   // before and after the close of a reconnect
    int resendFirstFieldMs; // the first piece after the reconnect's resend
    int probeMs;            // the serial probe's receives, the LAN greeting's second piece
    int closeSettleMs;      // method close: after closing the socket
    int methodPauseMs;      // method close: after everything
    int checkSettleMs;      // "проверить РРО" close: after the purge
    int checkPauseMs;       // "проверить РРО" close: after everything
};

// The fast exchange waits for the end that an answer's own framing shows (LinkSettings::fast). A register that
// does not answer still gets the silences of the normal exchange, so a silent one costs what it costs there.
struct FastWaits {
    int answerStartMs; // LAN: silence before an answer's first byte (the normal receives: 100 + 200 + 100)
    int resendStartMs; // LAN: the same after the reconnect's resend (200 + 100)
    int pieceMs;       // silence inside an answer that is not whole yet (the normal piece time-out)
    int graceMs;       // a text packet whole by its count byte: a stray byte in this time contradicts the count
    int tabSilenceMs;  // no count to trust (0xFF or contradicted): silence after a TAB that ends the answer
};

namespace LinkTable {
const LinkRow& row(LinkOperation operation);
// The fast table drops the pauses before and after a send; its LAN receives take what the wait for the whole
// answer gathered (time-out 0). The serial receives, the reconnect and the closes keep their waits.
const ExchangeWaits& exchange(bool fast = false);
const FastWaits& fast();
} // namespace LinkTable
