/*
 * Builds SalesTable chunks from short line descriptions, without a database. One object keeps the
 * line counter and the text numbers across its chunks, and a chunk carries only the texts not sent
 * before, so chunks must be used in the order they were made.
 */
#pragma once

#include "reports/SalesTable.h"

#include <QHash>

#include <initializer_list>
#include <optional>

// Sales lines for the view's tests, numbered and with their texts numbered the way a read hands them over.
class SalesLines {
public:
    struct Line {
        QString name;
        double code = 1;
        QDateTime when = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
        std::optional<double> qty = 1.0;
        std::optional<double> sum = 1.0;
        QString tax = QStringLiteral("1");
    };

    SalesTable::Chunk chunk(std::initializer_list<Line> lines) {
        SalesTable::Chunk c;
        for (const Line& l : lines) {
            add(c, l);
        }
        return c;
    }

    void add(SalesTable::Chunk& c, const Line& l) {
        SalesTable::Row r;
        // The running number also serves as the receipt number, so each line is a receipt of its
        // own.
        r.pr = ++m_pr;
        r.diPr = l.code;
        r.diChek = m_pr;
        r.dataMs = SalesTable::toMs(l.when.date(), l.when.time());
        r.qty = l.qty.value_or(0);
        r.sum = l.sum.value_or(0);
        // An absent amount is stored as 0 with its flag set, which tells it from a real zero. The
        // price is always flagged as null.
        r.nulls = (l.qty ? 0 : SalesTable::NullQty) | (l.sum ? 0 : SalesTable::NullSum) | SalesTable::NullPrice;
        r.name = id(c, l.name);
        r.code = id(c, QString::number(l.code));
        r.tax = id(c, l.tax);
        r.zn = id(c, QStringLiteral("КФ0001"));
        c.rows.append(r);
    }

private:
    // Gives a text its number, starting at 1, and adds it to the chunk on first use. Empty text is
    // 0 and is never added.
    quint32 id(SalesTable::Chunk& c, const QString& text) {
        if (text.isEmpty()) {
            return 0;
        }
        if (!m_ids.contains(text)) {
            m_ids.insert(text, m_next++);
            c.texts << text;
        }
        return m_ids.value(text);
    }

    QHash<QString, quint32> m_ids;
    quint32 m_next = 1;
    qint64 m_pr = 0;
};
