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
    Method,   // LAN: close the socket, 100 ms, free; then 200 ms
    Check,    // purge, 500 ms, free; then 1000 ms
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
};

namespace LinkTable {
const LinkRow& row(LinkOperation operation);
} // namespace LinkTable
