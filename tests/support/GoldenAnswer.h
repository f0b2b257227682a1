#pragma once

// Raw register answers kept as golden files under tests/data/answers/, each beside what the PC must read from it.
// The simulator's tests check that it sends exactly these bytes; the link's tests check that the PC reads exactly
// these fields from them. Neither side restates the other's rules.
//
//     # comment lines
//     transport: lan | serial
//     variant: 0 | 1 | 2
//     command: 255            (the request it answers)
//     seq: 2D                 (the request's sequence byte, echoed by a frame answer)
//     bytes: 01 30 30 ...     (the answer as it goes over the wire, hexadecimal)
//     field N: "value"        (what GetField gives, N from 1; \t stands for a TAB)
//     register error: "-111002"   (the code the register was told to refuse with; empty for a success)
//     global error: "-111002"     (what the PC's error rule makes of it)

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

struct GoldenAnswer {
    QString name;
    bool lan = false;
    int variant = 0;
    int command = 0;
    int seq = 0;
    QByteArray bytes;
    QMap<int, QString> fields;
    QString registerError;
    QString globalError;

    // Every golden answer, in file-name order.
    static QList<GoldenAnswer> all() {
        QList<GoldenAnswer> out;
        const QDir dir(TestSupport::sourceDir() + QStringLiteral("/tests/data/answers"));
        for (const QString& file : dir.entryList({QStringLiteral("*.answer")}, QDir::Files, QDir::Name)) {
            out << read(dir.filePath(file));
        }
        return out;
    }

    static GoldenAnswer read(const QString& path) {
        GoldenAnswer a;
        a.name = QFileInfo(path).completeBaseName();
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Text);
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.startsWith(u'#') || !line.contains(QLatin1String(": "))) {
                continue;
            }
            const QString key = line.section(QStringLiteral(": "), 0, 0);
            const QString value = line.section(QStringLiteral(": "), 1);
            if (key == QLatin1String("transport")) {
                a.lan = value == QLatin1String("lan");
            } else if (key == QLatin1String("variant")) {
                a.variant = value.toInt();
            } else if (key == QLatin1String("command")) {
                a.command = value.toInt();
            } else if (key == QLatin1String("seq")) {
                a.seq = value.toInt(nullptr, 16);
            } else if (key == QLatin1String("bytes")) {
                a.bytes = QByteArray::fromHex(value.toLatin1());
            } else if (key.startsWith(QLatin1String("field "))) {
                a.fields.insert(key.mid(6).toInt(), quoted(value));
            } else if (key == QLatin1String("register error")) {
                a.registerError = quoted(value);
            } else if (key == QLatin1String("global error")) {
                a.globalError = quoted(value);
            }
        }
        return a;
    }

private:
    static QString quoted(const QString& value) {
        QString v = value.mid(1, value.size() - 2);
        return v.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    }
};

inline void PrintTo(const GoldenAnswer& a, std::ostream* os) {
    *os << a.name.toStdString();
}
