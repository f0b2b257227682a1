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

    // A classification code as the lists and the article grid show it: a code stored as text as it stands; a
    // number (a database of the older kind stored codes as numbers) as its digits with the leading zero back
    // (evenCode); an empty value gives an empty text.
    static QString codeText(const QVariant& kf);
    // Every valid code has an even number of digits, so an odd count of digits lost a leading zero on its way
    // through a number: "401" gives "0401", "401201100" gives "0401201100"; other texts stay.
    static QString evenCode(const QString& code);

    // tb_k in name_pr order (qry_f).
    DbResult<QVector<DictionaryEntry>> entries();
    DbResult<qint64> addEntry(const DictionaryEntry& entry);
    // Deletes every tb_k row whose name_pr equals `name` (rows with an empty name_pr never match).
    DbStatus deleteByName(const QString& name);

    // tb_kf codes in the order they were added (qry_kf). Codes are written as their codeText.
    DbResult<QVector<double>> codes();
    DbResult<qint64> addCode(double kf);

    // tb_type abbreviations (qry_type).
    DbResult<QStringList> types();
    DbResult<qint64> addType(const QString& type);

private:
    Database& m_db;
};
