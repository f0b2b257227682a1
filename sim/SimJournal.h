#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One record of a journal document, described by what it means; the bytes of either journal layout are made
// from it when the register answers (JournalEncoder). Money in hundredths, quantities in thousandths.
struct SimRecord {
    enum class Kind { Sale, Reversal, Payment, Discount, Record5, Totals, Cancel, End, Raw };

    Kind kind = Kind::Raw;
    // Sale and reversal lines.
    qint64 code = 0;
    QString name; // also the payment's name
    qint64 price = 0;
    qint64 qty = 0;
    qint64 sum = 0;
    int tax = 1;
    int dep = 1;
    // Payment: amount paid, given and change, 0 cash / 1 card. Discount (negative) or markup, record 5,
    // totals and end of document: amount (the end's total). Totals: second. End: rounding.
    qint64 amount = 0;
    qint64 given = 0;
    qint64 change = 0;
    int payType = 0;
    qint64 second = 0;
    qint64 rounding = 0;
    bool short32 = false; // record 5 keeps a 32-bit amount
    // Raw records: bytes sent in either layout, or a Base64 text sent as it stands.
    QByteArray bytes;
    std::optional<QString> base64;
    // The record's status field when a test wants another one than the register's own.
    std::optional<QString> status;

    static std::optional<SimRecord> fromJson(const QJsonObject& object, QString* error);
    QJsonObject toJson() const;
};

// One journal document: the header of 125 "0", its records, and its printed text for 125 "1".
struct SimDocument {
    qint64 number = 0;
    QString date; // "dd-MM-yy hh:mm:ss"
    QString type; // F fiscal, S return, N service, P cash in/out, Z Z report
    qint64 z = 0;
    QList<SimRecord> records;
    QStringList text;                   // printed lines; made from the records when empty
    std::optional<qint64> headerNumber; // a header that names another number (a register's fault)

    static std::optional<SimDocument> fromJson(const QJsonObject& object, QString* error);
    QJsonObject toJson() const;
};

// One Z report as command 114 tells it.
struct SimZReport {
    qint64 z = 0;
    QString date;        // "dd-MM-yy hh:mm:ss"
    qint64 document = 0; // its number in the journal
    qint64 receipts = 0;
    std::array<qint64, 5> turnover{}; // tax groups А, Б, В, Г, Х
    qint64 returnReceipts = 0;
    std::array<qint64, 5> returns{};

    static std::optional<SimZReport> fromJson(const QJsonObject& object, QString* error);
    QJsonObject toJson() const;
};
