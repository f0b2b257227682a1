#pragma once

#include "common/Win1251.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Journal records written byte by byte for the tests: positions from 1, numbers little-endian.
struct RecordBytes {
    QByteArray bytes;

    RecordBytes(int size, int type) : bytes(size, '\0') {
        if (size > 0) {
            bytes[0] = char(type);
        }
    }
    RecordBytes& le(int position, int width, qint64 value) {
        for (int i = 0; i < width; ++i) {
            bytes[position - 1 + i] = char((quint64(value) >> (8 * i)) & 0xFF);
        }
        return *this;
    }
    RecordBytes& text(int position, const QString& text) {
        const QByteArray encoded = Win1251::encode(text);
        for (int i = 0; i < encoded.size(); ++i) {
            bytes[position - 1 + i] = encoded[i];
        }
        return *this;
    }
    QString base64() const { return QString::fromLatin1(bytes.toBase64()); }
};

// A line record (type 1 sale, 8 reversal) in the 2016 (86 bytes) or 2021 (135 bytes) layout.
inline RecordBytes lineRecord(bool is2016, int type, qint64 price, qint64 sum, qint64 qty, qint64 code,
                              const QString& name, int vat = 1, int dep = 1) {
    RecordBytes r(is2016 ? 86 : 135, type);
    r.le(7, 1, vat).le(9, 4, price).le(17, 8, sum).le(25, 8, code).le(41, 4, qty).text(45, name);
    if (!is2016) {
        r.le(134, 2, dep);
    }
    return r;
}

// The answer to 125 "0" as the PC receives it over LAN: the header fields after the result code.
inline QString headerAnswer(const QString& number, const QString& date, const QString& letter, const QString& z,
                            const QString& zn = QStringLiteral("КР00012345")) {
    QStringList fields{QStringLiteral("}S"), number, date, letter, z};
    while (fields.size() < 11) {
        fields << QString();
    }
    fields << zn;
    return fields.join(QLatin1Char('\t')) + QLatin1Char('\t') + QChar(0x05);
}
