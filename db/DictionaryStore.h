#pragma once

#include "DbResult.h"
#include "Records.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

class Database;

// The classification dictionary: abbreviations with their codes (tb_k), the abbreviations offered (tb_type)
// and the codes offered (tb_kf).
class DictionaryStore {
public:
    explicit DictionaryStore(Database& db) : m_db(db) {}

    // A classification code as the lists and the article grid show it: a whole number without decimals (codes
    // are stored as numbers, so leading zeros are not kept); an empty value gives an empty text.
    static QString codeText(const QVariant& kf);

    // tb_k in name_pr order (qry_f).
    DbResult<QVector<DictionaryEntry>> entries();
    DbResult<qint64> addEntry(const DictionaryEntry& entry);
    // Deletes every tb_k row whose name_pr equals `name` (rows with an empty name_pr never match).
    DbStatus deleteByName(const QString& name);

    // tb_kf codes in the order they were added (qry_kf).
    DbResult<QVector<double>> codes();
    DbResult<qint64> addCode(double kf);

    // tb_type abbreviations (qry_type).
    DbResult<QStringList> types();
    DbResult<qint64> addType(const QString& type);

private:
    Database& m_db;
};
