#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// Rows of the tables as the stores read and write them. A null QString is written as NULL; texts are cut to
// their column width on write.

// tb_zn: one register.
struct RegisterRow {
    qint64 id = 0; // id_zn
    QString zn;    // factory number
    QString ip;    // connection parameter: IP address or baud rate
    QString pass;  // connection type: "LAN" or a serial port name
    QString inf;   // receipt header
};

// tb_z: one Z report of a register.
struct ZReportRow {
    qint64 id = 0; // id_zn of tb_z
    QString zn;
    qint64 z = 0;
    QDateTime dataZ;
    std::optional<qint64> nChk;
    std::optional<qint64> nRet;
    std::array<QString, 5> sTax; // STax0..STax4: turnover of groups А, Б, В, Г, Х
    std::array<QString, 5> sRet; // SRet0..SRet4: returns of the same groups
};

// tb_ch: one journal document.
struct ReceiptRow {
    qint64 id = 0; // id_ch
    qint64 diChek = 0;
    QString typeCh;
    QDateTime dataCh;
    qint64 z = 0;
    QString sumCh;  // total
    QString sumCh2; // rounding
    QString sumCh3; // discount (negative) or markup
    QString sumCh4;
    QString sumCh5;
    QString zn;
};

// tb_pr: one receipt line.
struct LineRow {
    qint64 pr = 0;
    std::optional<double> diPr; // article code as a number; empty for lines that are not sales
    qint64 diChek = 0;
    QDateTime dataPr;
    QString codePr;
    QString namePr;
    std::optional<double> qtyPr;
    std::optional<double> pricePr;
    std::optional<double> sumPr;
    QString taxPr;
    QString zn;
    QString dep;
};

// A journal document as it is stored: its receipt row and all its lines, written together or not at all.
// The lines take `di_chek` and `zn` from the receipt.
struct JournalDocument {
    ReceiptRow receipt;
    QVector<LineRow> lines;
};

// tb_k: one abbreviation of the classification dictionary.
struct DictionaryEntry {
    qint64 id = 0; // id_k
    QString namePr;
    QString type;
    std::optional<double> kf;
};
