#pragma once

#include "SalesFields.h"

#include "common/Money.h"
#include "db/ReceiptKinds.h"
#include "db/Records.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

// Sales lines held compactly: a year of a shop's sales is a million lines, so each line is a fixed record of
// numbers and its texts are numbers into one list of distinct texts (names, codes, tax groups repeat).
// Copying a table is cheap (the lists are shared until one side changes).
class SalesTable {
public:
    enum NullBit : quint8 { NullDiPr = 1, NullDataPr = 2, NullQty = 4, NullPrice = 8, NullSum = 16 };

    struct Row {
        qint64 pr = 0;
        qint64 diChek = 0;
        qint64 dataMs = 0; // wall-clock time of the sale as milliseconds from 1970-01-01 00:00:00
        double diPr = 0;
        double qty = 0;
        double price = 0;
        double sum = 0;
        quint32 code = 0; // numbers into the text list; 0 is the empty text
        quint32 name = 0;
        quint32 tax = 0;
        quint32 zn = 0;
        quint32 dep = 0;
        quint32 receipt = 0; // number into the receipt list; 0: the line's document is not stored
        quint8 nulls = 0;    // NullBit
    };

    // The document a line belongs to, as much of it as the totals and the receipts report need.
    struct Receipt {
        qint64 diChek = 0;
        qint64 z = 0;
        ReceiptKind kind = ReceiptKind::Other;
        QString typeCh;
        QDateTime dataCh;
        std::optional<Money> total; // the amount sum_ch begins with
        Money rounding;             // sum_ch2
        Money discount;             // sum_ch3: discounts (negative) and markups
    };

    // Lines read together, with the texts and receipts that first appear in them (they continue the table's
    // lists).
    struct Chunk {
        QList<Row> rows;
        QStringList texts;
        QList<Receipt> receipts;
    };

    SalesTable();

    int size() const { return int(m_rows.size()); }
    void clear();
    void append(const Chunk& chunk);

    const Row& row(int i) const { return m_rows[i]; }
    const QString& textAt(quint32 id) const { return m_texts[qsizetype(id)]; }
    int textCount() const { return int(m_texts.size()); }
    const Receipt& receiptAt(quint32 id) const { return m_receipts[qsizetype(id)]; }
    int receiptCount() const { return int(m_receipts.size()); }

    // The line as the stores give it.
    LineRow line(int i) const;
    // A cell as the sales grid shows it: dates "dd-MM-yy hh:mm:ss", codes without decimals, quantities "0.000",
    // prices and amounts "0.00"; empty for NULL.
    QString text(int i, SalesField field) const;
    // A number field's value (time fields in milliseconds); empty for NULL or a text field.
    std::optional<double> number(int i, SalesField field) const;
    // The text field's number into the text list.
    quint32 textId(int i, SalesField field) const;

    static qint64 toMs(const QDate& date, const QTime& time);
    static QDateTime toDateTime(qint64 ms);
    static std::pair<QDate, QTime> split(qint64 ms);
    static qint64 julianDay(qint64 ms);

private:
    QList<Row> m_rows;
    QStringList m_texts;
    QList<Receipt> m_receipts;
};
