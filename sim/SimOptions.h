#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The simulator's command line.
struct SimOptions {
    QString statePath;
    int variant = 0;
    QString lanAddress; // empty: no LAN listener
    int port = 5999;
    QString ptyLink; // empty: no pseudo-terminal
    bool silent = false;
    int silentAfter = -1;   // answer this many requests, then none
    int dropEvery = 0;      // leave every K-th request unanswered
    int syncBytes = 0;      // 0x16 bytes before each serial answer
    int answerDelayMs = 0;  // each answer goes out this long after its request
    int pieceBytes = 0;     // answers go out in pieces of this many bytes (0: whole)
    int pieceMs = 0;        // between two pieces of an answer
    int countOffset = 0;    // added to the count byte of text-packet answers (kept to 0..0xFF): a count that lies
    int repeatEvery = 0;    // the K-th, 2K-th, ... command answer comes after the previous answer sent once more
    int badRecordEvery = 0; // the K-th, 2K-th, ... answer with journal records carries one that does not decode
    QString requestLog;
    QString dumpState;
    bool demo = false;
    bool journalFault = false; // 124 by dates answers "-1"
    int journalDocuments = 0;  // synthesise this many journal documents after the state's
    int journalSeed = 1;
    QString journalStart;          // "dd-MM-yy": the first day of the synthesised journal
    bool journalGap = false;       // the synthesised journal loses a document number on its second day
    bool journalZOff = false;      // the second day's Z turnover of group А is a kopeck above its receipts
    bool journalLongShift = false; // the second day has no Z report: its shift closes on the third day

    // Empty with the reason in `error` when the arguments do not make a register.
    static std::optional<SimOptions> parse(const QStringList& arguments, QString* error);
};
