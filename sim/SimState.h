#pragma once

#include "SimJournal.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// One article of the register's table, as command 107 reads and writes it.
struct SimArticle {
    qint64 code = 0;
    QString ukt; // product classification code
    QString name;
    QString price = QStringLiteral("0.00");
    QString tax = QStringLiteral("1");
    QString dep = QStringLiteral("1");
    QString group = QStringLiteral("1");
    QString priceType = QStringLiteral("1");
    QString qty = QStringLiteral("0.000");
    QStringList barcodes{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QString unit = QStringLiteral("0");
    QString weighed = QStringLiteral("0");

    static SimArticle fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
};

// Everything the simulated register remembers. Loaded from and dumped to the state JSON
// (the schema is in sim/README.md); keys this class does not know are kept and written back.
class SimState {
public:
    static constexpr int kHeaderLines = 10;

    QString identity = QStringLiteral("КР00000001");
    QStringList header; // up to ten receipt header lines
    QString fmNumber = QStringLiteral("ФН0000000001");
    QString clock = QStringLiteral("now"); // "dd-MM-yy hh:mm:ss" or "now"
    QString fiscalized = QStringLiteral("1");
    QString nZreport = QStringLiteral("0");
    std::map<qint64, SimArticle> articles; // by code, so the table walks in code order
    QMap<qint64, QString> reject;          // article code -> error code that "P" answers with
    QList<SimZReport> zReports;            // ascending by z
    QList<SimDocument> journal;            // ascending by number

    // Reads the state; missing keys keep their defaults. Empty with the reason in `error` on bad JSON.
    static std::optional<SimState> fromJson(const QByteArray& json, QString* error = nullptr);
    static std::optional<SimState> load(const QString& path, QString* error = nullptr);
    QJsonObject toJson() const;
    bool save(const QString& path, QString* error = nullptr) const;

    // The register's clock as "dd-MM-yy hh:mm:ss".
    QString clockText() const;

    // A small shop with Cyrillic names, for users without a register.
    static SimState demo();

private:
    QJsonObject m_extra; // keys kept for other parts of the state
};
