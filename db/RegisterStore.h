#pragma once

#include "DbResult.h"
#include "Records.h"

#include <QSqlQuery>
#include <QVector>

#include <optional>

class Database;

// tb_zn: the registers with their connection settings and receipt header.
// Works on the calling thread's connection of `db`.
class RegisterStore {
public:
    explicit RegisterStore(Database& db) : m_db(db) {}

    // Every register in the order they were added (the order of the register grid and selector).
    DbResult<QVector<RegisterRow>> all();
    // The first register with this factory number.
    DbResult<std::optional<RegisterRow>> findByZn(const QString& zn);
    DbResult<std::optional<RegisterRow>> findById(qint64 id);
    // Adds a register; returns its id_zn. A factory number with a control character, or one already in the
    // table, is refused.
    DbResult<qint64> add(const RegisterRow& row);
    // A register found on a port or an address: its connection and parameter as found. A port name too long for
    // the table is refused rather than cut.
    DbResult<qint64> addFound(const QString& zn, const QString& connection, const QString& parameter);
    // Writes zn, ip, pass and inf of the row with row.id. A factory number with a control character, or one of
    // another row, is refused.
    DbStatus update(const RegisterRow& row);
    // The receipt header read from the register.
    DbStatus setInf(qint64 id, const QString& inf);
    DbStatus remove(qint64 id);

    static RegisterRow fromRecord(const QSqlQuery& q);
    // Why a factory number cannot be stored: TAB, a line break or another control character in it (it names the
    // register in the list, the exchange and the files). Empty when it can.
    static QString factoryNumberProblem(const QString& zn);
    // Fails with duplicateText() when another row than `exceptId` (0: any row) has this factory number.
    static DbStatus checkUnique(const QSqlDatabase& db, const QString& zn, qint64 exceptId);
    static QString duplicateText(const QString& zn);

private:
    // The first row of a query, none, or the error that ended the rows.
    static DbResult<std::optional<RegisterRow>> firstRow(QSqlQuery& q);

    Database& m_db;
};
